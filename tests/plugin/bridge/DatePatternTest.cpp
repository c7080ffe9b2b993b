// The pages' date pattern from the user's short form of 23 October 4567.
#include <gtest/gtest.h>

#include "bridge/DatePattern.hpp"

namespace {

TEST (DatePatternTest, DigitsAndMonthNamesBecomeTheirLetters)
{
    const struct {
        const char* form;
        const char* pattern;
    } cases[] = {
        {"23/10/4567", "dd/mm/yyyy"},
        {"10/23/67", "mm/dd/yy"},
        {"4567-10-23", "yyyy-mm-dd"},
        {"23. Okt. 4567", "dd. mm. yyyy"},
        {"23 October 4567", "dd mm yyyy"},
        {"23.10.67", "dd.mm.yy"},
        {"23-oct-4567", "dd-mm-yyyy"},
        {"23 d\xc3\xa9"
         "c. 4567",
         "dd m\xc3\xa9m. yyyy"},  // bytes of other letters stay
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (velmora::bridge::DatePatternFromForm (c.form), c.pattern) << c.form;
}

}  // namespace
