// The read-ahead of the data file follows symbolic links.
#include <gtest/gtest.h>

#include "data_file_fixture.h"
#include "document/prepared_document.h"

namespace {

using namespace data_file_test;

class PreparedDocumentLinkTest : public DataFileTest {};

// A symbolic link switched to another file of the same size and time.
TEST_F(PreparedDocumentLinkTest, ASwitchedLinkIsAnotherFile) {
    const std::string DOCUMENT = R"({"data_ver": 7, "data": []})";
    const std::string SAME_SIZE = R"({"data_ver": 8, "data": []})";
    const fs::path first = write_text("first.json", DOCUMENT);
    const fs::path second = write_text("second.json", SAME_SIZE);
    fs::last_write_time(second, fs::last_write_time(first));
    const fs::path link = file("music_data.json");
    fs::create_symlink("first.json", link);
    std::optional<document::PreparedDocument> prepared = document::prepare_document(link);
    ASSERT_TRUE(prepared);
    std::optional<document::PreparedDocument> unchanged = document::prepare_document(link);
    EXPECT_TRUE(document::take_prepared_document(unchanged, link));

    fs::remove(link);
    fs::create_symlink("second.json", link);
    EXPECT_FALSE(document::take_prepared_document(prepared, link));
}

}  // namespace
