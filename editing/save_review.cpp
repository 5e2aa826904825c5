// The review of a save and its texts.
#include "editing/save_review.h"

#include <algorithm>
#include <utility>

#include "document/entry_layout.h"
#include "editing/edit_model.h"
#include "editing/entry_matching.h"
#include "editing/text_form.h"
#include "support/error_text.h"

namespace editing {
namespace {

std::optional<json::Value> value_of(const json::Value* value) {
    if (value == nullptr) return std::nullopt;
    return *value;
}

// The values of a changed song that differ, in the order of SongChange::values.
std::vector<ValueChange> value_changes(const json::Object& before, const json::Object& after) {
    document::EntryLayouts before_layouts;
    document::EntryLayouts after_layouts;
    const document::EntryLayout old_layout = before_layouts.of(before);
    const document::EntryLayout new_layout = after_layouts.of(after);
    std::vector<ValueChange> changes;
    for (std::size_t i = 0; i < document::KNOWN_KEY_COUNT; ++i) {
        const json::Value* old_value = old_layout.known[i];
        const json::Value* new_value = new_layout.known[i];
        if (old_value == nullptr && new_value == nullptr) continue;
        if (old_value != nullptr && new_value != nullptr && json::identical(*old_value, *new_value)) continue;
        changes.push_back({std::string(document::KEY_ORDER[i]), value_of(old_value), value_of(new_value)});
    }
    for (std::size_t m = 0; m < after.size(); ++m) {
        if (!new_layout.is_other_member(after, m)) continue;
        const json::Value* old_value = before.find(after.key(m));
        if (old_value != nullptr && json::identical(*old_value, after.value(m))) continue;
        changes.push_back({std::string(after.key(m)), value_of(old_value), after.value(m)});
    }
    for (std::size_t m = 0; m < before.size(); ++m) {
        if (old_layout.is_other_member(before, m) && !after.contains(before.key(m)))
            changes.push_back({std::string(before.key(m)), before.value(m), std::nullopt});
    }
    return changes;
}

// A song as its heading names it, from `entry`.
SongChange song(SongChange::Kind kind, std::optional<std::size_t> file_index,
                std::optional<std::size_t> document_index, const json::Value& entry) {
    SongChange change;
    change.kind = kind;
    change.file_index = file_index;
    change.document_index = document_index;
    change.is_entry = entry.is_object();
    if (change.is_entry) {
        change.song_id = song_id_text(entry);
        change.title = text_form_of_member(entry.as_object(), "title");
    }
    return change;
}

SongChange changed_song(std::size_t file_index, const json::Value& before, std::size_t document_index,
                        const json::Value& after) {
    SongChange change = song(SongChange::Kind::changed, file_index, document_index, after);
    if (before.is_object() && after.is_object())
        change.values = value_changes(before.as_object(), after.as_object());
    else
        change.values.push_back({std::string(), before, after});
    change.keys_reordered = change.values.empty();
    return change;
}

std::vector<ValueChange> file_member_changes(const json::Object& file_document, const json::Value& data_ver) {
    std::vector<ValueChange> changes;
    const json::Value* old_data_ver = file_document.find("data_ver");
    if (old_data_ver == nullptr || !json::identical(*old_data_ver, data_ver))
        changes.push_back({"data_ver", value_of(old_data_ver), data_ver});
    for (const json::Member member : file_document) {
        if (member.key != "data_ver" && member.key != "data")
            changes.push_back({std::string(member.key), member.value, std::nullopt});
    }
    return changes;
}

// Each deleted file entry with the document entry it is listed after: that of the nearest
// file entry before it that the document still holds, or none. In file order.
std::vector<std::pair<std::optional<std::size_t>, std::size_t>> deleted_in_place(const EntryMatching& matching) {
    std::vector<std::pair<std::optional<std::size_t>, std::size_t>> deleted;
    std::optional<std::size_t> listed_after;
    for (std::size_t f = 0; f < matching.document_entry.size(); ++f) {
        if (matching.document_entry[f])
            listed_after = matching.document_entry[f];
        else
            deleted.emplace_back(listed_after, f);
    }
    // Those listed first stay first; the others follow their document entries' order.
    std::stable_sort(deleted.begin(), deleted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return deleted;
}

const char* kind_name(const json::Value& value) {
    switch (value.kind()) {
    case json::Value::Kind::Null: return "null";
    case json::Value::Kind::Bool: return "真偽値";
    case json::Value::Kind::Integer: return "整数";
    case json::Value::Kind::Double: return "小数";
    case json::Value::Kind::String: return "文字列";
    case json::Value::Kind::Array: return "配列";
    case json::Value::Kind::Object: break;
    }
    return "オブジェクト";
}

std::string shown(const std::optional<json::Value>& value) {
    if (!value) return "（なし）";
    const std::string text = text_form(*value);
    return text.empty() ? "（空）" : support::value_excerpt(text);
}

}  // namespace

SaveReview review_save(const json::Object& file_document, const json::Value& data_ver,
                       const std::vector<json::Value>& entries) {
    static const std::vector<json::Value> no_entries;
    const json::Value* data = file_document.find("data");
    const std::vector<json::Value>& file_entries = data != nullptr && data->is_array() ? data->as_array() : no_entries;

    SaveReview review;
    review.file_members = file_member_changes(file_document, data_ver);
    const EntryMatching matching = match_entries(file_entries, entries);
    review.moved = matching.moved;

    const auto deleted = deleted_in_place(matching);
    auto next_deleted = deleted.begin();
    const auto list_deleted_after = [&](std::optional<std::size_t> document_index) {
        for (; next_deleted != deleted.end() && next_deleted->first == document_index; ++next_deleted) {
            review.songs.push_back(
                song(SongChange::Kind::deleted, next_deleted->second, std::nullopt, file_entries[next_deleted->second]));
            ++review.deleted;
        }
    };
    list_deleted_after(std::nullopt);
    for (std::size_t d = 0; d < entries.size(); ++d) {
        if (const std::optional<std::size_t> f = matching.file_entry[d]; !f) {
            review.songs.push_back(song(SongChange::Kind::added, std::nullopt, d, entries[d]));
            ++review.added;
        } else if (!matching.unchanged[d]) {
            review.songs.push_back(changed_song(*f, file_entries[*f], d, entries[d]));
            ++review.changed;
        }
        list_deleted_after(d);
    }
    return review;
}

std::string summary_text(const SaveReview& review) {
    const std::string moved = "移動 " + std::to_string(review.moved) + " 曲";
    if (review.added + review.deleted + review.changed == 0)
        return review.moved == 0 ? "曲の変更はありません" : "並び順だけが変わりました（" + moved + "）";
    std::string text = "追加 " + std::to_string(review.added) + " 曲、削除 " + std::to_string(review.deleted) +
                       " 曲、変更 " + std::to_string(review.changed) + " 曲";
    if (review.moved > 0) text += "、" + moved;
    return text;
}

std::string heading_text(const SongChange& song) {
    const char* kind = song.kind == SongChange::Kind::added     ? "追加: "
                       : song.kind == SongChange::Kind::deleted ? "削除: "
                                                                : "変更: ";
    if (!song.is_entry) return std::string(kind) + "曲のデータではない値";
    return kind + ("song_id " + song.song_id + " 「" + support::value_excerpt(song.title) + "」");
}

std::string value_line_text(const ValueChange& change) {
    std::string before = shown(change.before);
    std::string after = shown(change.after);
    if (change.before && change.after && before == after && change.before->kind() != change.after->kind()) {
        before += "（" + std::string(kind_name(*change.before)) + "）";
        after += "（" + std::string(kind_name(*change.after)) + "）";
    }
    return (change.key.empty() ? std::string("値") : change.key) + ": " + before + " → " + after;
}

}  // namespace editing
