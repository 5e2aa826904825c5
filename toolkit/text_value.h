#pragma once
// An observable text value: a Tcl variable that widgets display and edit, and whose
// every change is reported synchronously to the registered listeners.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/interp.h"

namespace tk {

class TextValue {
public:
    TextValue(Interp& interp, std::string_view initial = {});
    ~TextValue();
    TextValue(const TextValue&) = delete;
    TextValue& operator=(const TextValue&) = delete;

    // The variable's name, for a widget's -textvariable option.
    const std::string& name() const { return name_; }

    std::string get() const;
    // Sets the text; listeners run before this returns, also when the text is unchanged.
    void set(std::string_view text);

    // Listeners run after every write, from a widget or from set(). An exception escaping
    // one goes to the background error report; the write itself stands.
    void on_change(std::function<void()> listener);

private:
    static char* dispatch_trace(ClientData data, Tcl_Interp* interp, const char* name1, const char* name2,
                                int flags);

    Interp& interp_;
    std::string name_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace tk
