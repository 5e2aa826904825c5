// Integers read from Tk's results and event fields: a text that holds none is an error,
// never a silent 0.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/interp.h"

namespace {

TEST(IntOf, ReadsWholeIntegersAndRefusesTheRest) {
    const struct {
        std::string text;
        int expected;
    } integers[] = {{"0", 0}, {"17", 17}, {"-3", -3}, {"2147483647", 2147483647}};
    for (const auto& c : integers) EXPECT_EQ(tk::int_of(c.text), c.expected) << c.text;

    for (const std::string text : {"", "abc", "12px", " 5", "1.5", "2147483648"}) {
        try {
            tk::int_of(text);
            ADD_FAILURE() << text;
        } catch (const tk::TclError& error) {
            EXPECT_EQ(std::string(error.what()), "expected an integer but got \"" + text + "\"");
        }
    }
}

}  // namespace
