#include <ctime>

#include <gtest/gtest.h>

#include "JsonTestSupport.hpp"
#include "StandIn/Time.hpp"
#include "json/DateTime.hpp"

using namespace JsonTest;
using Velmora::Json::FormatIsoDateTime;
using Velmora::Json::ParseIsoDateTime;

namespace {

// Seconds since 1970 UTC of a calendar time, computed independently of the code under test.
GSTime Utc (int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<GSTime> (timegm (&fields));
}

std::string StoreTimeText (const SimpleProperty<int>& property, bool writeNulls)
{
    rapidjson::Document document;
    document.SetObject ();
    property.StoreTimeWithinJsonObject (&document, &document.GetAllocator (), writeNulls);
    return WriteValue (document);
}

}  // namespace

TEST (DateTimeParse, AcceptedTexts)
{
    struct Case {
        const char* text;
        GSTime expected;
    };
    const GSTime base = Utc (2024, 3, 5, 14, 7, 9);
    const Case cases[] = {
        {"2024-03-05T14:07:09Z", base},
        {"2024-03-05T14:07:09", base},
        {"2024/03/05 14.07.09", base},  // separators are not looked at
        {"2024-03-05T14:07:09z", base},
        {"2024-03-05T14:07:09.123Z", base},  // fractions are dropped: the host time holds seconds
        {"2024-03-05T14:07:09.5Z", base},
        {"2024-03-05T14:07:09.1234567Z", base},  // 7-digit fractions as services send them
        {"2024-03-05T14:07:09.999999999", base},
        {"2024-03-05T14:07:09,25Z", base},
        {"2024-03-05T14:07:09+01:00", Utc (2024, 3, 5, 13, 7, 9)},  // offsets are applied
        {"2024-03-05T14:07:09-05:30", Utc (2024, 3, 5, 19, 37, 9)},
        {"2024-03-05T14:07:09+0100", Utc (2024, 3, 5, 13, 7, 9)},
        {"2024-03-05T14:07:09+01", Utc (2024, 3, 5, 13, 7, 9)},
        {"2024-03-05T14:07:09.1234567+02:00", Utc (2024, 3, 5, 12, 7, 9)},
        {"2024-03-05T00:30:00+01:00", Utc (2024, 3, 4, 23, 30, 0)},  // across midnight
        {"1970-01-01T00:00:00Z", 0},
        {"2038-01-19T03:14:07Z", 2147483647},
        {"1901-12-13T20:45:52Z", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.text);
        GSTime time = 12345;
        ASSERT_TRUE (ParseIsoDateTime (GS::UniString (c.text), time));
        EXPECT_EQ (time, c.expected);
    }
}

TEST (DateTimeParse, RefusedTextsLeaveTheTimeUnchanged)
{
    const char* const texts[] = {
        "",
        "2024-03-05",  // shorter than 19 characters
        "2024-03-05T14:07:0",
        "2024-03-05T14:07:0xZ",
        "20x4-03-05T14:07:09Z",
        "2024-13-05T14:07:09Z",  // month out of range
        "2024-02-30T14:07:09Z",  // no such day
        "2024-03-05T24:00:00Z",
        "2024-03-05T14:60:09Z",
        "2024-03-05T14:07:09.Z",  // a fraction needs digits
        "2024-03-05T14:07:09.12a",
        "2024-03-05T14:07:09+1:00",
        "2024-03-05T14:07:09+01:60",
        "2024-03-05T14:07:09+24:00",
        "2024-03-05T14:07:09+01:00Z",
        "2024-03-05T14:07:09Zjunk",
        "2024-03-05T14:07:09 Z",
        "2040-01-01T00:00:00Z",  // beyond the host time's range
        "2038-01-19T03:14:07-00:01",
        ("\xEF\xBC\x92"
         "024-03-05T14:07:09Z"),  // a full-width digit is no digit
    };
    for (const char* text : texts) {
        SCOPED_TRACE (text);
        GSTime time = 12345;
        EXPECT_FALSE (ParseIsoDateTime (GS::UniString (text), time));
        EXPECT_EQ (time, 12345);
    }
}

TEST (DateTimeParse, InstantsNearTheRangeEndsCountByTheirUtcTime)
{
    struct Case {
        const char* text;
        bool fits;
        GSTime expected;
    };
    const GSTime earliest = -2147483647 - 1;  // 1901-12-13T20:45:52Z
    const GSTime latest = 2147483647;         // 2038-01-19T03:14:07Z
    const Case cases[] = {
        {"2038-01-19T05:14:07+02:00", true, latest},  // the wall time alone lies beyond the range
        {"2038-01-19T13:14:07+10:00", true, latest},
        {"2038-01-19T05:14:08+02:00", false, 0},
        {"2038-01-18T23:14:07-04:00", true, latest},
        {"1901-12-13T19:45:52-01:00", true, earliest},  // the wall time alone lies before the range
        {"1901-12-13T10:15:52-10:30", true, earliest},
        {"1901-12-13T19:45:51-01:00", false, 0},
        {"1901-12-13T22:45:52+02:00", true, earliest},
        {"1901-12-13T22:45:51+02:00", false, 0},
        {"2000-02-29T23:30:00-01:00", true, Utc (2000, 3, 1, 0, 30, 0)},
        {"1900-02-29T12:00:00Z", false, 0},  // not a leap year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.text);
        GSTime time = 12345;
        EXPECT_EQ (ParseIsoDateTime (GS::UniString (c.text), time), c.fits);
        EXPECT_EQ (time, c.fits ? c.expected : 12345);
    }
}

