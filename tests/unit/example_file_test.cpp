// The bundled sample stays a valid document in the fixed layout.
#include <gtest/gtest.h>

#include "document/data_file.h"
#include "platform/file_read.h"

TEST(ExampleFile, IsAValidDocumentInTheFixedLayout) {
    const std::filesystem::path path = std::filesystem::path(SOURCE_DIR) / "examples" / "music_data.json";
    const json::Object document = document::read_json(path);
    const json::Array& entries = document.find("data")->as_array();
    EXPECT_GE(entries.size(), 30u);
    EXPECT_EQ(document::document_text(*document.find("data_ver"), entries), platform::read_file_bytes(path));
}
