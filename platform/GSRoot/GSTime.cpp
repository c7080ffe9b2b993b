/*
 * Converts between GSTime second counts and UTC calendar records using integer civil-date
 * arithmetic on days since 1970-01-01, shifted by the host epoch offset from StandIn::TimeEpoch.
 * TIGetISO8601TimeString formats through TIGetTimeRecord. TIGetTime reads the system clock and
 * applies the same offset. The mode arguments are ignored.
 */
#include "GSTime.hpp"

#include <chrono>
#include <cstdio>
#include <limits>

#include "StandIn/Time.hpp"

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
GS::Int64 DaysFromCivil (GS::Int64 y, unsigned m, unsigned d)
{
    // Years are counted from March so the leap day falls last; January and February belong to the
    // previous year. An era is 400 years (146097 days). Eras are rounded toward minus infinity, so
    // yoe stays in 0-399.
    y -= m <= 2;
    const GS::Int64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned> (y - era * 400);
    // doy counts from 1 March: 1 March gives (153*0+2)/5 = 0, and 1 January (m+9 = 10) gives
    // (1530+2)/5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so 1970-01-01 yields 0.
    return era * 146097 + static_cast<GS::Int64> (doe) - 719468;
}

void CivilFromDays (GS::Int64 z, GS::Int64& y, unsigned& m, unsigned& d)
{
    // Inverse of DaysFromCivil: shift to a March-based count from 0000-03-01, split into eras and
    // the day of the era, then recover the year, the day of the year and the month.
    z += 719468;
    const GS::Int64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned> (z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<GS::Int64> (yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

unsigned DaysInMonth (GS::Int64 year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

GSErrCode TIGetGSTime (const GSTimeRecord* r, GSTime* time, GS::Int32)
{
    if (r == nullptr || time == nullptr)
        return ErrParam;
    // Checked before converting, so an impossible date such as 31 April fails instead of rolling
    // into May.
    if (r->month < 1 || r->month > 12 || r->day < 1 || r->day > DaysInMonth (r->year, r->month) || r->hour > 23 ||
        r->minute > 59 || r->second > 59 || r->millisecond > 999)
        return ErrParam;
    // Example with a zero epoch offset: 2000-01-01T00:00:00 is 10957 days * 86400 = 946684800.
    const GS::Int64 seconds = DaysFromCivil (r->year, r->month, r->day) * 86400 + r->hour * 3600 + r->minute * 60 +
                              r->second - StandIn::TimeEpoch ();
    // Rejecting here keeps the narrowing cast below from wrapping.
    if (seconds < std::numeric_limits<GSTime>::min () || seconds > std::numeric_limits<GSTime>::max ())
        return ErrParam;
    *time = static_cast<GSTime> (seconds);
    return NoError;
}

GSErrCode TIGetTimeRecord (GSTime time, GSTimeRecord* r, GS::Int32)
{
    if (r == nullptr)
        return ErrParam;
    GS::Int64 t = GS::Int64 (time) + StandIn::TimeEpoch ();
    GS::Int64 days = t / 86400;
    GS::Int64 rest = t % 86400;
    // Division truncates toward zero, so time -1 gives days 0 and rest -1. Stepping one day back
    // yields day -1 at 86399 seconds, which is 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    GS::Int64 y;
    unsigned m, d;
    CivilFromDays (days, y, m, d);
    *r = GSTimeRecord {};
    r->year = static_cast<GS::UInt16> (y);
    r->month = static_cast<GS::UInt16> (m);
    r->day = static_cast<GS::UInt16> (d);
    // For negative days, days % 7 lies in -6..0, and adding 11 keeps the sum non-negative before
    // the final modulo.
    r->dayOfWeek = static_cast<GS::UInt16> (((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday; 0 is Sunday
    r->hour = static_cast<GS::UInt16> (rest / 3600);
    r->minute = static_cast<GS::UInt16> ((rest / 60) % 60);
    r->second = static_cast<GS::UInt16> (rest % 60);
    return NoError;
}

GS::UniString TIGetISO8601TimeString (GSTime time, bool withMilliseconds)
{
    GSTimeRecord r;
    // TIGetTimeRecord fails only for a null record, so every field is set here.
    TIGetTimeRecord (time, &r);
    char buffer[40];
    std::snprintf (buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u%s", unsigned (r.year), unsigned (r.month),
                   unsigned (r.day), unsigned (r.hour), unsigned (r.minute), unsigned (r.second),
                   withMilliseconds ? ".000" : "");
    return GS::UniString (buffer);
}

GSTime TIGetTime ()
{
    const auto now = std::chrono::system_clock::now ();
    // The clock's seconds since 1970, minus the same epoch offset that TIGetGSTime subtracts.
    return static_cast<GSTime> (std::chrono::duration_cast<std::chrono::seconds> (now.time_since_epoch ()).count () -
                                StandIn::TimeEpoch ());
}
