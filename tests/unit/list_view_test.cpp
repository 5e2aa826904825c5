/*
 * Checks the arithmetic of editing::ListView, which turns a row count, a number of visible rows
 * and a first row into the rows to hold, the scroll bar's fractions and the target row of a key.
 * Scrolling and resizing keep the first row between 0 and the start of the last full view, and
 * most cases sit at those limits. Most tests start from view_of.
 */
#include "editing/list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using editing::ListKey;
using editing::ListView;

// The sizes are set before scrolling because scroll_to limits the first row by them; on a list
// still empty the request would end at 0.
ListView view_of(std::size_t rows, std::size_t visible, std::size_t first = 0) {
    ListView view;
    view.set_visible_rows(visible);
    view.set_row_count(rows);
    view.scroll_to(first);
    return view;
}

TEST(ListView, HoldsTheRowsInViewAndTheOnePartlyShownBelowThem) {
    // The rows held are the visible ones plus one, cut off at the end of the list. From first row
    // 95 the view is pulled back to 100 - 10 = 90, where only 10 rows are left.
    const struct {
        std::size_t rows, visible, first;
        std::size_t held_first, held;
    } cases[] = {
        {0, 10, 0, 0, 0},     {3, 10, 0, 0, 3},      {100, 10, 0, 0, 11},
        {100, 10, 50, 50, 11}, {100, 10, 95, 90, 10}, {100, 0, 0, 0, 2},  // less than one row counts as one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.visible) + " visible, first " +
                     std::to_string(c.first));
        const ListView view = view_of(c.rows, c.visible, c.first);
        EXPECT_EQ(view.first(), c.held_first);
        EXPECT_EQ(view.held_rows(), c.held);
    }
}

TEST(ListView, ScrollingStaysWithinTheList) {
    ListView view = view_of(100, 10);
    view.scroll_by(-5);
    EXPECT_EQ(view.first(), 0u);
    view.scroll_by(95);
    EXPECT_EQ(view.first(), 90u);  // the last view is full
    view.scroll_pages(-1);
    EXPECT_EQ(view.first(), 81u);  // a page keeps one row of the previous view
    view.scroll_pages(-1000000);
    EXPECT_EQ(view.first(), 0u);
    // The fraction is of the whole list, 0.5 * 100 = 50, not of the furthest first row, which
    // would give 45.
    view.scroll_to_fraction(0.5);
    EXPECT_EQ(view.first(), 50u);
    view.scroll_to_fraction(2.0);
    EXPECT_EQ(view.first(), 90u);
    view.scroll_to_fraction(-1.0);
    EXPECT_EQ(view.first(), 0u);
}

// Each resize applies the limit again: 100 - 20 = 80, then 30 - 20 = 10, then 0 once the list is
// shorter than the view.
TEST(ListView, ShrinkingTheListOrGrowingTheViewPullsTheViewBack) {
    ListView view = view_of(100, 10, 90);
    view.set_visible_rows(20);
    EXPECT_EQ(view.first(), 80u);
    view.set_row_count(30);
    EXPECT_EQ(view.first(), 10u);
    view.set_row_count(5);
    EXPECT_EQ(view.first(), 0u);
}

TEST(ListView, ShowingARowScrollsAsLittleAsItTakes) {
    // From 20 the view shows rows 20 to 29, so 29 moves nothing. Row 30 becomes the bottom row
    // with 30 - 10 + 1 = 21 on top, while a row above the view becomes its top row.
    const struct {
        std::size_t first, row, then_first;
    } cases[] = {{20, 25, 20}, {20, 29, 20}, {20, 30, 21}, {20, 19, 19}, {20, 99, 90}, {20, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " from " + std::to_string(c.first));
        ListView view = view_of(100, 10, c.first);
        view.show_row(c.row);
        EXPECT_EQ(view.first(), c.then_first);
    }
}

TEST(ListView, TheScrollBarStandsForTheWholeList) {
    // An empty list must report a full bar rather than divide by its zero rows.
    EXPECT_EQ(view_of(0, 10).fractions(), (std::pair{0.0, 1.0}));
    EXPECT_EQ(view_of(5, 10).fractions(), (std::pair{0.0, 1.0}));
    EXPECT_EQ(view_of(100, 10, 45).fractions(), (std::pair{0.45, 0.55}));
    EXPECT_EQ(view_of(100, 10, 90).fractions(), (std::pair{0.9, 1.0}));
}

TEST(ListView, KeysMoveThroughTheWholeList) {
    const ListView view = view_of(100, 10);
    // A page is 10 - 1 = 9 rows, so 50 goes to 41 or 59, and moves past either end stop at row 0
    // or 99.
    const struct {
        ListKey key;
        std::size_t from, to;
    } cases[] = {
        {ListKey::up, 0, 0},          {ListKey::up, 50, 49},         {ListKey::down, 50, 51},
        {ListKey::down, 99, 99},      {ListKey::page_up, 50, 41},    {ListKey::page_up, 5, 0},
        {ListKey::page_down, 50, 59}, {ListKey::page_down, 95, 99},  {ListKey::home, 50, 0},
        {ListKey::end, 50, 99},       {ListKey::down, 500, 99},  // a row past the end counts as the last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.key)) + " from " + std::to_string(c.from));
        EXPECT_EQ(view.row_after_key(c.key, c.from), c.to);
    }
    EXPECT_EQ(view_of(1, 10).row_after_key(ListKey::page_down, 0), 0u);
}

}  // namespace
