// Smoke test of the Windows dependencies (Tcl/Tk 8.6, tkdnd, static ICU with stub data).
// Built by windows_deps_smoke_test in scripts/windows-deps.sh and run under wine on a
// virtual display. It is a GUI program without a console, so it writes one line per check
// to a file (argument 1, or smoke-result.txt beside the .exe) and exits with 0 when all
// checks pass. Any further argument is a number of milliseconds to keep the window shown.
#include <windows.h>

#include <tcl.h>
#include <tk.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string to_utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring to_wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

// Folder of the running .exe, with forward slashes (as Tcl prefers), in UTF-8.
std::string exe_dir() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.resize(path.find_last_of(L"\\/"));
    std::string dir = to_utf8(path);
    for (char& c : dir)
        if (c == '\\') c = '/';
    return dir;
}

bool file_exists(const std::string& utf8_path) {
    return GetFileAttributesW(to_wide(utf8_path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct Report {
    std::string text;
    bool ok = true;

    void check(const char* name, bool passed, const std::string& detail) {
        text += passed ? "ok   " : "FAIL ";
        text += name;
        if (!detail.empty()) text += ": " + detail;
        text += '\n';
        ok = ok && passed;
    }
    void note(const char* name, const std::string& detail) {
        text += std::string("note ") + name + ": " + detail + '\n';
    }
};

std::string hex_units(const UChar* s, int32_t length) {
    std::string out;
    char buf[8];
    for (int32_t i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, "%s%04X", i ? " " : "", static_cast<unsigned>(s[i]));
        out += buf;
    }
    return out;
}

// Full lowercasing with the root locale, as the editor does for its search.
void check_lower(Report& report, const char* name, std::u16string_view source,
                 std::u16string_view expected) {
    UChar out[16];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strToLower(out, 16, reinterpret_cast<const UChar*>(source.data()),
                                   static_cast<int32_t>(source.size()), "", &status);
    const bool passed = U_SUCCESS(status) && n == static_cast<int32_t>(expected.size()) &&
                        u_strncmp(out, reinterpret_cast<const UChar*>(expected.data()), n) == 0;
    report.check(name, passed,
                 U_SUCCESS(status) ? hex_units(out, n) : std::string(u_errorName(status)));
}

void check_icu(Report& report) {
    report.note("icu version", U_ICU_VERSION);
    check_lower(report, "u_strToLower final sigma", u"\u03A3\u0391\u03A3", u"\u03C3\u03B1\u03C2");
    check_lower(report, "u_strToLower special casing", u"\u0130", u"i\u0307");
    check_lower(report, "u_strToLower fullwidth", u"\uFF21\uFF22", u"\uFF41\uFF42");
    report.check("u_isUWhiteSpace(U+3000)", u_isUWhiteSpace(0x3000), "");
    report.check("!u_isUWhiteSpace(U+200B)", !u_isUWhiteSpace(0x200B), "");
    report.check("u_charDigitValue(U+FF11) == 1", u_charDigitValue(0xFF11) == 1,
                 std::to_string(u_charDigitValue(0xFF11)));
    report.check("u_charType(U+3042) == U_OTHER_LETTER", u_charType(0x3042) == U_OTHER_LETTER,
                 std::to_string(u_charType(0x3042)));
    report.check("u_tolower(U+0041)", u_tolower(0x41) == 0x61, "");

    // Only the stub data is linked: anything that needs ICU's data file must fail, which
    // shows that the properties and case mapping above come from icuuc's built-in tables.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("Shift_JIS", &status);
    report.check("stub data (Shift_JIS converter absent)", converter == nullptr,
                 u_errorName(status));
    if (converter) ucnv_close(converter);
}

// Evaluates a script; returns its result, or "ERROR: ..." with the error info.
std::string eval(Tcl_Interp* interp, const char* script, bool* ok) {
    const int code = Tcl_Eval(interp, script);
    *ok = code == TCL_OK;
    std::string result = Tcl_GetStringResult(interp);
    if (!*ok) {
        const char* info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
        result = "ERROR: " + std::string(info ? info : result.c_str());
    }
    return result;
}

// True when `path` (as Tcl sees it) lies inside `dir`, both normalised by Tcl. A path under
// the build machine's cache would also be found under wine (its Z: drive), so the checks
// insist that everything comes from the package folder.
bool inside(Tcl_Interp* interp, const std::string& dir, const std::string& path) {
    Tcl_Obj* cmd = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(cmd);
    Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj("apply", -1));
    Tcl_ListObjAppendElement(
        nullptr, cmd,
        Tcl_NewStringObj("{d p} {string equal -nocase -length [string length "
                         "[file normalize $d]/] [file normalize $d]/ [file normalize $p]}",
                         -1));
    Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj(dir.c_str(), -1));
    Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj(path.c_str(), -1));
    const int code = Tcl_EvalObjEx(interp, cmd, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(cmd);
    int result = 0;
    return code == TCL_OK &&
           Tcl_GetBooleanFromObj(nullptr, Tcl_GetObjResult(interp), &result) == TCL_OK && result;
}

