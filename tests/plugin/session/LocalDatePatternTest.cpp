// The short-date pattern handed to the pages, from the user's short form of 23 October 4567.
#include <string>

#include <gtest/gtest.h>

#include "bridge/WebIncommingLocalDate.hpp"

namespace {

TEST (LocalDatePatternTest, PatternFromTheUsersDateForm)
{
    struct Case {
        std::string form;
        std::string pattern;
    };
    const Case cases[] = {
        {"23/10/4567", "dd/mm/yyyy"},
        {"10/23/67", "mm/dd/yy"},
        {"4567-10-23", "yyyy-mm-dd"},
        {"23. Okt. 4567", "dd. mm. yyyy"},
        {"23 October 4567", "dd mm yyyy"},
        {"23.10.4567", "dd.mm.yyyy"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ (velmora::services::LocalDatePattern (c.form), c.pattern) << c.form;
    }
}

}  // namespace
