#pragma once
// The entry form: the 20 labelled fields of one song, their texts and their marks. It
// owns the widgets and shows what the form session holds; what the user types it reports
// to the session, which decides what becomes of it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editing/form_session.h"
#include "toolkit/interp.h"
#include "toolkit/text_value.h"

class EntryForm {
public:
    // Creates the fields in the grid `form`: ten entry fields in rows 0 to 9, a separator,
    // the levels in two columns of five under it (single play left, double play right),
    // which keeps the form short enough for the smallest window.
    EntryForm(tk::Interp& tk, editing::FormSession& session, const std::string& form);
    EntryForm(const EntryForm&) = delete;
    EntryForm& operator=(const EntryForm&) = delete;

    // The entry field of `key`; throws std::out_of_range.
    const std::string& field(std::string_view key) const;
    // The grid rows the form leaves free under the fields.
    static constexpr int FIRST_FREE_ROW = 16;
    static constexpr int LAST_COLUMN = 3;

    // Shows what the session holds: each field's text and its mark.
    void show_session();
    void focus(std::string_view key);

private:
    struct Field {
        std::string key;
        std::string widget;
        std::unique_ptr<tk::TextValue> text;
    };
    void add_field(const std::string& form, std::string_view key, int row, int width, int column, int span);
    void define_marks();
    void changed(std::size_t i);

    tk::Interp& tk_;
    editing::FormSession& session_;
    std::vector<Field> fields_;
    // While the form writes the session's texts into the fields, their changes are not
    // the user's.
    bool showing_ = false;
};