// The host's time value counts from the host's epoch: with the stand-in's moved to 2001, a text
// reads as the value TIGetGSTime makes of its UTC record, the range moves along, and the text
// written back is the one read.
class DateTimeHostEpoch : public ::testing::Test {
protected:
    static constexpr GS::Int64 k2001 = 978307200;  // 2001-01-01T00:00:00Z
    void SetUp () override { StandIn::SetTimeEpoch (k2001); }
    void TearDown () override { StandIn::SetTimeEpoch (0); }
};

TEST_F (DateTimeHostEpoch, TextsAreReadThroughTheHostsConversion)
{
    struct Case {
        const char* text;
        bool fits;
        GSTime expected;
    };
    const Case cases[] = {
        {"2001-01-01T00:00:00Z", true, 0},
        {"2001-01-01T01:30:00+01:30", true, 0},
        {"2000-12-31T23:00:00-01:00", true, 0},  // another year on the wall
        {"2001-01-01T00:00:01.5Z", true, 1},
        {"1970-01-01T00:00:00Z", true, -978307200},
        {"2069-01-19T03:14:07Z", true, 2147483647},
        {"1920-01-01T00:00:00Z", false, 0},  // inside the range of an epoch of 1970, not of this one
        {"2069-01-19T03:14:08Z", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.text);
        GSTime time = 12345;
        EXPECT_EQ (ParseIsoDateTime (GS::UniString (c.text), time), c.fits);
        EXPECT_EQ (time, c.fits ? c.expected : 12345);
        if (c.fits) {
            GSTimeRecord record;
            TIGetTimeRecord (time, &record);
            GSTime again = 0;
            ASSERT_EQ (TIGetGSTime (&record, &again), NoError);
            EXPECT_EQ (again, time);
        }
    }
    EXPECT_EQ (FormatIsoDateTime (0).ToUtf8 (), "2001-01-01T00:00:00Z");
}

// Offsets that carry the wall time across a month's and a year's end, and over a leap day.
TEST (DateTimeParse, OffsetsCarryAcrossMonthAndYearEnds)
{
    const std::pair<const char*, GSTime> cases[] = {
        {"2020-12-31T23:30:00-01:00", Utc (2021, 1, 1, 0, 30, 0)},
        {"2021-01-01T00:30:00+01:00", Utc (2020, 12, 31, 23, 30, 0)},
        {"2024-03-01T00:15:00+00:30", Utc (2024, 2, 29, 23, 45, 0)},
        {"2023-03-01T00:15:00+00:30", Utc (2023, 2, 28, 23, 45, 0)},
        {"2024-02-29T23:59:59-23:59", Utc (2024, 3, 1, 23, 58, 59)},
        {"2024-04-30T12:00:00-12:00", Utc (2024, 5, 1, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE (c.first);
        GSTime time = 12345;
        EXPECT_TRUE (ParseIsoDateTime (GS::UniString (c.first), time));
        EXPECT_EQ (time, c.second);
    }
}

TEST (DateTimeFormat, WritesUtcWithZ)
{
    EXPECT_EQ (FormatIsoDateTime (Utc (2024, 3, 5, 14, 7, 9)), "2024-03-05T14:07:09Z");
    EXPECT_EQ (FormatIsoDateTime (0), "1970-01-01T00:00:00Z");
    EXPECT_EQ (FormatIsoDateTime (-1), "1969-12-31T23:59:59Z");
}

TEST (DateTimeProperty, LoadsOnlyAReadableStringUnderTheExactKey)
{
    struct Case {
        const char* json;
        bool sets;
    };
    const Case cases[] = {
        {R"({"Created": "2024-03-05T14:07:09Z"})", true},
        {R"({"Created": "2024-03-05T14:07:09.1234567+01:00"})", true},
        {R"({"Created": "2024-03-05"})", false},
        {R"({"Created": 1709647629})", false},  // a number is not a date-time text
        {R"({"Created": null})", false},
        {R"({"Created": ["2024-03-05T14:07:09Z"]})", false},
        {R"({})", false},
        {R"({"created": "2024-03-05T14:07:09Z"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.json);
        const rapidjson::Document document = ParseDocument (c.json);

        SimpleProperty<int> held {"Created"};
        held.Set (42);
        held.LoadTimeFromJsonObject (&document);
        ASSERT_TRUE (held.HasValue ());
        EXPECT_EQ (held.Get () != 42, c.sets);

        SimpleProperty<int> fresh {"Created"};
        fresh.LoadTimeFromJsonObject (&document);
        EXPECT_EQ (fresh.HasValue (), c.sets);
    }
}

TEST (DateTimeProperty, StoresTextEndingInZOrNullOrNothing)
{
    SimpleProperty<int> created {"Created"};
    EXPECT_EQ (StoreTimeText (created, false), "{}");
    EXPECT_EQ (StoreTimeText (created, true), R"({"Created":null})");
    created.Set (Utc (2024, 3, 5, 14, 7, 9));
    EXPECT_EQ (StoreTimeText (created, false), R"({"Created":"2024-03-05T14:07:09Z"})");
    EXPECT_EQ (StoreTimeText (created, true), R"({"Created":"2024-03-05T14:07:09Z"})");

    // The plain integer operations stay available on the same property.
    EXPECT_EQ (StoreText (created, false), R"({"Created":1709647629})");
}

TEST (DateTimeProperty, RoundTripsThroughItsText)
{
    SimpleProperty<int> created {"Created"};
    created.Set (Utc (1999, 12, 31, 23, 59, 59));
    const std::string text = StoreTimeText (created, false);
    SimpleProperty<int> read {"Created"};
    const rapidjson::Document document = ParseDocument (text.c_str ());
    read.LoadTimeFromJsonObject (&document);
    EXPECT_EQ (read.Get (), created.Get ());
}
