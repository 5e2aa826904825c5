// Pairing the songs of the data file with those of the document.
#include "editing/entry_matching.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>

#include "document/song_id.h"
#include "document/written_form.h"
#include "editing/text_form.h"

namespace editing {
namespace {

constexpr std::size_t NONE = SIZE_MAX;

// The document entries of the pairs in the longest run that keeps its order on both
// sides: file entries rising while the document entries do.
std::vector<std::size_t> pairs_in_order(const std::vector<std::optional<std::size_t>>& file_entry) {
    std::vector<std::size_t> tails;  // document entries ending the best run of each length
    std::vector<std::size_t> before(file_entry.size(), NONE);
    for (std::size_t d = 0; d < file_entry.size(); ++d) {
        if (!file_entry[d]) continue;
        const auto place = std::lower_bound(tails.begin(), tails.end(), *file_entry[d],
                                            [&](std::size_t tail, std::size_t f) { return *file_entry[tail] < f; });
        if (place != tails.begin()) before[d] = *(place - 1);
        if (place == tails.end())
            tails.push_back(d);
        else
            *place = d;
    }
    std::vector<std::size_t> run;
    for (std::size_t d = tails.empty() ? NONE : tails.back(); d != NONE; d = before[d]) run.push_back(d);
    std::reverse(run.begin(), run.end());
    return run;
}

// The song id that pairs songs in round 2: its decimal text, or, for a stored value that
// does not convert, that value's text form marked apart from every decimal text.
std::optional<std::string> song_id_key(const json::Value& entry) {
    if (!entry.is_object()) return std::nullopt;
    if (const std::optional<document::SongId> id = document::converted_song_id(entry)) return id->text();
    std::string key = "?";
    key += text_form(*entry.as_object().find("song_id"));
    return key;
}

std::optional<std::string> title_key(const json::Value& entry) {
    if (!entry.is_object()) return std::nullopt;
    std::string title = text_form_of_member(entry.as_object(), "title");
    if (title.empty()) return std::nullopt;
    return title;
}

class Matcher {
public:
    Matcher(const std::vector<json::Value>& file_entries, const std::vector<json::Value>& document_entries)
        : file_(file_entries), document_(document_entries) {
        result_.file_entry.resize(document_.size());
        result_.document_entry.resize(file_.size());
        result_.unchanged.resize(document_.size(), false);
    }

    void pair_written_alike();
    template <typename KeyOf>
    void pair_by_key(KeyOf key_of);
    void pair_in_gaps();

    EntryMatching take() {
        const std::size_t paired = static_cast<std::size_t>(
            std::count_if(result_.file_entry.begin(), result_.file_entry.end(), [](const auto& f) { return f.has_value(); }));
        result_.moved = paired - pairs_in_order(result_.file_entry).size();
        return std::move(result_);
    }

private:
    void pair(std::size_t d, std::size_t f) {
        result_.file_entry[d] = f;
        result_.document_entry[f] = d;
    }
    bool file_paired(std::size_t f) const { return result_.document_entry[f].has_value(); }
    bool document_paired(std::size_t d) const { return result_.file_entry[d].has_value(); }

    const std::vector<json::Value>& file_;
    const std::vector<json::Value>& document_;
    EntryMatching result_;
};

// Unchanged songs mostly stand where they stood, so each is first compared with the file
// entry at its own place: both lists are then read in order, which is what makes a pass
// over a hundred thousand entries quick. The others look for their hash among the file's
// remaining entries, sorted by hash, in document order: each takes the first file entry of
// its hash not taken that is written alike (entries of one hash nearly always are).
void Matcher::pair_written_alike() {
    document::EntryLayouts file_layouts;
    document::EntryLayouts document_layouts;
    for (std::size_t i = 0; i < std::min(file_.size(), document_.size()); ++i) {
        if (!document::written_alike(file_[i], file_layouts, document_[i], document_layouts)) continue;
        pair(i, i);
        result_.unchanged[i] = true;
    }
    std::vector<std::pair<std::uint64_t, std::size_t>> file_hashes;
    for (std::size_t f = 0; f < file_.size(); ++f) {
        if (!file_paired(f)) file_hashes.emplace_back(document::written_hash(file_[f], file_layouts), f);
    }
    std::sort(file_hashes.begin(), file_hashes.end());
    // For the first entry of each hash: where the entries of that hash not taken begin.
    std::vector<std::size_t> untaken(file_hashes.size());
    std::iota(untaken.begin(), untaken.end(), std::size_t{0});
    for (std::size_t d = 0; d < document_.size(); ++d) {
        if (document_paired(d)) continue;
        const std::uint64_t hash = document::written_hash(document_[d], document_layouts);
        const auto first = std::lower_bound(file_hashes.begin(), file_hashes.end(), std::pair(hash, std::size_t{0}));
        if (first == file_hashes.end() || first->first != hash) continue;
        std::size_t& front = untaken[static_cast<std::size_t>(first - file_hashes.begin())];
        const auto of_hash = [&](std::size_t k) { return k < file_hashes.size() && file_hashes[k].first == hash; };
        for (std::size_t k = front; of_hash(k); ++k) {
            const std::size_t f = file_hashes[k].second;
            if (file_paired(f) || !document::written_alike(file_[f], file_layouts, document_[d], document_layouts))
                continue;
            pair(d, f);
            result_.unchanged[d] = true;
            break;
        }
        while (of_hash(front) && file_paired(file_hashes[front].second)) ++front;
    }
}

template <typename KeyOf>
void Matcher::pair_by_key(KeyOf key_of) {
    struct Waiting {
        std::vector<std::size_t> file_entries;  // in file order
        std::size_t next = 0;                   // the first not taken
    };
    std::unordered_map<std::string, Waiting> waiting;
    for (std::size_t f = 0; f < file_.size(); ++f) {
        if (file_paired(f)) continue;
        if (std::optional<std::string> key = key_of(file_[f])) waiting[std::move(*key)].file_entries.push_back(f);
    }
    if (waiting.empty()) return;
    for (std::size_t d = 0; d < document_.size(); ++d) {
        if (document_paired(d)) continue;
        const std::optional<std::string> key = key_of(document_[d]);
        if (!key) continue;
        const auto found = waiting.find(*key);
        if (found == waiting.end() || found->second.next == found->second.file_entries.size()) continue;
        pair(d, found->second.file_entries[found->second.next++]);
    }
}

void Matcher::pair_in_gaps() {
    std::vector<std::size_t> bounds = pairs_in_order(result_.file_entry);
    std::size_t d = 0;
    std::size_t f = 0;
    for (std::size_t bound = 0; bound <= bounds.size(); ++bound) {
        // The gap ends at the next pair in order, or at the end of both lists.
        const std::size_t d_end = bound < bounds.size() ? bounds[bound] : document_.size();
        const std::size_t f_end = bound < bounds.size() ? *result_.file_entry[bounds[bound]] : file_.size();
        while (true) {
            while (d < d_end && document_paired(d)) ++d;
            while (f < f_end && file_paired(f)) ++f;
            if (d == d_end || f == f_end) break;
            pair(d, f);
        }
        d = d_end + 1;
        f = f_end + 1;
    }
}

}  // namespace

EntryMatching match_entries(const std::vector<json::Value>& file_entries,
                            const std::vector<json::Value>& document_entries) {
    Matcher matcher(file_entries, document_entries);
    matcher.pair_written_alike();
    matcher.pair_by_key(song_id_key);
    matcher.pair_by_key(title_key);
    matcher.pair_in_gaps();
    return matcher.take();
}

}  // namespace editing
