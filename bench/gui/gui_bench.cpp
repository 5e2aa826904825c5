// Editing with the real widgets (under Xvfb) on large generated documents: a search
// keystroke, the first search after a load, the first and a later keystroke in the title
// field, the rebuild after a load, selecting a row.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/app.h"
#include "bench/document_generator.h"
#include "bench/gui/silent_dialogs.h"
#include "document/data_file.h"

namespace {

// One editor per document size, with the document loaded and row 0 current.
class Editor {
public:
    explicit Editor(std::size_t entries) {
        char pattern[] = "/tmp/editor_bench_XXXXXX";
        dir_ = mkdtemp(pattern);
        const auto data = dir_ / "music_data.json";
        document::write_json(data, json::Value(32), bench::generate_entries(entries));
        app = std::make_unique<App>(dir_, &dialogs_);
        app->toolkit().run_events_for(250);
        app->load_json(data);
        app->toolkit().run_events_for(150);
    }
    ~Editor() {
        app.reset();
        std::filesystem::remove_all(dir_);
    }
    std::unique_ptr<App> app;

private:
    std::filesystem::path dir_;
    SilentDialogs dialogs_;
};

Editor& editor_for(std::size_t entries) {
    static std::map<std::size_t, std::unique_ptr<Editor>> editors;
    auto& e = editors[entries];
    if (!e) e = std::make_unique<Editor>(entries);
    return *e;
}

void select_row(App& app, int row) { app._select_row(static_cast<std::size_t>(row)); }

// The list box measures and draws its rows when the event loop is idle: that work is
// part of what a keystroke costs.
void redraw(App& app) { app.toolkit().call({"update", "idletasks"}); }

// Typing one more character into the search box: filter, sort and refill.
void BM_SearchKeystroke(benchmark::State& state) {
    App& app = *editor_for(static_cast<std::size_t>(state.range(0))).app;
    const char* texts[] = {"1", "12", "1"};
    std::size_t i = 0;
    for (auto _ : state) {
        app.search_var.set(texts[i++ % 3]);
        redraw(app);
    }
    app.search_var.set("");
    app.toolkit().run_events_for(150);
}

// The first search after a load, which works out every entry's match text.
void BM_FirstSearchAfterLoad(benchmark::State& state) {
    App& app = *editor_for(static_cast<std::size_t>(state.range(0))).app;
    for (auto _ : state) {
        state.PauseTiming();
        app._follow_change(editing::DocumentChange::replaced());
        app.search_var.set("");
        redraw(app);
        state.ResumeTiming();
        app.search_var.set("1");
        redraw(app);
    }
    app.search_var.set("");
    app.toolkit().run_events_for(150);
}

// The first keystroke after a row was selected: mark, preserving rebuild, commit.
void BM_FirstTitleKeystroke(benchmark::State& state) {
    App& app = *editor_for(static_cast<std::size_t>(state.range(0))).app;
    for (auto _ : state) {
        state.PauseTiming();
        select_row(app, 0);
        state.ResumeTiming();
        app.toolkit().call({app.e_title, "insert", "end", "a"});
        redraw(app);
    }
}

// The rebuild that follows loading a document: every row worked out and handed over.
void BM_RebuildAfterLoad(benchmark::State& state) {
    App& app = *editor_for(static_cast<std::size_t>(state.range(0))).app;
    for (auto _ : state) {
        app._follow_change(editing::DocumentChange::replaced());
        app._clear_list();
        app.refresh_list();
        redraw(app);
    }
    app.toolkit().run_events_for(150);
}

// A later keystroke: only the commit and its log line.
void BM_LaterTitleKeystroke(benchmark::State& state) {
    App& app = *editor_for(static_cast<std::size_t>(state.range(0))).app;
    select_row(app, 0);
    app.toolkit().call({app.e_title, "insert", "end", "a"});
    for (auto _ : state) {
        app.toolkit().call({app.e_title, "insert", "end", "b"});
    }
}

// Selecting another row: commit into the previous entry and fill the form.
void BM_SelectAnotherRow(benchmark::State& state) {
    App& app = *editor_for(static_cast<std::size_t>(state.range(0))).app;
    int row = 0;
    for (auto _ : state) {
        select_row(app, row);
        row = 1 - row;
    }
}

}  // namespace

BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchAfterLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTitleKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAfterLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterTitleKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAnotherRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
