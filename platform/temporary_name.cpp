/*
 * Builds and recognises the names of temporary files. The start derived from a target's name is
 * passed both to the function that completes it with random characters and to the one that tests a
 * name, so both must get the same start. The lengths, suffix and alphabet below are shared by the
 * two, and changing one changes which existing files are recognised.
 */
#include "platform/temporary_name.h"

#include <algorithm>
#include <random>

namespace platform {
namespace {

constexpr std::size_t NAME_PREFIX_BYTES = 200;
constexpr std::size_t RANDOM_CHARACTERS = 6;
constexpr std::string_view TEMPORARY_SUFFIX = ".saving";
constexpr std::string_view RANDOM_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::string temporary_name_start(const std::string& file_name) {
    std::size_t length = std::min(file_name.size(), NAME_PREFIX_BYTES);
    // With a three-byte character at bytes 199 to 201, byte 200 is a continuation byte, so the
    // length drops to 199 and the whole character is left out.
    while (length > 0 && length < file_name.size() && (static_cast<unsigned char>(file_name[length]) & 0xC0) == 0x80) {
        --length;  // a continuation byte: the cut would split a character
    }
    std::string start = ".";
    start.append(file_name, 0, length);
    start += '.';
    return start;
}

std::string random_temporary_name(const std::string& start) {
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, RANDOM_ALPHABET.size() - 1);
    std::string name = start;
    for (std::size_t c = 0; c < RANDOM_CHARACTERS; ++c) name += RANDOM_ALPHABET[pick(device)];
    name += TEMPORARY_SUFFIX;
    return name;
}

bool is_temporary_name(std::string_view name, std::string_view start) {
    // The exact length comes first: it keeps start and suffix from overlapping, and the range
    // below valid.
    if (name.size() != start.size() + RANDOM_CHARACTERS + TEMPORARY_SUFFIX.size()) return false;
    if (!name.starts_with(start) || !name.ends_with(TEMPORARY_SUFFIX)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()),
                       name.end() - static_cast<std::ptrdiff_t>(TEMPORARY_SUFFIX.size()),
                       [](char c) { return RANDOM_ALPHABET.find(c) != std::string_view::npos; });
}

}  // namespace platform
