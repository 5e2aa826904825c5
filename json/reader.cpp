// The JSON parser: RFC 8259 plus NaN, Infinity and -Infinity, exact integers, and a
// repeated key keeping its first place and last value.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "json/text.h"
#include "json/utf8.h"

namespace json {
namespace {

constexpr int MAX_DEPTH = 1000;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::size_t MAX_EXPECTED_SIZE = 1024;

// What is wrong, as fail_at puts it after the place; the texts said in more than one spot.
constexpr std::string_view NO_VALUE = "に JSON の値がありません";
const std::string TOO_DEEP = "で配列とオブジェクトの入れ子が " + std::to_string(MAX_DEPTH) + " 段を超えています";
constexpr std::string_view UNTERMINATED_STRING = "から始まる文字列が閉じられていません（'\"' がありません）";

constexpr std::uint64_t ALL_SPACES = 0x2020202020202020ULL;
constexpr std::uint64_t LOW_BITS = 0x0101010101010101ULL;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;

std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The number of spaces that begin the 8 bytes of `word`, 8 when all are spaces. Each byte
// of `x` gets its high bit set exactly when it is not zero, without a carry into the
// next byte.
std::size_t leading_spaces(std::uint64_t word) {
    const std::uint64_t x = word ^ ALL_SPACES;
    const std::uint64_t not_space = (((x & ~HIGH_BITS) + ~HIGH_BITS) | x) & HIGH_BITS;
    return not_space == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(not_space)) / 8;
}

// High bits flagging the bytes that end a plain run inside a string: '"', '\\' and
// control characters. A borrow can also flag a byte above a flagged one, so only the
// lowest flag, the first such byte, is exact.
std::uint64_t string_special_flags(std::uint64_t word) {
    const std::uint64_t control = (word - LOW_BITS * 0x20) & ~word;
    const std::uint64_t quote = word ^ (LOW_BITS * '"');
    const std::uint64_t backslash = word ^ (LOW_BITS * '\\');
    return (control | ((quote - LOW_BITS) & ~quote) | ((backslash - LOW_BITS) & ~backslash)) & HIGH_BITS;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Cheap rather than thorough, as every key read goes through it: a multiply and rotate per
// eight bytes. Input crafted for collisions only makes its object slower to read.
std::uint64_t text_hash(std::string_view text) {
    constexpr std::uint64_t MULTIPLIER = 0x517CC1B727220A95ULL;
    std::uint64_t hash = text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) hash = (std::rotl(hash, 5) ^ load8(text.data() + i)) * MULTIPLIER;
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    hash = (std::rotl(hash, 5) ^ tail) * MULTIPLIER;
    return hash ^ (hash >> 32);
}

// Keys are short: those of 8 to 16 bytes, most of them, compare as two words that may
// overlap, without a call.
bool same_text(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 8 && n <= 16) {
        return load8(a.data()) == load8(b.data()) && load8(a.data() + n - 8) == load8(b.data() + n - 8);
    }
    return std::memcmp(a.data(), b.data(), n) == 0;
}

// One shared key per key text met during a parse, numbered in the order first met.
// Objects of one document mostly hold the same keys in the same order, so the key that
// followed a key last time is tried before the table.
class KeyInterner {
public:
    static constexpr std::uint32_t NO_KEY = std::numeric_limits<std::uint32_t>::max();

    // The number of the key `text`, which follows the key numbered `previous` in its
    // object, or begins the object when `previous` is NO_KEY.
    std::uint32_t intern(std::string_view text, std::uint32_t previous) {
        const std::size_t follower_slot = previous == NO_KEY ? 0 : std::size_t{previous} + 1;
        const std::uint32_t guess = followers_[follower_slot];
        if (guess != NO_KEY && same_text(keys_[guess].text(), text)) return guess;
        const std::uint32_t number = find_or_add(text);
        followers_[follower_slot] = number;
        return number;
    }

    // The shared key numbered `number`.
    const Key& key(std::uint32_t number) const { return keys_[number]; }

