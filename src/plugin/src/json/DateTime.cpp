#include "DateTime.hpp"

#include <limits>
#include <string>

#include "APICommon.h"
#include "GSException.hpp"

namespace Velmora {
namespace Json {

namespace {

bool IsDigit (char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

bool AllDigits (const std::u16string& units, std::size_t from, std::size_t count)
{
    if (from + count > units.size ())
        return false;
    for (std::size_t i = from; i < from + count; ++i) {
        if (!IsDigit (units[i]))
            return false;
    }
    return true;
}

// A fixed-width decimal field (at most four digits, so it always fits).
bool ReadField (const std::u16string& units, std::size_t from, std::size_t count, GS::UInt16& field)
{
    if (!AllDigits (units, from, count))
        return false;
    GS::UInt16 number = 0;
    for (std::size_t i = from; i < from + count; ++i)
        number = static_cast<GS::UInt16> (number * 10 + (units[i] - u'0'));
    field = number;
    return true;
}

// What follows the seconds: a fraction (dropped: the host time holds whole seconds) and a zone.
// Gives the zone's offset east of UTC in seconds.
bool ReadSuffix (const std::u16string& units, std::size_t pos, GS::Int64& offsetSeconds)
{
    offsetSeconds = 0;
    const std::size_t n = units.size ();
    if (n - pos <= 1)
        return true;  // nothing, or one character such as "Z", which is not looked at

    if (units[pos] == u'.' || units[pos] == u',') {
        const std::size_t start = ++pos;
        while (pos < n && IsDigit (units[pos]))
            ++pos;
        if (pos == start)
            return false;
    }
    if (pos == n)
        return true;

    const char16_t zone = units[pos];
    if (zone == u'Z' || zone == u'z')
        return pos + 1 == n;
    if (zone != u'+' && zone != u'-')
        return false;
    ++pos;
    GS::UInt16 hours = 0;
    GS::UInt16 minutes = 0;
    if (!ReadField (units, pos, 2, hours))
        return false;
    pos += 2;
    if (pos < n) {
        if (units[pos] == u':')
            ++pos;
        if (!ReadField (units, pos, 2, minutes))
            return false;
        pos += 2;
    }
    if (pos != n || hours > 23 || minutes > 59)
        return false;
    offsetSeconds = (zone == u'-' ? -1 : 1) * (GS::Int64 (hours) * 3600 + GS::Int64 (minutes) * 60);
    return true;
}

bool IsLeapYear (GS::Int64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth (GS::Int64 year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + (month == 2 && IsLeapYear (year) ? 1 : 0);
}

// A date and time that exists (the host's own rules).
bool IsCalendarTime (const GSTimeRecord& r)
{
    return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= DaysInMonth (r.year, r.month) && r.hour <= 23 &&
           r.minute <= 59 && r.second <= 59;
}

// Moves a wall time in a zone offsetSeconds east of UTC (less than a day either way) to its UTC
// record, in calendar terms and 64-bit fields, so that a wall time outside the host time's range
// can still name an instant inside it. False when the year leaves what a record holds.
bool ToUtcRecord (GSTimeRecord& r, GS::Int64 offsetSeconds)
{
    GS::Int64 seconds = GS::Int64 (r.hour) * 3600 + GS::Int64 (r.minute) * 60 + r.second - offsetSeconds;
    GS::Int64 year = r.year;
    int month = r.month;
    int day = r.day;
    if (seconds < 0) {
        seconds += 86400;
        if (--day < 1) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            day = DaysInMonth (year, month);
        }
    } else if (seconds >= 86400) {
        seconds -= 86400;
        if (++day > DaysInMonth (year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    if (year < 0 || year > std::numeric_limits<GS::UInt16>::max ())
        return false;
    r.year = static_cast<GS::UInt16> (year);
    r.month = static_cast<GS::UInt16> (month);
    r.day = static_cast<GS::UInt16> (day);
    r.hour = static_cast<GS::UInt16> (seconds / 3600);
    r.minute = static_cast<GS::UInt16> (seconds / 60 % 60);
    r.second = static_cast<GS::UInt16> (seconds % 60);
    return true;
}

}  // namespace

bool ParseIsoDateTime (const GS::UniString& text, GSTime& time)
{
    const std::u16string& units = text.ToUtf16 ();
    if (units.size () < 19)
        return false;

    GSTimeRecord record;
    if (!ReadField (units, 0, 4, record.year) || !ReadField (units, 5, 2, record.month) ||
        !ReadField (units, 8, 2, record.day) || !ReadField (units, 11, 2, record.hour) ||
        !ReadField (units, 14, 2, record.minute) || !ReadField (units, 17, 2, record.second))
        return false;

    GS::Int64 offsetSeconds = 0;
    if (!ReadSuffix (units, 19, offsetSeconds))
        return false;
    // The wall time is checked before it moves: moving would turn a 30 February into a March day.
    if (!IsCalendarTime (record) || !ToUtcRecord (record, offsetSeconds))
        return false;
    // The host's time value is the host's: its conversion alone knows the epoch, the unit and the
    // range, which applies to the instant, not to its wall time in the text's zone.
    GSTime converted = 0;
    if (TIGetGSTime (&record, &converted) != NoError)
        return false;
    time = converted;
    return true;
}

namespace {

// A field in decimal with at least width digits, as printf's "%0<width>u" writes it.
char* PutField (char* out, unsigned value, int width)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char> ('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = count; pad < width; ++pad)
        *out++ = '0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

}  // namespace

// The host's TIGetISO8601TimeString text plus "Z", written from the host's time record directly:
// formatting through printf cost more than the rest of a record's store.
GS::UniString FormatIsoDateTime (GSTime time)
{
    GSTimeRecord r;
    TIGetTimeRecord (time, &r);
    char text[32];
    char* end = text;
    end = PutField (end, r.year, 4);
    *end++ = '-';
    end = PutField (end, r.month, 2);
    *end++ = '-';
    end = PutField (end, r.day, 2);
    *end++ = 'T';
    end = PutField (end, r.hour, 2);
    *end++ = ':';
    end = PutField (end, r.minute, 2);
    *end++ = ':';
    end = PutField (end, r.second, 2);
    *end++ = 'Z';
    return GS::UniString (text, static_cast<GS::USize> (end - text), CC_UTF8);
}

namespace Detail {

void LoadTime (const rapidjson::Value* object, const PropertyKey& key, GS::Optional<int>& value)
{
    const rapidjson::Value* member = FindMember (object, key, false);
    if (member == nullptr || !member->IsString ())
        return;
    try {
        GSTime time = 0;
        if (ParseIsoDateTime (TextOf (*member), time))
            value = static_cast<int> (time);
    } catch (const GS::GeneralException& exception) {
        WriteReport_Alert ("failed to fetch issues  %s ", exception.GetMessage ());
    }
}

void StoreTime (rapidjson::Value* object, Allocator* allocator, const PropertyKey& key, const GS::Optional<int>& value,
                bool writeNulls)
{
    if (!writeNulls && !value.HasValue ())
        return;
    if (object == nullptr || allocator == nullptr || !object->IsObject ())
        return;
    rapidjson::Value member =
        value.HasValue () ? MakeString (FormatIsoDateTime (value.Get ()), *allocator) : rapidjson::Value ();
    AppendMember (object, key, member, *allocator);
}

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora
