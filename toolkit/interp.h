#pragma once
// A small C++ layer over the Tcl/Tk C API.
//
// Commands are always called with argument vectors (Tcl_EvalObjv), never as scripts
// assembled from data, so no text a user or a file supplies is ever parsed as Tcl.
// Every text read back from Tcl is normalised to standard UTF-8.
#include <tcl.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// A Tcl error, carrying Tcl's message.
class TclError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One word of a command call: an owned reference to a Tcl_Obj.
class Obj {
public:
    Obj(std::string_view utf8);
    Obj(const std::string& utf8) : Obj(std::string_view(utf8)) {}
    Obj(const char* utf8) : Obj(std::string_view(utf8)) {}
    Obj(int value);
    Obj(std::int64_t value);
    Obj(double value);
    // A Tcl list of texts, such as a file-type filter.
    static Obj list(const std::vector<Obj>& elements);
    // Takes a reference to an existing object.
    static Obj adopt(Tcl_Obj* obj);

    Obj(const Obj& other);
    Obj& operator=(const Obj& other);
    ~Obj();

    Tcl_Obj* get() const { return obj_; }

private:
    explicit Obj(Tcl_Obj* obj);
    Tcl_Obj* obj_;
};

using Callback = std::function<void(const std::vector<std::string>& args)>;

class Interp {
public:
    // Creates a Tcl interpreter with Tk loaded; the main window "." exists afterwards.
    // Throws TclError when Tk cannot start (no display, for instance).
    Interp();
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    Tcl_Interp* raw() const { return interp_; }

    // Runs one command; returns its result. Throws TclError with Tcl's message.
    std::string call(std::initializer_list<Obj> words);
    std::string call(const std::vector<Obj>& words);
    // The same, returning the result as a list of texts.
    std::vector<std::string> call_list(std::initializer_list<Obj> words);

    // Sets a global Tcl variable, such as the one behind a list box's -listvariable.
    void set_variable(const std::string& name, const Obj& value);

    // Splits a text in Tcl's list syntax. Throws TclError when it is no list.
    std::vector<std::string> split_list(std::string_view text);

    // Registers `fn` as a new Tcl command and returns its unique name. The callback
    // receives the command's arguments (without the name). An exception thrown by it
    // becomes a Tcl error of that command.
    std::string command(Callback fn);
    // The same under the name `name` (such as "::editor::save"), which must be new.
    std::string command(const std::string& name, Callback fn);

    // Runs `fn` once after `ms` milliseconds on the event loop. An exception escaping it
    // is handed to the background error report.
    void after(int ms, std::function<void()> fn);
    // Runs `fn` once when the event loop next has nothing else to do, among the toolkit's
    // own idle work such as redrawing exposed widgets.
    void after_idle(std::function<void()> fn);

    // Binds `fn` to `sequence` on `tag` (a widget path or "all"). `fields` are Tk's %
    // substitutions handed to the callback, such as {"%D"}.
    void bind(const std::string& tag, const std::string& sequence, Callback fn,
              const std::vector<std::string>& fields = {});

    // Waits for an answer of the window system to a request: every event it sent before,
    // such as the exposures of windows just mapped, is then ready for the event loop.
    void await_window_system();

    // Reports an error that escaped an event handler: Tcl's background error handling,
    // which writes the message to standard error, and the event loop goes on.
    void report_background_error(const std::string& message);

    // Runs the event loop until the main window is destroyed.
    void main_loop();
    // Handles pending events and timers for about `ms` milliseconds, then whatever is
    // ready by then (used by tests).
    void run_events_for(int ms);
    // Handles every event that is ready now, without waiting.
    void run_pending_events();

    bool main_window_exists() const;
    // Whether a timer or an idle call made by after() or after_idle() has not run yet.
    bool has_pending_timers() const { return !pending_timers_.empty(); }

private:
    Obj eval(const std::vector<Obj>& words);
    std::vector<std::string> texts_of_list(const Obj& list);

    struct CommandData;
    struct TimerData;
    static int dispatch_command(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    // Runs a timer's or an idle call's function; both are TimerData.
    static void dispatch_timer(ClientData data);

    Tcl_Interp* interp_ = nullptr;
    std::vector<std::unique_ptr<CommandData>> commands_;
    std::vector<TimerData*> pending_timers_;  // timers and idle calls not run yet
    std::uint64_t next_command_id_ = 0;
};

// The text of a Tcl object in standard UTF-8.
std::string text_of(Tcl_Obj* obj);

// The integer that `text` holds: a result of Tk, such as a widget's height, or a field of
// one of its events, such as %y. Throws TclError when it holds no integer of int's range.
int int_of(std::string_view text);

}  // namespace tk