    std::size_t size() const { return keys_.size(); }

private:
    static constexpr std::uint32_t EMPTY_SLOT = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t find_or_add(std::string_view text) {
        std::size_t slot = text_hash(text) & mask_;
        for (; slots_[slot] != EMPTY_SLOT; slot = (slot + 1) & mask_) {
            const std::uint32_t number = slots_[slot];
            if (same_text(keys_[number].text(), text)) return number;
        }
        const auto number = static_cast<std::uint32_t>(keys_.size());
        keys_.emplace_back(text);
        followers_.push_back(NO_KEY);
        slots_[slot] = number;
        if (2 * keys_.size() > slots_.size()) grow();
        return number;
    }

    void grow() {
        slots_.assign(2 * slots_.size(), EMPTY_SLOT);
        mask_ = slots_.size() - 1;
        for (std::uint32_t number = 0; number < keys_.size(); ++number) {
            std::size_t slot = text_hash(keys_[number].text()) & mask_;
            while (slots_[slot] != EMPTY_SLOT) slot = (slot + 1) & mask_;
            slots_[slot] = number;
        }
    }

    std::vector<Key> keys_;  // by number
    std::vector<std::uint32_t> followers_ = {NO_KEY};  // at 0 the first key of an object, at n + 1 the key after n
    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(64, EMPTY_SLOT);
    std::size_t mask_ = 63;
};

// Text that arrives in pieces, handed to the parser a chunk at a time. Each chunk ends
// just after a line feed, or at the end of the text; where no line feed comes within the
// chunk size, just after the last ',', ':', '[', ']', '{' or '}' that stands outside a
// string. The parser needs the next chunk only while it skips white space, and at both
// kinds of end it does: a line feed never stands inside a JSON token (a raw one inside a
// string is an error, reported at that byte), and those characters end the token before
// them. Neither kind of end stands inside a UTF-8 sequence, so each chunk is checked on
// its own. Only a single token longer than the chunk size, such as a huge string, makes a
// chunk grow beyond it.
class Pieces {
public:
    Pieces(const ReadBytes& read, std::size_t chunk_bytes)
        : read_(read), buffer_(std::max<std::size_t>(chunk_bytes, 1), '\0') {}

    // The next chunk, checked; empty at the end of the text. `line_feeds` are those of
    // the current chunk, which the parser has counted while it skipped them.
    std::string_view next_chunk(std::size_t line_feeds) {
        account_for(std::string_view(buffer_.data(), chunk_size_), line_feeds);
        std::memmove(buffer_.data(), buffer_.data() + chunk_size_, filled_ - chunk_size_);
        filled_ -= chunk_size_;
        chunk_size_ = 0;
        while (!ended_) {
            if (filled_ == buffer_.size()) {
                chunk_size_ = chunk_end(std::string_view(buffer_));
                if (chunk_size_ != 0) break;
                buffer_.resize(2 * buffer_.size());  // one token longer than the buffer
            }
            const std::size_t n = read_(buffer_.data() + filled_, buffer_.size() - filled_);
            ended_ = n == 0;
            filled_ += n;
        }
        if (ended_) chunk_size_ = filled_;
        const std::string_view chunk(buffer_.data(), chunk_size_);
        chunk_characters_ = check_utf8_piece(chunk, bytes_before_);
        return chunk;
    }

    // Checks the rest of the text without parsing it.
    void check_rest() {
        while (!next_chunk(0).empty()) {
        }
    }

