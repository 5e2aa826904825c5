// What error boxes and the log say: every path whole, however deep its folder; a value
// read from the data file cut to a length that a box and a log line can hold.
#include <functional>

#include "app_fixture.h"
#include "platform/utf8_path.h"
#include "support/error_text.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A long value of `character`s as an error quotes it: cut to VALUE_CHARACTERS.
std::string quoted_cut(char character) {
    std::string quoted(1, '\'');
    quoted.append(support::VALUE_CHARACTERS - 1, character);
    return quoted + "…'";
}

}  // namespace

class MessageTextTest : public AppTest {
protected:
    // A folder path far longer than the cut of a value (258 characters below the test's
    // folder), with Japanese names in it. It is not created: Windows takes no such path
    // without its long-path prefix.
    std::filesystem::path deep_folder() {
        std::filesystem::path folder = dir;
        for (int depth = 1; depth <= 6; ++depth) {
            folder /= "とても深いフォルダー_" + std::to_string(depth) + "_" + std::string(30, 'f');
        }
        return folder;
    }
    // The last log message that begins with `start`, or the empty text.
    std::string last_message(const std::string& start) {
        const std::vector<std::string> messages = log_messages();
        for (auto m = messages.rbegin(); m != messages.rend(); ++m) {
            if (m->rfind(start, 0) == 0) return *m;
        }
        return "";
    }
};

// Each case shows `shown` in its box, when it has one, and in its log line: a path whole,
// a long value cut (its quotes and the "…" show where).
TEST_F(MessageTextTest, PathsStayWholeAndValuesFromTheFileAreCut) {
    start();
    const std::filesystem::path deep = deep_folder();
    const std::string long_id_file = data_file_text({R"({"song_id": ")" + std::string(100000, 'x') + R"(", "title": "a"})"});
    const std::string digits(1000, '9');
    const struct {
        const char* name;
        std::function<void()> act;
        std::string box_start;  // empty: no box
        std::string log_start;
        std::string shown;
    } cases[] = {
        {"open a file missing from a deep folder", [&] { open_data_file(deep / "music_data.json"); },
         "JSONの読み込みに失敗しました。\n", "[ERROR] open failed: ",
         platform::display_path(deep / "music_data.json")},
        {"save into a deep folder that does not exist",
         [&] {
             driver->click_button("新規楽曲追加");
             dialogs.save_answers.push_back(platform::utf8_from_path(deep / "music_data.json"));
             driver->save();
         },
         "保存に失敗しました。\n", "[ERROR] save failed: ", platform::display_path(deep)},
        {"open a file whose song id is a text of 100,000 characters",
         [&] { open_data_file(write_file("long_id.json", long_id_file)); }, "JSONの読み込みに失敗しました。\n",
         "[ERROR] open failed: ",
         "1 曲目（song_id「" + std::string(support::VALUE_CHARACTERS - 1, 'x') +
             "…」、タイトル「a」）：song_id を整数に変換できません: " + quoted_cut('x')},
        {"commit a song id of 1,000 digits",
         [&] {
             open_data_file(write_file("long_digits.json", data_file_text({full_song(1, "a")})));
             driver->replace("song_id", digits);
             driver->leave_field();
         },
         "", "[AUTO] idx=0 song_id=", std::string(support::VALUE_CHARACTERS - 1, '9') + "… 自動一時保存"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        c.act();
        const auto boxes = dialogs.of_kind("error");
        ASSERT_EQ(boxes.size(), c.box_start.empty() ? 0u : 1u);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text.rfind(c.box_start, 0), 0u) << boxes[0].text;
            EXPECT_TRUE(contains(boxes[0].text, c.shown)) << boxes[0].text.substr(0, 600);
        }
        const std::string message = last_message(c.log_start);
        EXPECT_TRUE(contains(message, c.shown)) << message.substr(0, 600);
        EXPECT_LT(message.size(), c.log_start.size() + c.shown.size() + 200);
    }
}
