// Reading whole files through InputFile, the same on every system.
#include "platform/file_read.h"

#include "platform/read_buffer.h"

namespace platform {

std::string read_file_bytes(const std::filesystem::path& path) {
    InputFile file(path);
    std::string bytes;
    // One byte more than expected, so that the end is seen without growing the buffer.
    bytes.reserve(file.size() + 1);
    prepare_read_buffer(bytes);
    bytes.resize(bytes.capacity());
    std::size_t length = 0;
    while (true) {
        if (length == bytes.size()) bytes.resize(bytes.size() * 2);
        const std::size_t n = file.read_some(bytes.data() + length, bytes.size() - length);
        if (n == 0) break;
        length += n;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace platform
