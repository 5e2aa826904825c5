// A data file read ahead, and the check that it is still the file's content.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data_file_fixture.h"
#include "document/data_file.h"
#include "document/prepared_document.h"

namespace {

using namespace data_file_test;

const std::string DOCUMENT = R"({"data_ver": 7, "data": []})";
const std::string SAME_SIZE = R"({"data_ver": 8, "data": []})";

// Runs `change` on the file at `path` and gives the file back its modification time.
void with_time_kept(const fs::path& path, const std::function<void()>& change) {
    const fs::file_time_type time = fs::last_write_time(path);
    change();
    fs::last_write_time(path, time);
}

class PreparedDocumentTest : public DataFileTest {};

// A read ahead that failed is not repeated while the file is unchanged: the load gets
// the same error at once.
TEST_F(PreparedDocumentTest, AFailedReadIsKeptAndItsErrorUsedWhileTheFileIsUnchanged) {
    const struct {
        const char* name;
        std::function<fs::path()> make;
    } cases[] = {
        {"a folder", [&] { fs::create_directory(file("folder.json")); return file("folder.json"); }},
        {"broken JSON", [&] { return write_text("broken.json", "{\"data_ver\": "); }},
        {"not UTF-8", [&] { return write_text("latin1.json", "{\"data_ver\": 1, \"data\": [\"\xff\"]}"); }},
        {"no data list", [&] { return write_text("invalid.json", R"({"data_ver": 1})"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.make();
        std::string direct_error;
        try {
            document::read_json(path);
        } catch (const std::exception& error) {
            direct_error = error.what();
        }
        std::optional<document::PreparedDocument> prepared = document::prepare_document(path);
        ASSERT_TRUE(prepared);
        try {
            document::take_prepared_document(prepared, path);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), direct_error);
        }
        EXPECT_FALSE(prepared);
    }
    EXPECT_FALSE(document::prepare_document(file("missing.json")));
    EXPECT_FALSE(fs::exists(file("app.log")));  // nothing reported

    // Once the file has been mended, the failure is not used.
    const fs::path broken = write_text("mended.json", "{\"data_ver\": ");
    std::optional<document::PreparedDocument> prepared = document::prepare_document(broken);
    write_text("mended.json", DOCUMENT);
    EXPECT_FALSE(document::take_prepared_document(prepared, broken));
}

// Whatever the check finds, the prepared document is gone afterwards; a document taken
// carries the fingerprint of the file it was read from.
TEST_F(PreparedDocumentTest, TheDocumentIsTakenOnlyWhileItsFileIsUnchanged) {
    const auto later = [](const fs::path& path) {
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* asked;  // the file name asked for; the prepared one when empty
        bool taken;
    } cases[] = {
        {"unchanged", [](const fs::path&) {}, "", true},
        {"another path", [](const fs::path&) {}, "other.json", false},
        {"other size", [&](const fs::path& p) { write_text(p.filename().string(), DOCUMENT + " "); }, "", false},
        {"same size, written later",
         [&](const fs::path& p) {
             write_text(p.filename().string(), SAME_SIZE);
             later(p);
         },
         "", false},
        {"removed", [](const fs::path& p) { fs::remove(p); }, "", false},
        // Another document of the same size with the old modification time, as "touch -r"
        // leaves it: written over the file, or put in its place.
        {"same size and time, rewritten",
         [&](const fs::path& p) {
             // File times tick in steps of a few milliseconds: the change must fall in a
             // later step than the read to show in the change time.
             std::this_thread::sleep_for(std::chrono::milliseconds(30));
             with_time_kept(p, [&] { write_text(p.filename().string(), SAME_SIZE); });
         },
         "", false},
        {"same size and time, replaced",
         [&](const fs::path& p) {
             const fs::path other = write_text("new.json", SAME_SIZE);
             fs::last_write_time(other, fs::last_write_time(p));
             fs::rename(other, p);
         },
         "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = write_text("music_data.json", DOCUMENT);
        write_text("other.json", DOCUMENT);
        std::optional<document::PreparedDocument> prepared = document::prepare_document(path);
        ASSERT_TRUE(prepared);
        c.change(path);
        const auto taken = document::take_prepared_document(prepared, *c.asked ? file(c.asked) : path);
        EXPECT_EQ(taken.has_value(), c.taken);
        if (taken) {
            EXPECT_EQ(*taken->document.find("data_ver"), json::Value(7));
            // The fingerprint of what was read comes along, for the save that follows.
            ASSERT_TRUE(taken->fingerprint);
            EXPECT_EQ(document::compare_with_file(*taken->fingerprint, path), document::FileSince::unchanged);
        }
        EXPECT_FALSE(prepared);
    }
}

}  // namespace
