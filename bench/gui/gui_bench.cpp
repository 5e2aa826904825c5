// Editing with the real widgets (under Xvfb) on large generated documents, each action
// as the window's events: a search keystroke, the first search after an Open, the first
// and a later keystroke in the title field, opening the document again, a click on
// another row.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/app.h"
#include "bench/document_generator.h"
#include "bench/gui/silent_dialogs.h"
#include "document/data_file.h"
#include "platform/utf8_path.h"
#include "tests/window/window_driver.h"

namespace {

// The list's deferred first-row selection (100 ms) and more.
constexpr int AFTER_OPEN_MS = 150;

// One editor per document size, with the document open and row 0 current.
class Editor {
public:
    explicit Editor(std::size_t entries) {
        char pattern[] = "/tmp/editor_bench_XXXXXX";
        dir_ = mkdtemp(pattern);
        const auto data = dir_ / "music_data.json";
        document::write_json(data, json::Value(32), bench::generate_entries(entries));
        dialogs_.file_to_open = platform::utf8_from_path(data);
        app_ = std::make_unique<App>(dir_, &dialogs_);
        driver = std::make_unique<WindowDriver>(*app_);
        driver->wait_for_startup();
        open();
        driver->wait(AFTER_OPEN_MS);
    }
    ~Editor() {
        driver.reset();
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Opens the document again, as the menu's Open does, and lets nothing else run.
    void open() { driver->choose_menu("ファイル", "開く..."); }

    std::unique_ptr<WindowDriver> driver;

private:
    std::filesystem::path dir_;
    SilentDialogs dialogs_;
    std::unique_ptr<App> app_;
};

Editor& editor_for(std::size_t entries) {
    static std::map<std::size_t, std::unique_ptr<Editor>> editors;
    auto& e = editors[entries];
    if (!e) e = std::make_unique<Editor>(entries);
    return *e;
}

// Typing one more character into the search box, and taking it back: filter, sort and
// refill, drawn.
void BM_SearchKeystroke(benchmark::State& state) {
    WindowDriver& driver = *editor_for(static_cast<std::size_t>(state.range(0))).driver;
    driver.search("1");
    std::size_t i = 0;
    for (auto _ : state) {
        driver.press(i++ % 2 == 0 ? "2" : "BackSpace");
        driver.draw_pending();
    }
    driver.search("");
    driver.wait(AFTER_OPEN_MS);
}

// The first search after an Open, which works out every entry's match text. The search
// box has the focus throughout, and no event runs between the Open and the keystroke:
// the window would use the time to work out the match texts ahead.
void BM_FirstSearchAfterOpen(benchmark::State& state) {
    Editor& editor = editor_for(static_cast<std::size_t>(state.range(0)));
    WindowDriver& driver = *editor.driver;
    driver.search("");
    for (auto _ : state) {
        state.PauseTiming();
        driver.press("BackSpace");
        editor.open();
        driver.draw_pending();
        state.ResumeTiming();
        driver.press("1");
        driver.draw_pending();
    }
    driver.search("");
    driver.wait(AFTER_OPEN_MS);
}

// The first keystroke after a click on a row: mark, preserving rebuild, commit, drawn.
void BM_FirstTitleKeystroke(benchmark::State& state) {
    WindowDriver& driver = *editor_for(static_cast<std::size_t>(state.range(0))).driver;
    const std::string title = driver.view().field_widget("title");
    for (auto _ : state) {
        state.PauseTiming();
        driver.click_row(0);
        driver.focus(title);
        state.ResumeTiming();
        driver.press("a");
        driver.draw_pending();
    }
}

// Opening the document again: read and checked, every row worked out and handed over.
void BM_OpenAgain(benchmark::State& state) {
    Editor& editor = editor_for(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        editor.open();
        editor.driver->draw_pending();
    }
    editor.driver->wait(AFTER_OPEN_MS);
}

// A later keystroke: only the commit and its log line.
void BM_LaterTitleKeystroke(benchmark::State& state) {
    WindowDriver& driver = *editor_for(static_cast<std::size_t>(state.range(0))).driver;
    driver.click_row(0);
    driver.type("title", "a");
    for (auto _ : state) driver.press("b");
}

// A click on another row: commit into the previous entry, fill the form, drawn.
void BM_SelectAnotherRow(benchmark::State& state) {
    WindowDriver& driver = *editor_for(static_cast<std::size_t>(state.range(0))).driver;
    std::size_t row = 0;
    for (auto _ : state) {
        driver.click_row(row);
        row = 1 - row;
    }
}

}  // namespace

BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchAfterOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTitleKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAgain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterTitleKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAnotherRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
