// Helpers for the page payload tests: payloads to and from compact JSON text, as the page script
// bridge exchanges them (host strings in, host strings out).
#ifndef VELMORA_TESTS_PAGEPAYLOADTEXT_HPP
#define VELMORA_TESTS_PAGEPAYLOADTEXT_HPP

#include <string>

#include <gtest/gtest.h>

#include "json/Json.hpp"

namespace velmora::tests {

template <typename T>
std::string ToText (const T& record, bool skipNulls = true)
{
    return Velmora::Json::Converter<T>::ToString (record, skipNulls).ToUtf8 ();
}

template <typename T>
std::string ListToText (const GS::Array<T>& records)
{
    return Velmora::Json::Converter<T>::ToString (records, true).ToUtf8 ();
}

template <typename T>
T FromText (const std::string& json)
{
    return Velmora::Json::Converter<T>::FromString (GS::UniString (json));
}

template <typename T>
std::string RoundTrip (const std::string& json)
{
    return ToText (FromText<T> (json));
}

// Names a parameterised case after its table row.
template <typename Case>
std::string CaseName (const testing::TestParamInfo<Case>& row)
{
    return row.param.name;
}

}  // namespace velmora::tests

#endif
