// Date-times are written from the host's time record directly; the text must stay the host's
// ISO 8601 text with "Z" appended.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "JsonTestSupport.hpp"
#include "json/DateTime.hpp"

TEST (DateTimeFormatDirect, MatchesTheHostTextAcrossTheWholeRange)
{
    const GSTime limits[] = {std::numeric_limits<GSTime>::min (),
                             -86401,
                             -86400,
                             -1,
                             0,
                             1,
                             59,
                             86399,
                             951782400,  // 2000-02-29
                             1709647629,
                             1735689599,
                             std::numeric_limits<GSTime>::max () - 1,
                             std::numeric_limits<GSTime>::max ()};
    for (const GSTime time : limits) {
        SCOPED_TRACE (time);
        EXPECT_EQ (Velmora::Json::FormatIsoDateTime (time), TIGetISO8601TimeString (time, false) + "Z");
    }
    // A sweep with a step prime to every calendar period, over the whole signed 32-bit range.
    for (std::int64_t t = std::numeric_limits<GSTime>::min (); t <= std::numeric_limits<GSTime>::max (); t += 1234567) {
        const GSTime time = static_cast<GSTime> (t);
        ASSERT_EQ (Velmora::Json::FormatIsoDateTime (time), TIGetISO8601TimeString (time, false) + "Z") << time;
    }
}
