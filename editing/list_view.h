#pragma once
// Which rows of the entry list are in view, when the list box holds only those.
#include <cstddef>
#include <cstdint>
#include <utility>

namespace editing {

// The keys that move the selection through the list.
enum class ListKey { up, down, page_up, page_down, home, end };

// The view of a list of `row_count()` rows in a list box that shows `visible_rows()` rows
// whole. The view never runs past the end of the list while the list could fill it.
class ListView {
public:
    // The list now has `rows` rows; the first row in view stays where it can.
    void set_row_count(std::size_t rows);
    // The list box shows `rows` rows whole; fewer than one counts as one.
    void set_visible_rows(std::size_t rows);

    std::size_t row_count() const { return rows_; }
    std::size_t visible_rows() const { return visible_; }
    // The first row in view.
    std::size_t first() const { return first_; }
    // The rows the list box holds, from `first()`: those shown whole and the one below
    // them that it shows in part.
    std::size_t held_rows() const;
    bool is_held(std::size_t row) const { return row >= first_ && row - first_ < held_rows(); }

    void scroll_to(std::size_t first);
    void scroll_by(std::int64_t rows);
    void scroll_pages(std::int64_t pages);
    // Puts the row at `fraction` of the list at the top, as a scroll bar's slider does.
    void scroll_to_fraction(double fraction);
    // Scrolls as little as it takes to show `row` whole.
    void show_row(std::size_t row);

    // The parts of the whole list above the view's top and above its bottom, as a scroll
    // bar's slider shows them: (0, 1) for a list that the view shows whole.
    std::pair<double, double> fractions() const;

    // The row that `key` moves the selection to from `from`; the list must have rows.
    std::size_t row_after_key(ListKey key, std::size_t from) const;

private:
    // A page leaves one row of the previous view in sight.
    std::size_t page_rows() const { return visible_ > 1 ? visible_ - 1 : 1; }
    std::size_t last_first() const { return rows_ > visible_ ? rows_ - visible_ : 0; }

    std::size_t rows_ = 0;
    std::size_t visible_ = 1;
    std::size_t first_ = 0;
};

}  // namespace editing
