// The status texts of a chart import and the problems of one chart, built from its header.
#include "chart/import_report.h"

#include <string_view>
#include <vector>

#include "platform/utf8_path.h"

namespace chart {
namespace {

// Turns a chart's header into Japanese text for the window. The fields are first picked into lists
// (present, missing, unreadable), the lists are joined into header words or form names, and these
// are set into sentences. Both public functions look at read_error before the values and share
// value_sentences, each passing its own wording for missing fields. The header is only read.
std::string_view form_name(HeaderField field) {
    switch (field) {
        case HeaderField::title:
            return "タイトル";
        case HeaderField::genre:
            return "ジャンル";
        case HeaderField::artist:
            return "アーティスト";
    }
    return "";
}

// Walks HEADER_FIELDS, so a list keeps that order whatever the test is.
template <typename Keep>
std::vector<HeaderField> fields_where(Keep keep) {
    std::vector<HeaderField> fields;
    for (const HeaderField field : HEADER_FIELDS) {
        if (keep(field)) fields.push_back(field);
    }
    return fields;
}

std::vector<HeaderField> present_fields(const BmsHeader& header) {
    return fields_where([&](HeaderField field) { return header.value(field).has_value(); });
}

std::vector<HeaderField> missing_fields(const BmsHeader& header) {
    return fields_where([&](HeaderField field) { return !header.value(field); });
}

// A missing value counts as readable here, so a field is never reported as both unreadable and
// missing.
std::vector<HeaderField> unreadable_fields(const BmsHeader& header) {
    return fields_where([&](HeaderField field) { return header.has_unreadable_characters(field); });
}

// "GENRE・ARTIST" with header_word and "・", "タイトル/アーティスト" with form_name and "/".
template <typename Name>
std::string joined(const std::vector<HeaderField>& fields, std::string_view separator, Name name) {
    std::string text;
    for (const HeaderField field : fields) {
        if (!text.empty()) text += separator;
        text += name(field);
    }
    return text;
}

std::string joined_words(const std::vector<HeaderField>& fields) { return joined(fields, "・", header_word); }

// "タイトル", "タイトルとアーティスト", "タイトル、ジャンルとアーティスト".
std::string names_in_a_sentence(const std::vector<HeaderField>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // With three fields, i = 1 gives "、" (2 is not 3) and i = 2 gives "と" (3 is 3); with two,
        // i = 1 already gives "と"; a single field gets neither.
        if (i > 0) text += i + 1 == fields.size() ? "と" : "、";
        text += form_name(fields[i]);
    }
    return text;
}

// What is wrong with the values, one sentence each: the fields whose values hold
// characters that could not be decoded, then `about_missing` of the missing fields.
template <typename AboutMissing>
std::vector<std::string> value_sentences(const BmsHeader& header, AboutMissing about_missing) {
    std::vector<std::string> sentences;
    // An empty list is skipped, as its sentence would name no field; about_missing can likewise
    // count on at least one field.
    if (const auto unreadable = unreadable_fields(header); !unreadable.empty()) {
        sentences.push_back(names_in_a_sentence(unreadable) + "に読めない文字があります");
    }
    if (const auto missing = missing_fields(header); !missing.empty()) sentences.push_back(about_missing(missing));
    return sentences;
}

// "。{fields}に読めない文字があります" and "。{words} がないため、{fields}はそのままです", as
// far as they apply.
std::string warnings(const BmsHeader& header) {
    std::string text;
    for (const std::string& sentence : value_sentences(header, [](const std::vector<HeaderField>& missing) {
             return joined_words(missing) + " がないため、" + names_in_a_sentence(missing) + "はそのままです";
         })) {
        // The mark goes ahead of each sentence, so the result can be appended straight after the
        // encoding note, and is empty when nothing is wrong.
        text += "。" + sentence;
    }
    return text;
}

std::string encoding_note(const BmsHeader& header) { return "（" + std::string(encoding_name(header.encoding)) + "）"; }

}  // namespace

std::string import_status(const BmsHeader& header, const std::filesystem::path& path, DropTarget target) {
    const std::string file_name = platform::utf8_from_path(path.filename());
    // Tested before the values, since a read that failed midway may still have left some from the
    // earlier lines.
    if (header.read_error) return "BMSファイルを読めませんでした：" + file_name;
    const std::vector<HeaderField> present = present_fields(header);
    if (present.empty()) {
        // With nothing present all three fields are missing, so all three words appear. The shared
        // text stops at "何も" and each target adds its own verb.
        const std::string nothing = "BMSに " + joined_words(missing_fields(header)) + " がないため、何も";
        return target == DropTarget::drop_zone ? nothing + "読み込みませんでした：" + file_name
                                               : nothing + "取り込みませんでした";
    }
    if (target == DropTarget::drop_zone) {
        return "BMS情報を読み込みました" + encoding_note(header) + warnings(header) + "：" + file_name;
    }
    // Fields with unreadable characters are present too, so they are named as taken and again in
    // the warning.
    return "BMSから" + joined(present, "/", form_name) + "を取り込みました" + encoding_note(header) + warnings(header);
}

std::string chart_problems(const BmsHeader& header) {
    if (header.read_error) return "読めませんでした";
    std::string text;
    for (const std::string& sentence : value_sentences(header, [](const std::vector<HeaderField>& missing) {
             return joined_words(missing) + " がありません";
         })) {
        // Here the mark goes only between sentences, unlike in warnings, because this text stands
        // by itself: an unreadable title and a missing genre give "タイトルに読めない文字があります。GENRE がありません".
        if (!text.empty()) text += "。";
        text += sentence;
    }
    return text;
}

}  // namespace chart