void check_tcl_tk(Report& report, const std::string& dir, int hold_ms) {
    Tcl_Interp* interp = Tcl_CreateInterp();

    // With the .exe at the top of the package, Tcl's own search (the folder above the one
    // holding tcl86.dll or the .exe, plus lib/tcl8.6) misses lib/tcl8.6 beside the .exe,
    // so it is named here. Tk and tkdnd are then found through auto_path ([file dirname
    // $tcl_library] = lib/). In the bin/ layout Tcl finds everything by itself.
    const std::string local_library = dir + "/lib/tcl8.6";
    const bool top_layout = file_exists(local_library + "/init.tcl");
    report.note("layout", top_layout ? "top (tcl_library set by the program)"
                                     : "standard (Tcl's own search)");
    if (top_layout) Tcl_SetVar(interp, "tcl_library", local_library.c_str(), TCL_GLOBAL_ONLY);

    const bool tcl_ok = Tcl_Init(interp) == TCL_OK;
    report.check("Tcl_Init", tcl_ok, tcl_ok ? "" : Tcl_GetStringResult(interp));
    if (!tcl_ok) return;
    const char* tcl_library = Tcl_GetVar(interp, "tcl_library", TCL_GLOBAL_ONLY);
    const std::string package_root = top_layout ? dir : dir.substr(0, dir.find_last_of('/'));
    report.check("tcl_library inside the package", inside(interp, package_root, tcl_library),
                 tcl_library);

    const bool tk_ok = Tk_Init(interp) == TCL_OK;
    report.check("Tk_Init", tk_ok, tk_ok ? "" : Tcl_GetStringResult(interp));
    if (!tk_ok) return;
    const char* tk_library = Tcl_GetVar(interp, "tk_library", TCL_GLOBAL_ONLY);
    report.check("tk_library inside the package", inside(interp, package_root, tk_library),
                 tk_library);

    bool ok = false;
    std::string r = eval(interp, "info patchlevel", &ok);
    report.check("Tcl patchlevel", ok && r == "8.6.13", r);
    r = eval(interp, "tk windowingsystem", &ok);
    report.check("tk windowingsystem", ok && r == "win32", r);

    // Japanese text in a label, read back unchanged.
    const char* japanese = "\xE6\x9B\xB2\xE5\x90\x8D\xE3\x81\xAE\xE4\xB8\x80\xE8\xA6\xA7";
    Tcl_SetVar(interp, "japanese", japanese, TCL_GLOBAL_ONLY);
    r = eval(interp,
             "wm title . smoke\n"
             "label .l -text $japanese -font {TkDefaultFont 16}\n"
             "pack .l -padx 20 -pady 20\n"
             "update\n"
             ".l cget -text",
             &ok);
    report.check("label with Japanese text", ok && r == japanese, r);
    r = eval(interp, "font measure [.l cget -font] $japanese", &ok);
    report.check("Japanese text has a width", ok && std::atoi(r.c_str()) > 0, r);

    r = eval(interp, "package require tkdnd", &ok);
    report.check("package require tkdnd", ok && r == "2.9.4", r);
    if (ok) {
        r = eval(interp, "set ::tkdnd::_package_dir", &ok);
        report.check("tkdnd inside the package", ok && inside(interp, package_root, r), r);
        r = eval(interp, "tkdnd::drop_target register .l DND_Files; bind .l <<Drop>>", &ok);
        report.check("tkdnd::drop_target register", ok, r);
    }

    if (hold_ms > 0) {
        const std::string script = "after " + std::to_string(hold_ms) + " {set ::held 1}; vwait ::held";
        eval(interp, script.c_str(), &ok);
    }
    eval(interp, "destroy .", &ok);
    Tcl_DeleteInterp(interp);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = exe_dir();
    const std::string output = argc > 1 ? argv[1] : dir + "/smoke-result.txt";
    const int hold_ms = argc > 2 ? std::atoi(argv[2]) : 0;

    Report report;
    Tcl_FindExecutable(argv[0]);
    check_icu(report);
    check_tcl_tk(report, dir, hold_ms);
    report.text += report.ok ? "SMOKE OK\n" : "SMOKE FAILED\n";

    FILE* out = _wfopen(to_wide(output).c_str(), L"wb");
    if (!out) return 2;
    std::fwrite(report.text.data(), 1, report.text.size(), out);
    std::fclose(out);
    return report.ok ? 0 : 1;
}
