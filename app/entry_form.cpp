#include "app/entry_form.h"

#include <stdexcept>

namespace {
// A field whose changed text cannot be committed: red text on a pale red ground.
constexpr const char* INVALID_FIELD_STYLE = "Invalid.TEntry";
// A field showing a value from the file that a commit would refuse, or a song id that
// another song shares: brown text on a pale yellow ground. It warns and blocks nothing.
constexpr const char* FILE_VALUE_FIELD_STYLE = "FileValue.TEntry";
// Space between the two columns of levels.
constexpr int SECOND_COLUMN_GAP = 16;
constexpr int SEPARATOR_ROW = 10;
constexpr int FIRST_LEVEL_ROW = 11;
constexpr int LEVELS_PER_COLUMN = 5;
}  // namespace

EntryForm::EntryForm(tk::Interp& tk, editing::FormSession& session, const std::string& form)
    : tk_(tk), session_(session) {
    define_marks();
    // The entry fields span the three columns after their label, so that the level
    // columns sit close together; the last column takes the extra width.
    for (std::size_t i = 0; i < std::size(editing::FORM_FIELDS); ++i) {
        const editing::FormField& field = editing::FORM_FIELDS[i];
        if (i < editing::FIRST_LEVEL_FIELD) {
            add_field(form, field.key, static_cast<int>(i), field.width, 0, LAST_COLUMN);
            continue;
        }
        const int level = static_cast<int>(i - editing::FIRST_LEVEL_FIELD);
        add_field(form, field.key, FIRST_LEVEL_ROW + level % LEVELS_PER_COLUMN, field.width,
                  level < LEVELS_PER_COLUMN ? 0 : 2, 1);
    }
    tk_.call({"grid", "columnconfigure", form, LAST_COLUMN, "-weight", 1});
    tk_.call({"ttk::separator", form + ".separator", "-orient", "horizontal"});
    tk_.call({"grid", form + ".separator", "-row", SEPARATOR_ROW, "-column", 0, "-columnspan", LAST_COLUMN + 1,
              "-sticky", "ew", "-pady", 6});
}

// A form row: the label in `column`, the field in the `span` grid columns after it.
void EntryForm::add_field(const std::string& form, std::string_view key_view, int row, int width, int column,
                          int span) {
    const std::string key(key_view);
    const std::string label = form + ".label_" + key;
    tk_.call({"ttk::label", label, "-text", key});
    tk_.call({"grid", label, "-row", row, "-column", column, "-sticky", "e", "-padx",
              tk::Obj::list({column == 0 ? 0 : SECOND_COLUMN_GAP, 6}), "-pady", 2});
    Field& field = fields_.emplace_back(Field{key, form + ".entry_" + key, std::make_unique<tk::TextValue>(tk_)});
    tk_.call({"ttk::entry", field.widget, "-width", width, "-textvariable", field.text->name()});
    tk_.call({"grid", field.widget, "-row", row, "-column", column + 1, "-columnspan", span, "-sticky", "w", "-pady", 2});
    const std::size_t i = fields_.size() - 1;
    field.text->on_change([this, i] { changed(i); });
    tk_.bind(field.widget, "<FocusOut>", [this, key](const auto&) { session_.leave(key); });
}

void EntryForm::define_marks() {
    tk_.call({"ttk::style", "configure", INVALID_FIELD_STYLE, "-fieldbackground", "#ffe0e0", "-foreground",
              "#b00000"});
    tk_.call({"ttk::style", "configure", FILE_VALUE_FIELD_STYLE, "-fieldbackground", "#fff6d0", "-foreground",
              "#805000"});
}

const std::string& EntryForm::field(std::string_view key) const {
    for (const Field& field : fields_) {
        if (field.key == key) return field.widget;
    }
    throw std::out_of_range("no form field " + std::string(key));
}

void EntryForm::changed(std::size_t i) {
    if (showing_) return;
    session_.edit(fields_[i].key, fields_[i].text->get());
}

void EntryForm::show_session() {
    const std::optional<editing::FormProblem>& problem = session_.problem();
    for (Field& field : fields_) {
        const std::string& text = session_.text(field.key);
        if (field.text->get() != text) {
            showing_ = true;
            field.text->set(text);
            showing_ = false;
        }
        const char* style = "";
        if (problem && problem->key == field.key) {
            style = problem->blocks ? INVALID_FIELD_STYLE : FILE_VALUE_FIELD_STYLE;
        } else if (field.key == "song_id" && session_.song_id_shared()) {
            style = FILE_VALUE_FIELD_STYLE;
        }
        if (tk_.call({field.widget, "cget", "-style"}) != style) tk_.call({field.widget, "configure", "-style", style});
    }
}

void EntryForm::focus(std::string_view key) { tk_.call({"focus", field(key)}); }
