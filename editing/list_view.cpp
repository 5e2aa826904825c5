// The view of the entry list: scrolling, and where the selection keys lead.
#include "editing/list_view.h"

#include <algorithm>
#include <cmath>

namespace editing {

void ListView::set_row_count(std::size_t rows) {
    rows_ = rows;
    // Clamps the old first row against the new count, so `rows_` has to be set before. With 10
    // rows visible and `first_` at 50, shrinking the list to 20 rows moves the view to row 10.
    scroll_to(first_);
}

void ListView::set_visible_rows(std::size_t rows) {
    visible_ = std::max<std::size_t>(rows, 1);
    scroll_to(first_);
}

// The subtraction cannot wrap, since scroll_to() keeps `first_` at or below last_first(). With 12
// rows and 10 visible this gives 11 at row 0 and 10 at row 2.
std::size_t ListView::held_rows() const { return std::min(visible_ + 1, rows_ - first_); }

void ListView::scroll_to(std::size_t first) { first_ = std::min(first, last_first()); }

void ListView::scroll_by(std::int64_t rows) {
    if (rows < 0) {
        const auto up = static_cast<std::size_t>(-rows);
        scroll_to(first_ > up ? first_ - up : 0);
    } else {
        // Capping the step at `rows_` keeps the sum from overflowing; scroll_to() then cuts it
        // back to the last full view.
        scroll_to(first_ + std::min(static_cast<std::size_t>(rows), rows_));
    }
}

void ListView::scroll_pages(std::int64_t pages) {
    const auto limit = static_cast<std::int64_t>(rows_) + 1;  // more pages than rows go no further
    scroll_by(std::clamp(pages, -limit, limit) * static_cast<std::int64_t>(page_rows()));
}

void ListView::scroll_to_fraction(double fraction) {
    if (!(fraction > 0)) {  // negative, or not a number
        scroll_to(0);
        return;
    }
    const double row = std::floor(fraction * static_cast<double>(rows_) + 0.5);
    // Compared as doubles before the cast, because converting a value too large for std::size_t,
    // such as infinity, is undefined.
    scroll_to(row >= static_cast<double>(rows_) ? rows_ : static_cast<std::size_t>(row));
}

void ListView::show_row(std::size_t row) {
    if (row < first_) {
        scroll_to(row);
    } else if (row - first_ >= visible_) {
        // Puts `row` last among the whole rows: row 14 with 10 visible gives 5, so rows 5 to 14
        // show.
        scroll_to(row - visible_ + 1);
    }
}

std::pair<double, double> ListView::fractions() const {
    if (rows_ == 0) return {0.0, 1.0};
    const double total = static_cast<double>(rows_);
    return {static_cast<double>(first_) / total, static_cast<double>(std::min(first_ + visible_, rows_)) / total};
}

std::size_t ListView::row_after_key(ListKey key, std::size_t from) const {
    const std::size_t last = rows_ - 1;
    from = std::min(from, last);
    switch (key) {
        case ListKey::up:
            return from > 0 ? from - 1 : 0;
        case ListKey::down:
            return std::min(from + 1, last);
        case ListKey::page_up:
            return from > page_rows() ? from - page_rows() : 0;
        case ListKey::page_down:
            // Compares the distance left instead of a sum: from row 15 with `last` 20 and a page
            // of 9, it stops at 20.
            return last - from > page_rows() ? from + page_rows() : last;
        case ListKey::home:
            return 0;
        case ListKey::end:
            return last;
    }
    return from;
}

}  // namespace editing
