#include "toolkit/interp.h"

#include <tk.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <mutex>

#include "platform/program_dir.h"
#include "platform/script_library.h"
#include "platform/utf8_path.h"
#include "toolkit/tcl_text.h"

namespace tk {

// ---- Obj ----

Obj::Obj(Tcl_Obj* obj) : obj_(obj) { Tcl_IncrRefCount(obj_); }

// A large list hands over a hundred thousand row texts at once: those that Tcl takes as
// they are, most, are not copied first.
Obj::Obj(std::string_view utf8) {
    if (differs_in_tcl(utf8)) {
        const std::string tcl = to_tcl_text(utf8);
        obj_ = Tcl_NewStringObj(tcl.data(), static_cast<int>(tcl.size()));
    } else {
        obj_ = Tcl_NewStringObj(utf8.data(), static_cast<int>(utf8.size()));
    }
    Tcl_IncrRefCount(obj_);
}

Obj::Obj(int value) : Obj(Tcl_NewIntObj(value)) {}
Obj::Obj(std::int64_t value) : Obj(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(value))) {}
Obj::Obj(double value) : Obj(Tcl_NewDoubleObj(value)) {}

namespace {
std::vector<Tcl_Obj*> raw_objects(const std::vector<Obj>& objs) {
    std::vector<Tcl_Obj*> raw;
    raw.reserve(objs.size());
    for (const Obj& o : objs) raw.push_back(o.get());
    return raw;
}
}  // namespace

Obj Obj::list(const std::vector<Obj>& elements) {
    std::vector<Tcl_Obj*> objv = raw_objects(elements);
    return Obj(Tcl_NewListObj(static_cast<int>(objv.size()), objv.data()));
}

Obj Obj::adopt(Tcl_Obj* obj) { return Obj(obj); }

Obj::Obj(const Obj& other) : obj_(other.obj_) { Tcl_IncrRefCount(obj_); }

Obj& Obj::operator=(const Obj& other) {
    Tcl_IncrRefCount(other.obj_);
    Tcl_DecrRefCount(obj_);
    obj_ = other.obj_;
    return *this;
}

Obj::~Obj() { Tcl_DecrRefCount(obj_); }

std::string text_of(Tcl_Obj* obj) {
    int length = 0;
    const char* bytes = Tcl_GetStringFromObj(obj, &length);
    return from_tcl_text(std::string_view(bytes, static_cast<std::size_t>(length)));
}

int int_of(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw TclError("expected an integer but got \"" + std::string(text) + "\"");
    }
    return value;
}

// ---- Interp ----

struct Interp::CommandData {
    Interp* owner;
    Callback fn;
};

struct Interp::TimerData {
    Interp* owner;
    std::function<void()> fn;
    Tcl_TimerToken token;  // none for an idle call
};

Interp::Interp() {
    static std::once_flag tcl_initialised;
    // Tcl puts "lib" beside the executable's folder on its package path; without the
    // executable's name that would be "lib" in the current folder, from which any
    // package search would then run scripts.
    std::call_once(tcl_initialised,
                   [] { Tcl_FindExecutable(platform::utf8_from_path(platform::executable_path()).c_str()); });
    interp_ = Tcl_CreateInterp();
    // File names and window titles are UTF-8 whatever the process's locale says;
    // otherwise Tcl would read a Japanese file name from the file dialog as Latin-1.
    Tcl_SetSystemEncoding(interp_, "utf-8");
    // A script library shipped beside the program, where Tcl would not look for it.
    if (const auto library = platform::bundled_tcl_library()) {
        set_variable("tcl_library", Obj(platform::utf8_from_path(*library)));
    }
    if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
        const std::string message = text_of(Tcl_GetObjResult(interp_));
        Tcl_DeleteInterp(interp_);
        throw TclError(message);
    }
    // Errors escaping handlers are reported on standard error, not in Tk's dialog.
    const std::string reporter = command([](const std::vector<std::string>& args) {
        std::cerr << "Error in event handler: " << (args.empty() ? std::string() : args[0]) << std::endl;
    });
    call({"interp", "bgerror", "", reporter});
}

Interp::~Interp() {
    for (TimerData* timer : pending_timers_) {
        if (timer->token) {
            Tcl_DeleteTimerHandler(timer->token);
        } else {
            Tcl_CancelIdleCall(&Interp::dispatch_timer, timer);
        }
        delete timer;
    }
    if (main_window_exists()) {
        try {
            call({"destroy", "."});
        } catch (const TclError&) {
            // Deleting the interpreter below takes the windows with it.
        }
    }
    Tcl_DeleteInterp(interp_);
    // Let Tk finish tearing down its windows before the command data goes away.
    while (Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_ALL_EVENTS)) {
    }
}

