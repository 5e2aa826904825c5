// Conversion between standard UTF-8 and Tcl's internal form (TCL_UTF_MAX=3).
#include <gtest/gtest.h>

#include "toolkit/tcl_text.h"

namespace {
struct Case {
    const char* name;
    std::string utf8;
    std::string tcl;
};

const Case CASES[] = {
    {"ascii", "abc [x] $y {", "abc [x] $y {"},
    {"japanese", "曲名", "曲名"},
    {"emoji becomes a surrogate pair", "\xF0\x9F\x8E\xB5", "\xED\xA0\xBC\xED\xBE\xB5"},
    {"nul becomes C0 80", std::string("a\0b", 3), "a\xC0\x80" "b"},
    {"lone surrogate stays", "\xED\xA0\x80", "\xED\xA0\x80"},
    {"emoji between text", "x\xF0\x9F\x98\x80y", "x\xED\xA0\xBD\xED\xB8\x80y"},
};
}  // namespace

TEST(TclText, ConvertsBothWays) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk::to_tcl_text(c.utf8), c.tcl);
        EXPECT_EQ(tk::from_tcl_text(c.tcl), c.utf8);
        // Texts that Tcl takes as they are skip the conversion.
        EXPECT_EQ(tk::differs_in_tcl(c.utf8), c.tcl != c.utf8);
    }
}

TEST(TclText, LeavesIllFormedBytesAlone) {
    // A high surrogate followed by another high one is no pair; truncated sequences stay.
    const std::string odd = "\xED\xA0\x80\xED\xA0\x80\xF0\x9F";
    EXPECT_EQ(tk::from_tcl_text(odd), odd);
    EXPECT_EQ(tk::to_tcl_text("\xF0\x9F"), "\xF0\x9F");
}
