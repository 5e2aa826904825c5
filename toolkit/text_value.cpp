/*
 * Keeps the text solely in a global Tcl variable with a name unique to the object. A write trace
 * on it leads to dispatch_trace, so set() and a widget's edit reach the listeners by the same
 * path.
 */
#include "toolkit/text_value.h"

#include <atomic>

namespace tk {
namespace {
std::string next_variable_name() {
    static std::atomic<unsigned long long> counter{0};
    return "::cxx_text_value_" + std::to_string(counter++);
}
}  // namespace

TextValue::TextValue(Interp& interp, std::string_view initial) : interp_(interp), name_(next_variable_name()) {
    interp_.set_variable(name_, Obj(initial));
    Tcl_TraceVar2(interp_.raw(), name_.c_str(), nullptr, TCL_TRACE_WRITES | TCL_GLOBAL_ONLY, &TextValue::dispatch_trace,
                  this);
}

TextValue::~TextValue() {
    // Tcl removes a trace only when flags, function and client data match those it was set with;
    // one left behind would call into a destroyed object.
    Tcl_UntraceVar2(interp_.raw(), name_.c_str(), nullptr, TCL_TRACE_WRITES | TCL_GLOBAL_ONLY, &TextValue::dispatch_trace,
                    this);
}

std::string TextValue::get() const {
    Tcl_Obj* value = Tcl_GetVar2Ex(interp_.raw(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
    return value ? text_of(value) : std::string();
}

void TextValue::set(std::string_view text) { interp_.set_variable(name_, Obj(text)); }

void TextValue::on_change(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

char* TextValue::dispatch_trace(ClientData data, Tcl_Interp*, const char*, const char*, int) {
    auto* self = static_cast<TextValue*>(data);
    for (const auto& listener : self->listeners_) {
        // Tried one by one, so a listener that throws neither stops the later ones nor unwinds
        // through Tcl's C code.
        try {
            listener();
        } catch (const std::exception& e) {
            self->interp_.report_background_error(e.what());
        }
    }
    // Null tells Tcl that the write succeeded.
    return nullptr;
}

}  // namespace tk