Obj Interp::eval(const std::vector<Obj>& words) {
    std::vector<Tcl_Obj*> objv = raw_objects(words);
    if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) != TCL_OK) {
        throw TclError(text_of(Tcl_GetObjResult(interp_)));
    }
    return Obj::adopt(Tcl_GetObjResult(interp_));
}

std::vector<std::string> Interp::texts_of_list(const Obj& list) {
    int count = 0;
    Tcl_Obj** elements = nullptr;
    if (Tcl_ListObjGetElements(interp_, list.get(), &count, &elements) != TCL_OK) {
        throw TclError(text_of(Tcl_GetObjResult(interp_)));
    }
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(text_of(elements[i]));
    return out;
}

std::string Interp::call(std::initializer_list<Obj> words) { return call(std::vector<Obj>(words)); }

std::string Interp::call(const std::vector<Obj>& words) { return text_of(eval(words).get()); }

std::vector<std::string> Interp::call_list(std::initializer_list<Obj> words) {
    return texts_of_list(eval(std::vector<Obj>(words)));
}

std::vector<std::string> Interp::split_list(std::string_view text) { return texts_of_list(Obj(text)); }

int Interp::dispatch_command(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* command = static_cast<CommandData*>(data);
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
    for (int i = 1; i < objc; ++i) args.push_back(text_of(objv[i]));
    try {
        command->fn(args);
    } catch (const std::exception& e) {
        const std::string message = to_tcl_text(e.what());
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message.data(), static_cast<int>(message.size())));
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

std::string Interp::command(Callback fn) {
    return command("::cxx_callback_" + std::to_string(next_command_id_++), std::move(fn));
}

std::string Interp::command(const std::string& name, Callback fn) {
    commands_.push_back(std::make_unique<CommandData>(CommandData{this, std::move(fn)}));
    Tcl_CreateObjCommand(interp_, name.c_str(), &Interp::dispatch_command, commands_.back().get(), nullptr);
    return name;
}

void Interp::dispatch_timer(ClientData data) {
    auto* timer = static_cast<TimerData*>(data);
    Interp* owner = timer->owner;
    auto& pending = owner->pending_timers_;
    pending.erase(std::remove(pending.begin(), pending.end(), timer), pending.end());
    const std::unique_ptr<TimerData> owned(timer);
    try {
        timer->fn();
    } catch (const std::exception& e) {
        owner->report_background_error(e.what());
    }
}

void Interp::after(int ms, std::function<void()> fn) {
    auto* timer = new TimerData{this, std::move(fn), nullptr};
    timer->token = Tcl_CreateTimerHandler(ms, &Interp::dispatch_timer, timer);
    pending_timers_.push_back(timer);
}

void Interp::after_idle(std::function<void()> fn) {
    auto* call = new TimerData{this, std::move(fn), nullptr};
    Tcl_DoWhenIdle(&Interp::dispatch_timer, call);
    pending_timers_.push_back(call);
}

void Interp::bind(const std::string& tag, const std::string& sequence, Callback fn,
                  const std::vector<std::string>& fields) {
    // The script holds only our command's name and Tk's % fields; Tk substitutes the
    // event's values as properly quoted list elements.
    std::vector<Obj> script_words{command(std::move(fn))};
    for (const std::string& f : fields) script_words.emplace_back(f);
    call({"bind", tag, sequence, Obj::list(script_words)});
}

void Interp::await_window_system() {
    // The pointer's position is asked of the X server and answered after everything that
    // server sent before (XQueryPointer); elsewhere it is known at once.
    call({"winfo", "pointerxy", "."});
}

void Interp::report_background_error(const std::string& message) {
    const std::string tcl = to_tcl_text(message);
    Tcl_SetObjResult(interp_, Tcl_NewStringObj(tcl.data(), static_cast<int>(tcl.size())));
    Tcl_BackgroundException(interp_, TCL_ERROR);
}

void Interp::set_variable(const std::string& name, const Obj& value) {
    if (!Tcl_SetVar2Ex(interp_, name.c_str(), nullptr, value.get(), TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) {
        throw TclError(text_of(Tcl_GetObjResult(interp_)));
    }
}

bool Interp::main_window_exists() const { return Tk_MainWindow(interp_) != nullptr; }

void Interp::main_loop() {
    while (Tk_GetNumMainWindows() > 0 && main_window_exists()) {
        Tcl_DoOneEvent(TCL_ALL_EVENTS);
    }
}

void Interp::run_events_for(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (!Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
            Tcl_Sleep(1);
        }
    }
    // A timer that came due behind slow window events (wine's, for one) still runs.
    run_pending_events();
}

void Interp::run_pending_events() {
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
    }
}

}  // namespace tk
