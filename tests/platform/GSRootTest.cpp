// The root-module stand-in: time conversions, GUIDs, containers, number reading, handles, reports.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ACAPinc.h"
#include "APICommon.h"
#include "GSRoot.hpp"
#include "StandIn/Host.hpp"

namespace {

struct TimeCase {
    GSTimeRecord record;
    GSTime expected;
    const char* iso;
};

TEST (GSTimeTest, CalendarRecordsConvertBothWaysInUtc)
{
    const TimeCase cases[] = {
        {{1970, 1, 0, 1, 0, 0, 0, 0}, 0, "1970-01-01T00:00:00"},
        {{2024, 3, 0, 5, 14, 7, 9, 0}, 1709647629, "2024-03-05T14:07:09"},
        {{2000, 2, 0, 29, 23, 59, 59, 0}, 951868799, "2000-02-29T23:59:59"},
        {{1969, 12, 0, 31, 23, 59, 59, 0}, -1, "1969-12-31T23:59:59"},
        {{2038, 1, 0, 19, 3, 14, 7, 0}, 2147483647, "2038-01-19T03:14:07"},
    };
    for (const auto& c : cases) {
        GSTime t = 12345;
        ASSERT_EQ (TIGetGSTime (&c.record, &t, 0), NoError) << c.iso;
        EXPECT_EQ (t, c.expected) << c.iso;
        EXPECT_EQ (TIGetISO8601TimeString (t, false), GS::UniString (c.iso));
        GSTimeRecord back;
        ASSERT_EQ (TIGetTimeRecord (t, &back), NoError);
        EXPECT_EQ (back.year, c.record.year);
        EXPECT_EQ (back.day, c.record.day);
        EXPECT_EQ (back.second, c.record.second);
    }
}

TEST (GSTimeTest, RefusesImpossibleDatesAndTimesOutsideTheRange)
{
    const GSTimeRecord refused[] = {
        {2024, 13, 0, 1, 0, 0, 0, 0}, {2024, 0, 0, 1, 0, 0, 0, 0},    {2023, 2, 0, 29, 0, 0, 0, 0},
        {2024, 4, 0, 31, 0, 0, 0, 0}, {2024, 1, 0, 1, 24, 0, 0, 0},   {2024, 1, 0, 1, 0, 60, 0, 0},
        {2024, 1, 0, 1, 0, 0, 60, 0}, {2024, 1, 0, 1, 0, 0, 0, 1000}, {2038, 1, 0, 19, 3, 14, 8, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& r : refused) {
        GSTime t = 77;
        EXPECT_NE (TIGetGSTime (&r, &t, 0), NoError) << r.year << "-" << r.month << "-" << r.day;
        EXPECT_EQ (t, 77);
    }
}

TEST (StrToValueTest, ReadsDecimalDigitsOnly)
{
    struct Case {
        const char* text;
        bool ok;
        GS::UInt64 value;
    };
    const Case cases[] = {{"0", true, 0},
                          {"2024", true, 2024},
                          {"0007", true, 7},
                          {"18446744073709551615", true, 18446744073709551615ull},
                          {"18446744073709551616", false, 0},
                          {"", false, 0},
                          {"-1", false, 0},
                          {" 1", false, 0},
                          {"1a", false, 0},
                          {"01:0", false, 0}};
    for (const auto& c : cases) {
        GS::UInt64 v = 99;
        EXPECT_EQ (GS::strtovalue (c.text, v, 0, 0) == NoError, c.ok) << c.text;
        EXPECT_EQ (v, c.ok ? c.value : 99) << c.text;
    }
}

TEST (GuidTest, TextFormRoundTripsAndBadTextGivesTheNullGuid)
{
    const GS::Guid g = GS::Guid::Generate ();
    EXPECT_FALSE (g.IsNull ());
    EXPECT_NE (g, GS::Guid::Generate ());
    const GS::UniString text = g.ToUniString ();
    EXPECT_EQ (text.GetLength (), 36u);
    EXPECT_EQ (GS::Guid (text), g);
    EXPECT_EQ (GS::Guid (("{" + text + "}").ToCStr ().Get ()), g);
    EXPECT_EQ (GS::Guid (text.ToLowerCase ()), g);

    for (const char* bad :
         {"", "not a guid", "0123456789ABCDEF0123456789ABCDEF0123", "{01234567-89AB-CDEF-0123-456789ABCDEF"})
        EXPECT_TRUE (GS::Guid (bad).IsNull ()) << bad;

    const API_Guid api = APIGuidFromString ("01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_EQ (APIGuidToString (api), GS::UniString ("01234567-89AB-CDEF-0123-456789ABCDEF"));
    EXPECT_EQ (GSGuid2APIGuid (APIGuid2GSGuid (api)), api);
}

TEST (HashTableTest, ExactLookupInsertionOrderAndDeletion)
{
    GS::HashTable<GS::UniString, int> table;
    EXPECT_TRUE (table.Add ("b", 1));
    EXPECT_TRUE (table.Add ("a", 2));
    EXPECT_TRUE (table.Add ("B", 3));
    EXPECT_FALSE (table.Add ("a", 9));  // Add keeps the present entry
    table.Put ("c", 4);
    table.Put ("b", 5);
    EXPECT_EQ (table.Get ("b"), 5);
    EXPECT_EQ (table.GetPtr ("A"), nullptr);
    EXPECT_THROW (table.Get ("missing"), GS::GeneralException);

    EXPECT_TRUE (table.Delete ("a"));
    EXPECT_FALSE (table.Delete ("a"));
    std::vector<std::string> order;
    for (const auto& [key, value] : table)
        order.push_back (key.ToUtf8 () + "=" + std::to_string (value));
    EXPECT_EQ (order, (std::vector<std::string> {"b=5", "B=3", "c=4"}));
    EXPECT_EQ (table.Get ("c"), 4);  // positions stay right after a deletion
}

TEST (ContainersTest, OptionalAndArrayRefuseReadsOfMissingValues)
{
    struct NoDefault {
        explicit NoDefault (int v) : value (v) {}
        int value;
    };
    GS::Optional<NoDefault> maybe;
    EXPECT_FALSE (maybe.HasValue ());
    EXPECT_THROW (maybe.Get (), GS::GeneralException);
    maybe = NoDefault (3);
    EXPECT_EQ (maybe->value, 3);
    maybe.Clear ();
    EXPECT_FALSE (maybe.HasValue ());

    GS::Array<int> list {1, 2};
    list.Push (3);
    EXPECT_EQ (list.GetSize (), 3u);
    EXPECT_EQ (list.GetLast (), 3);
    EXPECT_THROW (list[3], GS::GeneralException);
    list.Delete (0);
    EXPECT_EQ (list, (GS::Array<int> {2, 3}));
    GS::Array<int> empty;
    EXPECT_THROW (empty.GetFirst (), GS::GeneralException);
}

TEST (MemoryHandleTest, HandlesKeepTheirSizeAndAreReleasedOnce)
{
    const auto before = StandIn::LiveHandleCount ();
    GSHandle h = BMAllocateHandle (4);
    ASSERT_NE (h, nullptr);
    EXPECT_EQ (BMGetHandleSize (h), 4);
    std::memcpy (*h, "abcd", 4);
    h = BMReallocHandle (h, 8);
    ASSERT_NE (h, nullptr);
    EXPECT_EQ (std::string (*h, 4), "abcd");
    EXPECT_EQ (std::string (*h + 4, 4), std::string (4, '\0'));
    EXPECT_EQ (StandIn::LiveHandleCount (), before + 1);
    BMKillHandle (&h);
    EXPECT_EQ (h, nullptr);
    BMKillHandle (&h);
    EXPECT_EQ (StandIn::LiveHandleCount (), before);
    EXPECT_EQ (BMGetHandleSize (nullptr), 0);
}

TEST (ReportTest, ReportsAndDebugOutputAreRecordedFromAnyThread)
{
    StandIn::ClearReports ();
    StandIn::ClearDebugOutput ();
    ACAPI_WriteReport ("failed\n %s", true, "boom");
    WriteReport_Alert ("failed to fetch issues  %s ", "bad");
    std::thread other ([] { DBPrintf ("from %d\n", 2); });
    other.join ();
    const auto reports = StandIn::Reports ();
    ASSERT_EQ (reports.size (), 2u);
    EXPECT_EQ (reports[0].text, "failed\n boom");
    EXPECT_TRUE (reports[0].alert);
    EXPECT_EQ (reports[1].text, "failed to fetch issues  bad ");
    EXPECT_EQ (StandIn::DebugOutput (), std::vector<std::string> {"from 2\n"});
}

}  // namespace
