// The content hash, and telling whether the data file changed since its fingerprint.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data_file_fixture.h"
#include "document/content_hash.h"
#include "document/data_file.h"
#include "document/file_fingerprint.h"
#include "document/save_document.h"

namespace {

using namespace data_file_test;

std::uint64_t hash_in_pieces(std::string_view bytes, std::size_t piece) {
    document::ContentHash hash;
    for (std::size_t at = 0; at < bytes.size(); at += piece) hash.add(bytes.substr(at, piece));
    return hash.value();
}

TEST(ContentHash, DependsOnTheBytesNotOnHowTheyArrive) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "曲 " + std::to_string(i * 7919) + ",\n";
    const std::uint64_t whole = hash_in_pieces(text, text.size());
    for (const std::size_t piece : {1, 7, 31, 32, 33, 1000}) EXPECT_EQ(hash_in_pieces(text, piece), whole) << piece;

    // A change anywhere, in a whole stripe or in the tail, and a change of length.
    for (const std::size_t at : {std::size_t{0}, std::size_t{40}, text.size() / 2, text.size() - 1}) {
        std::string changed = text;
        changed[at] ^= 1;
        EXPECT_NE(hash_in_pieces(changed, 64), whole) << at;
    }
    EXPECT_NE(hash_in_pieces(text + '\0', 64), whole);
    EXPECT_NE(hash_in_pieces(std::string(1, '\0'), 1), document::ContentHash().value());
    EXPECT_NE(hash_in_pieces(std::string(32, '\0'), 32), hash_in_pieces(std::string(64, '\0'), 32));
}

const std::string DOCUMENT = R"({"data_ver": 7, "data": []})";
const std::string SAME_SIZE = R"({"data_ver": 8, "data": []})";

class FingerprintTest : public DataFileTest {};

TEST_F(FingerprintTest, ReadWriteAndFingerprintOfTheFileAgree) {
    const fs::path path = write_text("music_data.json", DOCUMENT);
    const document::ReadDocument read = document::read_document(path);
    ASSERT_TRUE(read.fingerprint);
    EXPECT_EQ(read.fingerprint->content_hash, document::fingerprint_file(path)->content_hash);
    EXPECT_EQ(read.fingerprint->identity, document::fingerprint_file(path)->identity);

    const document::SaveResult written = document::save_document(path, json::Value(1), {entry_with_id(5)}, {});
    ASSERT_TRUE(written.fingerprint);
    EXPECT_EQ(written.fingerprint->content_hash, document::fingerprint_file(path)->content_hash);
    EXPECT_EQ(written.fingerprint->identity, document::fingerprint_file(path)->identity);
    EXPECT_NE(written.fingerprint->content_hash, read.fingerprint->content_hash);
    EXPECT_FALSE(document::fingerprint_file(file("missing.json")));
}

// The file's identity decides where it can: a change after the fingerprint shows in its
// times. Where it cannot (the file had just changed when the fingerprint was taken), or
// where it differs but the size does not, the content decides: the fingerprint's hash, or
// a copy made after the identity was taken.
TEST_F(FingerprintTest, ChangesShowInTheIdentityOrElseInTheContent) {
    const auto later = [](const fs::path& p) {
        fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(2));
    };
    const auto time_kept = [this](const fs::path& p, const std::string& text) {
        const fs::file_time_type time = fs::last_write_time(p);
        write_text(p.filename().string(), text);
        fs::last_write_time(p, time);
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        document::FileSince since;
    } cases[] = {
        {"unchanged", [](const fs::path&) {}, document::FileSince::unchanged},
        {"other size", [&](const fs::path& p) { write_text(p.filename().string(), DOCUMENT + " "); },
         document::FileSince::changed},
        {"same size, written later",
         [&](const fs::path& p) {
             write_text(p.filename().string(), SAME_SIZE);
             later(p);
         },
         document::FileSince::changed},
        {"same size and time, rewritten", [&](const fs::path& p) { time_kept(p, SAME_SIZE); },
         document::FileSince::changed},
        {"same content, rewritten",
         [&](const fs::path& p) {
             write_text(p.filename().string(), DOCUMENT);
             later(p);
         },
         document::FileSince::unchanged},  // nothing of it would be lost
        {"same size and time, replaced",
         [&](const fs::path& p) {
             const fs::path other = write_text("new.json", SAME_SIZE);
             fs::last_write_time(other, fs::last_write_time(p));
             fs::rename(other, p);
         },
         document::FileSince::changed},
        {"removed", [](const fs::path& p) { fs::remove(p); }, document::FileSince::missing},
    };
    for (const auto& c : cases) {
        for (const bool with_copy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (with_copy ? ", against a copy" : ", against the hash"));
            const fs::path path = write_text("music_data.json", DOCUMENT);
            const document::FileFingerprint fingerprint = document::fingerprint_file(path).value();
            const fs::path copy = write_text("copy.json", DOCUMENT);
            // File times tick in steps of a few milliseconds: a change must fall in a later
            // step than the fingerprint to show in the change time.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            c.change(path);
            EXPECT_EQ(with_copy ? document::compare_with_copy(fingerprint.identity, fingerprint.taken_at, copy, path)
                                : document::compare_with_file(fingerprint, path),
                      c.since);
        }
    }

    // The identity alone cannot tell a rewrite within one time-stamp step, which keeps
    // every time: the content is compared then, and only then.
    const fs::path path = write_text("music_data.json", DOCUMENT);
    document::FileFingerprint other_content = document::fingerprint_file(path).value();
    other_content.content_hash ^= 1;
    const fs::path other_copy = write_text("copy.json", SAME_SIZE);
    EXPECT_EQ(document::compare_with_file(other_content, path), document::FileSince::changed);
    EXPECT_EQ(document::compare_with_copy(other_content.identity, other_content.taken_at, other_copy, path),
              document::FileSince::changed);
    other_content.taken_at += (document::TIME_STAMP_STEP_SECONDS + 1) * platform::file_time_units_per_second();
    EXPECT_EQ(document::compare_with_file(other_content, path), document::FileSince::unchanged);
    EXPECT_EQ(document::compare_with_copy(other_content.identity, other_content.taken_at, other_copy, path),
              document::FileSince::unchanged);
    // A copy that has gone cannot vouch for the file.
    EXPECT_EQ(document::compare_with_copy(other_content.identity, 0, file("gone.json"), path),
              document::FileSince::changed);
}

}  // namespace
