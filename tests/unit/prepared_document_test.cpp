// A data file read ahead, and the check that it is still the file's content.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "data_file_fixture.h"
#include "document/prepared_document.h"

namespace {

using namespace data_file_test;

const std::string DOCUMENT = R"({"data_ver": 7, "data": []})";

class PreparedDocumentTest : public DataFileTest {};

TEST_F(PreparedDocumentTest, FilesThatAreNoDocumentPrepareNothingAndReportNothing) {
    const struct {
        const char* name;
        std::function<fs::path()> make;
    } cases[] = {
        {"missing", [&] { return file("missing.json"); }},
        {"a folder", [&] { fs::create_directory(file("folder.json")); return file("folder.json"); }},
        {"broken JSON", [&] { return write_text("broken.json", "{\"data_ver\": "); }},
        {"not UTF-8", [&] { return write_text("latin1.json", "{\"data_ver\": 1, \"data\": [\"\xff\"]}"); }},
        {"no data list", [&] { return write_text("invalid.json", R"({"data_ver": 1})"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(document::prepare_document(c.make()));
    }
    EXPECT_FALSE(fs::exists(file("app.log")));
}

// Whatever the check finds, the prepared document is gone afterwards.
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
             write_text(p.filename().string(), R"({"data_ver": 8, "data": []})");
             later(p);
         },
         "", false},
        {"removed", [](const fs::path& p) { fs::remove(p); }, "", false},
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
            EXPECT_EQ(*taken->find("data_ver"), json::Value(7));
        }
        EXPECT_FALSE(prepared);
    }
}

}  // namespace
