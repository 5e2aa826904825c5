#pragma once
// A form field whose text cannot be committed, and what is wrong with it.
#include <string>
#include <string_view>

namespace editing {

struct FormProblem {
    std::string key;
    std::string message;
    // Whether the form holds text that the user changed (typed, pasted, or a chart import
    // put there), which a failing commit would lose: only then does the problem keep the
    // form on its song. Otherwise it is a value read from the file, which the entry keeps
    // as it is.
    bool blocks = false;
    // Whether the failing field still shows the value read from the file.
    bool value_from_file = false;
    bool operator==(const FormProblem&) const = default;

    // The message, then in brackets where the value came from when the user did not
    // change it, and `then`.
    std::string explanation(std::string_view then = {}) const {
        std::string note = value_from_file ? key + " はファイルにあった値です" : std::string();
        if (!note.empty() && !then.empty()) note += "。";
        note += then;
        return note.empty() ? message : message + "（" + note + "）";
    }
};

}  // namespace editing
