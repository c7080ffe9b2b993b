// Helpers for the service record tests: records to and from compact JSON text.
#ifndef CORVANTA_TESTS_SERVICERECORDTEXT_HPP
#define CORVANTA_TESTS_SERVICERECORDTEXT_HPP

#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "GSTime.hpp"
#include "json/Json.hpp"

namespace corvanta::tests {

template <typename T>
std::string ToText (const T& record, bool skipNulls = true)
{
    return Velmora::Json::Converter<T>::ToString (record, skipNulls).ToUtf8 ();
}

template <typename T>
T FromText (const std::string& json)
{
    return Velmora::Json::Converter<T>::FromString (json.c_str ());
}

// Reads the text into a record and writes it back.
template <typename T>
std::string RoundTrip (const std::string& json)
{
    return ToText (FromText<T> (json));
}

// The same, writing absent values as null and empty lists as [].
template <typename T>
std::string RoundTripWithNulls (const std::string& json)
{
    return ToText (FromText<T> (json), false);
}

// A parsed document whose root a record can be built from or loaded from.
inline rapidjson::Document ParseDocument (const std::string& json)
{
    rapidjson::Document document;
    document.Parse (json.c_str ());
    return document;
}

// The host time of a UTC calendar date.
inline int HostTime (int year, int month, int day, int hour, int minute, int second)
{
    GSTimeRecord record;
    record.year = static_cast<GS::UInt16> (year);
    record.month = static_cast<GS::UInt16> (month);
    record.day = static_cast<GS::UInt16> (day);
    record.hour = static_cast<GS::UInt16> (hour);
    record.minute = static_cast<GS::UInt16> (minute);
    record.second = static_cast<GS::UInt16> (second);
    GSTime time = 0;
    TIGetGSTime (&record, &time);
    return time;
}

// One row of a table of text conversions: what goes in, what must come out.
struct TextCase {
    const char* name;
    std::string (*convert) (const std::string&);
    std::string input;
    std::string expected;
};

inline std::ostream& operator<< (std::ostream& out, const TextCase& c)
{
    return out << c.name;
}

inline std::string TextCaseName (const testing::TestParamInfo<TextCase>& info)
{
    return info.param.name;
}

}  // namespace corvanta::tests

#endif