    // Where the current chunk begins in the whole text.
    struct Position {
        std::size_t line_feeds = 0;
        std::size_t characters = 0;
        std::size_t characters_in_line = 0;
    };
    const Position& before() const { return before_; }

private:
    // The length of the chunk at the front of a full buffer, 0 when it holds no end.
    // The buffer starts where the previous chunk ended, outside a string (or after a line
    // feed inside one, where the parse has failed and only the UTF-8 check goes on).
    static std::size_t chunk_end(std::string_view buffer) {
        const std::size_t last_line_feed = buffer.rfind('\n');
        if (last_line_feed != std::string_view::npos) return last_line_feed + 1;
        std::size_t end = 0;
        bool in_string = false;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            const char c = buffer[i];
            if (in_string) {
                if (c == '\\') {
                    ++i;  // the escaped character
                } else if (c == '"') {
                    in_string = false;
                }
            } else if (c == '"') {
                in_string = true;
            } else if (c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}') {
                end = i + 1;
            }
        }
        return end;
    }

    void account_for(std::string_view chunk, std::size_t line_feeds) {
        bytes_before_ += chunk.size();
        before_.line_feeds += line_feeds;
        before_.characters += chunk_characters_;
        const std::size_t last_line_feed = chunk.rfind('\n');
        std::string_view last_line = chunk;
        if (last_line_feed != std::string_view::npos) {
            last_line.remove_prefix(last_line_feed + 1);
            before_.characters_in_line = 0;
        }
        before_.characters_in_line += static_cast<std::size_t>(
            std::count_if(last_line.begin(), last_line.end(), [](char c) { return !is_continuation_byte(c); }));
    }

    const ReadBytes& read_;
    std::string buffer_;
    std::size_t filled_ = 0;      // bytes read into buffer_
    std::size_t chunk_size_ = 0;  // the current chunk, at the front of buffer_
    bool ended_ = false;
    std::size_t bytes_before_ = 0;
    Position before_;
    std::size_t chunk_characters_ = 0;
};

// Merges the members of an object, given as key numbers and values, that have the same
// key: the first place, the last value. Rare, so simple.
void merge_repeated_keys(std::vector<std::uint32_t>& numbers, std::vector<Value>& values) {
    std::vector<std::uint32_t> merged_numbers;
    std::vector<Value> merged_values;
    std::unordered_map<std::uint32_t, std::size_t> position;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto [found, added] = position.emplace(numbers[i], merged_numbers.size());
        if (added) {
            merged_numbers.push_back(numbers[i]);
            merged_values.push_back(std::move(values[i]));
        } else {
            merged_values[found->second] = std::move(values[i]);
        }
    }
    merged_values.shrink_to_fit();
    numbers = std::move(merged_numbers);
    values = std::move(merged_values);
}

// What a parse that only checks the text gives for each value.
struct Unbuilt {};

// `BUILD` false checks the text by the same rules, with the same errors, and builds
// nothing: the grammar is walked by the same code either way.
template <bool BUILD>
class Parser {
public:
    using Result = std::conditional_t<BUILD, Value, Unbuilt>;

    // Parses `text`, and then the further chunks of `pieces` when given.
    Parser(std::string_view text, Pieces* pieces, const std::function<void()>& on_container_built)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), pieces_(pieces),
          on_container_built_(on_container_built) {}

    Result parse_document() {
        // Editors on Windows often save UTF-8 with a byte-order mark; say so plainly
        // instead of "JSON の値がありません".
        if (std::string_view(p_, static_cast<std::size_t>(end_ - p_)).starts_with(BYTE_ORDER_MARK)) {
            throw ParseError(BYTE_ORDER_MARK_MESSAGE);
        }
        skip_whitespace();
        Result value = parse_value(0);
        skip_whitespace();
        if (p_ != end_) fail_at(p_, "に JSON の値の後の余分な文字があります");
        return value;
    }

private:
    // Throws a ParseError that names the place `where` and then `what` is wrong there:
    // each `what` follows the place directly, from its particle on, as in
    // "1 行 5 列目（先頭から 4 文字の位置）に JSON の値がありません". The character offset
    // counts the characters before the place, so it starts at 0; line and column start at 1.
    [[noreturn]] void fail_at(const char* where, std::string_view what) const {
        Pieces::Position position = pieces_ != nullptr ? pieces_->before() : Pieces::Position{};
        for (const char* q = begin_; q < where; ++q) {
            if (is_continuation_byte(*q)) continue;  // inside a character
            ++position.characters;
            if (*q == '\n') {
                ++position.line_feeds;
                position.characters_in_line = 0;
            } else {
                ++position.characters_in_line;
            }
        }
        throw ParseError(std::to_string(position.line_feeds + 1) + " 行 " +
                         std::to_string(position.characters_in_line + 1) + " 列目（先頭から " +
                         std::to_string(position.characters) + " 文字の位置）" + std::string(what));
    }

    // Moves on to the next chunk of the text; false at its end.
    bool next_chunk() {
        if (pieces_ == nullptr) return false;
        const std::string_view chunk = pieces_->next_chunk(chunk_line_feeds_);
        chunk_line_feeds_ = 0;
        begin_ = p_ = chunk.data();
        end_ = chunk.data() + chunk.size();
        return !chunk.empty();
    }

    // Most calls find a token at once: after a key, after a value, and after the space
    // behind a colon.
    void skip_whitespace() {
        if (p_ < end_ && static_cast<unsigned char>(*p_) > ' ') return;
        skip_whitespace_run();
    }

    void skip_whitespace_run() {
        while (true) {
            while (p_ < end_) {
                const char c = *p_;
                if (c == ' ') {
                    skip_spaces();
                } else if (c == '\n') {
                    ++chunk_line_feeds_;
                    ++p_;
                } else if (c == '\r' || c == '\t') {
                    ++p_;
                } else {
                    return;
                }
            }
            if (!next_chunk()) return;
        }
    }

    // Indentation comes in long runs of spaces: they are skipped eight bytes at a time.
    void skip_spaces() {
        while (end_ - p_ >= 8) {
            const std::size_t spaces = leading_spaces(load8(p_));
            p_ += spaces;
            if (spaces < 8) return;
        }
        while (p_ < end_ && *p_ == ' ') ++p_;
    }

    bool consume_word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
            return false;
        }
        p_ += word.size();
        return true;
    }

    // The value of a literal, or nothing when only checking.
    template <class Literal>
    static Result made(Literal literal) {
        if constexpr (BUILD) {
            return Value(literal);
        } else {
            return {};
        }
    }

    Result parse_value(int depth) {
        if (p_ == end_) fail_at(p_, NO_VALUE);
        switch (*p_) {
            case '{': return parse_object(depth + 1);
            case '[': return parse_array(depth + 1);
            case '"': return made(parse_string());  // a view that the value copies
            case 't':
                if (consume_word("true")) return made(true);
                break;
            case 'f':
                if (consume_word("false")) return made(false);
                break;
            case 'n':
                if (consume_word("null")) return made(nullptr);
                break;
            case 'N':
                if (consume_word("NaN")) return made(std::numeric_limits<double>::quiet_NaN());
                break;
            case 'I':
                if (consume_word("Infinity")) return made(std::numeric_limits<double>::infinity());
                break;
            case '-':
                if (consume_word("-Infinity")) return made(-std::numeric_limits<double>::infinity());
                return parse_number();
            default:
                if (is_digit(*p_)) return parse_number();
                break;
        }
        fail_at(p_, NO_VALUE);
    }

    // Walks the members of the object at p_ ('{'): `key` gets each key's text at once
    // (the next chunk may replace it), and `value` parses the member's value at p_.
    template <class Key, class MemberValue>
    void parse_members(int depth, Key key, MemberValue value) {
        if (depth > MAX_DEPTH) fail_at(p_, TOO_DEEP);
        ++p_;  // '{'
        skip_whitespace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return;
        }
        for (bool first = true;; first = false) {
            if (p_ == end_ || *p_ != '"') {
                fail_at(p_, first ? "にキー（文字列）か '}' がありません"
                                  : "に ',' の後のキー（文字列）がありません");
            }
            key(parse_string());
            skip_whitespace();
            if (p_ == end_ || *p_ != ':') fail_at(p_, "にキーの後の ':' がありません");
            ++p_;
            skip_whitespace();
            value();
            skip_whitespace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                skip_whitespace();
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                return;
            }
            fail_at(p_, "に '}' か ',' がありません");
        }
    }

    Result parse_object(int depth) {
        if constexpr (!BUILD) {
            parse_members(depth, [](std::string_view) {}, [&] { parse_value(depth); });
            return {};
        } else {
            std::vector<Value> values;
            const std::size_t base = key_number_stack_.size();
            std::uint32_t key_number = KeyInterner::NO_KEY;
            parse_members(
                depth,
                [&](std::string_view key) {
                    key_number = keys_.intern(key, values.empty() ? KeyInterner::NO_KEY : key_number_stack_.back());
                },
                [&] {
                    if (values.empty()) values.reserve(expected_size(depth));
                    values.push_back(parse_value(depth));
                    key_number_stack_.push_back(key_number);
                });
            if (values.empty()) return Value(Object());
            fit_exactly(values, depth);
            const std::span<const std::uint32_t> key_numbers = std::span(key_number_stack_).subspan(base);
            KeyList keys;
            if (has_repeated_key(key_numbers)) {
                std::vector<std::uint32_t> numbers(key_numbers.begin(), key_numbers.end());
                merge_repeated_keys(numbers, values);
                keys = key_list(numbers, depth);
            } else {
                keys = key_list(key_numbers, depth);
            }
            key_number_stack_.resize(base);
            if (on_container_built_) on_container_built_();
            return Value(Object(std::move(keys), std::move(values)));
        }
    }

    // The key list of an object at `depth` with the keys numbered `numbers`: that of the
    // object before it at its depth when the keys are the same, so that the entries of a
    // song list all share one.
    KeyList key_list(std::span<const std::uint32_t> numbers, int depth) {
        const auto at = static_cast<std::size_t>(depth);
        if (at >= keys_by_depth_.size()) keys_by_depth_.resize(at + 1);
        KeysAtDepth& last = keys_by_depth_[at];
        if (!std::ranges::equal(last.numbers, numbers)) {
            std::vector<Key> keys;
            keys.reserve(numbers.size());
            for (const std::uint32_t number : numbers) keys.push_back(keys_.key(number));
            last.keys = KeyList(std::move(keys));
            last.numbers.assign(numbers.begin(), numbers.end());
        }
        return last.keys;
    }

    // Walks the elements of the array at p_ ('['): `element` parses each one, at p_.
    template <class Element>
    void parse_elements(int depth, Element element) {
        if (depth > MAX_DEPTH) fail_at(p_, TOO_DEEP);
        ++p_;  // '['
        skip_whitespace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return;
        }
        while (true) {
            element();
            skip_whitespace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                skip_whitespace();
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                return;
            }
            fail_at(p_, "に ']' か ',' がありません");
        }
    }

    Result parse_array(int depth) {
        if constexpr (!BUILD) {
            parse_elements(depth, [&] { parse_value(depth); });
            return {};
        } else {
            Array array;
            parse_elements(depth, [&] {
                if (array.empty()) array.reserve(expected_size(depth));
                array.push_back(parse_value(depth));
            });
            if (array.empty()) return Value(std::move(array));
            fit_exactly(array, depth);
            if (on_container_built_) on_container_built_();
            return Value(std::move(array));
        }
    }

    // Containers at one depth of a document mostly have one size, such as the entries of
    // a song list: each is given the size of the one before at its depth, so that it is
    // allocated once and at its final size. One that outgrows it is shrunk to fit at its
    // end, so that a document never holds unused room. A large size is not handed on: a
    // huge container would have every small one after it start huge.
    std::size_t expected_size(int depth) const {
        const auto at = static_cast<std::size_t>(depth);
        return at < sizes_by_depth_.size() ? std::min(sizes_by_depth_[at], MAX_EXPECTED_SIZE) : 0;
    }

    template <typename Items>
    void fit_exactly(Items& items, int depth) {
        if (items.capacity() != items.size()) items.shrink_to_fit();
        const auto at = static_cast<std::size_t>(depth);
        if (at >= sizes_by_depth_.size()) sizes_by_depth_.resize(at + 1, 0);
        sizes_by_depth_[at] = items.size();
    }

    // Keys are told apart by their numbers: each number seen is stamped with the object's
    // own stamp, so that nothing needs clearing between objects.
    bool has_repeated_key(std::span<const std::uint32_t> key_numbers) {
        if (++stamp_ == 0) {  // wrapped around: old stamps could match again
            std::fill(stamps_.begin(), stamps_.end(), 0);
            stamp_ = 1;
        }
        stamps_.resize(keys_.size(), 0);
        for (const std::uint32_t number : key_numbers) {
            if (stamps_[number] == stamp_) return true;
            stamps_[number] = stamp_;
        }
        return false;
    }

    // The first byte at or after q that ends a plain run of string content, or the end.
    const char* scan_plain(const char* q) const {
        for (; end_ - q >= 8; q += 8) {
            const std::uint64_t flags = string_special_flags(load8(q));
            if (flags != 0) return q + std::countr_zero(flags) / 8;
        }
        while (q < end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20) ++q;
        return q;
    }

    // The text of the string at p_: a view of the input when it holds no escapes, else
    // of the decoded text, which the next string replaces.
    std::string_view parse_string() {
        const char* const opening = p_++;
        const char* q = scan_plain(p_);
        if (q < end_ && *q == '"') {  // no escapes: the usual case
            const std::string_view text(p_, static_cast<std::size_t>(q - p_));
            p_ = q + 1;
            return text;
        }
        std::string& text = decoded_;
        text.clear();
        while (true) {
            text.append(p_, q);
            p_ = q;
            if (p_ == end_) fail_at(opening, UNTERMINATED_STRING);
            const char c = *p_;
            if (c == '"') {
                ++p_;
                return text;
            }
            if (c == '\\') {
                parse_escape(opening, text);
            } else {
                static const char HEX[] = "0123456789ABCDEF";
                const std::string code = std::string("00") + HEX[(c >> 4) & 0xF] + HEX[c & 0xF];
                fail_at(p_, "の文字列の中に制御文字 U+" + code + " がそのまま入っています（\\u" + code +
                                " のようにエスケープしてください）");
            }
            q = scan_plain(p_);
        }
    }

    void parse_escape(const char* opening, std::string& text) {
        const char* const backslash = p_;
        if (end_ - p_ < 2) fail_at(opening, UNTERMINATED_STRING);
        const char kind = p_[1];
        p_ += 2;
        switch (kind) {
            case '"': text += '"'; return;
            case '\\': text += '\\'; return;
            case '/': text += '/'; return;
            case 'b': text += '\b'; return;
            case 'f': text += '\f'; return;
            case 'n': text += '\n'; return;
            case 'r': text += '\r'; return;
            case 't': text += '\t'; return;
            case 'u': break;
            default:
                fail_at(backslash,
                        "に不正なエスケープがあります（使えるのは \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX）");
        }
        std::uint32_t cp = read_hex4(backslash);
        if (cp >= 0xD800 && cp <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
            const char* const saved = p_;
            p_ += 2;
            const std::uint32_t low = read_hex4(saved);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
                p_ = saved;  // not a pair: the next escape is read on its own
            }
        }
        append_utf8(text, cp);
    }

    std::uint32_t read_hex4(const char* backslash) {
        std::uint32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = p_ + k < end_ ? hex_value(p_[k]) : -1;
            if (digit < 0) fail_at(backslash, "に \\u の後の 16 進数 4 桁がありません");
            cp = cp * 16 + static_cast<std::uint32_t>(digit);
        }
        p_ += 4;
        return cp;
    }

    Result parse_number() {
        const char* const start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !is_digit(*p_)) fail_at(p_, "に '-' の後の数字がありません");
        const char* const int_begin = p_;
        std::uint64_t magnitude = 0;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ < end_ && is_digit(*p_)) {
                magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p_ - '0');  // wraps past 19 digits
                ++p_;
            }
        }
        const std::size_t int_digits = static_cast<std::size_t>(p_ - int_begin);
        bool is_double = false;
        if (p_ < end_ && *p_ == '.') {
            is_double = true;
            ++p_;
            if (p_ == end_ || !is_digit(*p_)) fail_at(p_, "に小数点の後の数字がありません");
            while (p_ < end_ && is_digit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            is_double = true;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !is_digit(*p_)) fail_at(p_, "に指数部の数字がありません");
            while (p_ < end_ && is_digit(*p_)) ++p_;
        }
        if constexpr (!BUILD) {
            return {};
        } else {
            return number_value(start, negative, magnitude, int_digits, is_double);
        }
    }

    // The value of the number from `start` to p_, whose integer part has `int_digits`
    // digits of `magnitude` (wrapped past 19 digits).
    Value number_value(const char* start, bool negative, std::uint64_t magnitude, std::size_t int_digits,
                       bool is_double) const {
        if (is_double) return Value(to_double(start, p_));
        constexpr std::uint64_t INT64_LIMIT = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (int_digits <= 19) {  // 19 digits always fit in 64 unsigned bits
            if (!negative && magnitude <= INT64_LIMIT) return Value(static_cast<std::int64_t>(magnitude));
            if (negative && magnitude <= INT64_LIMIT + 1) {
                return Value(static_cast<std::int64_t>(0 - magnitude));  // -0 gives 0
            }
        }
        return Value(BigInteger{std::string(start, p_)});
    }

    // A magnitude beyond the doubles gives an infinity and one below them zero, both
    // signed; from_chars reports either as out of range.
    static double to_double(const char* begin, const char* end) {
        double value = 0.0;
        const auto result = std::from_chars(begin, end, value);
        if (result.ec != std::errc::result_out_of_range) return value;
        const bool negative = *begin == '-';
        const double magnitude = leading_decimal_exponent(begin, end) > 0 ? HUGE_VAL : 0.0;
        return negative ? -magnitude : magnitude;
    }

    // The decimal exponent of the first significant digit of a well-formed JSON number
    // that is not zero, saturated far beyond the range of doubles.
    static long leading_decimal_exponent(const char* p, const char* end) {
        if (*p == '-') ++p;
        const char* integer_end = p;
        while (integer_end < end && is_digit(*integer_end)) ++integer_end;
        long position = static_cast<long>(integer_end - p) - 1;  // exponent of the digit under p
        long leading = 0;
        bool found = false;
        for (; p < end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') continue;
            if (*p != '0' && !found) {
                leading = position;
                found = true;
            }
            --position;
        }
        long exponent = 0;
        if (p < end) {
            ++p;  // 'e' or 'E'
            const bool negative_exponent = *p == '-';
            if (*p == '+' || *p == '-') ++p;
            for (; p < end; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 100000000L);
            if (negative_exponent) exponent = -exponent;
        }
        return leading + exponent;
    }

    const char* begin_;  // of the current chunk
    const char* p_;
    const char* end_;
    Pieces* const pieces_;
    std::size_t chunk_line_feeds_ = 0;  // skipped in the current chunk
    const std::function<void()> on_container_built_;
    KeyInterner keys_;
    std::vector<std::uint32_t> key_number_stack_;  // the key numbers of the objects being read
    std::vector<std::size_t> sizes_by_depth_;
    struct KeysAtDepth {
        KeyList keys;
        std::vector<std::uint32_t> numbers;
    };
    std::vector<KeysAtDepth> keys_by_depth_;  // of the last object read at each depth
    std::string decoded_;
    std::vector<std::uint32_t> stamps_;  // per key number: stamp_ of the object last seen in
    std::uint32_t stamp_ = 0;
};

}  // namespace

Value parse(std::string_view text) { return Parser<true>(text, nullptr, {}).parse_document(); }

namespace {

template <bool BUILD>
typename Parser<BUILD>::Result parse_pieces(const ReadBytes& read, const std::function<void()>& on_container_built,
                                            std::size_t chunk_bytes) {
    Pieces pieces(read, chunk_bytes);
    try {
        return Parser<BUILD>(pieces.next_chunk(0), &pieces, on_container_built).parse_document();
    } catch (const ParseError&) {
        pieces.check_rest();  // a DecodeError further on comes first
        throw;
    }
}

}  // namespace

Value parse_utf8_pieces(const ReadBytes& read, const std::function<void()>& on_container_built,
                        std::size_t chunk_bytes) {
    return parse_pieces<true>(read, on_container_built, chunk_bytes);
}

void check_utf8_pieces(const ReadBytes& read, std::size_t chunk_bytes) { parse_pieces<false>(read, {}, chunk_bytes); }

}  // namespace json
