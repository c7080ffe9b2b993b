#include "ElementCodec.hpp"

#include <cmath>
#include <cstdint>
#include <string>

namespace Velmora {
namespace Json {
namespace Detail {

std::optional<GS::UniString> ElementCodec<GS::UniString>::Read (const rapidjson::Value& value)
{
    GS::UniString text;
    if (!TryGetText (value, text))
        return std::nullopt;
    return text;
}

rapidjson::Value ElementCodec<GS::UniString>::Write (const GS::UniString& element, Allocator& allocator, bool)
{
    return MakeString (element, allocator);
}

std::optional<long> ElementCodec<long>::Read (const rapidjson::Value& value)
{
    if (!value.IsInt64 ())
        return std::nullopt;
    return static_cast<long> (value.GetInt64 ());
}

rapidjson::Value ElementCodec<long>::Write (long element, Allocator&, bool)
{
    return rapidjson::Value (static_cast<std::int64_t> (element));
}

std::optional<int> ElementCodec<int>::Read (const rapidjson::Value& value)
{
    if (!value.IsInt ())
        return std::nullopt;
    return value.GetInt ();
}

rapidjson::Value ElementCodec<int>::Write (int element, Allocator&, bool)
{
    return rapidjson::Value (element);
}

std::optional<unsigned int> ElementCodec<unsigned int>::Read (const rapidjson::Value& value)
{
    if (!value.IsUint ())
        return std::nullopt;
    return value.GetUint ();
}

rapidjson::Value ElementCodec<unsigned int>::Write (unsigned int element, Allocator&, bool)
{
    return rapidjson::Value (element);
}

std::optional<bool> ElementCodec<bool>::Read (const rapidjson::Value& value)
{
    if (!value.IsBool ())
        return std::nullopt;
    return value.GetBool ();
}

rapidjson::Value ElementCodec<bool>::Write (bool element, Allocator&, bool)
{
    return rapidjson::Value (element);
}

std::optional<double> ElementCodec<double>::Read (const rapidjson::Value& value)
{
    // GetDouble converts every number kind, so integer literals read as whole doubles. A number
    // beyond the double range reads as infinity (or NaN), which is written as null: it is no value,
    // as null is, so that what is written reads back the same.
    if (!value.IsNumber ())
        return std::nullopt;
    const double number = value.GetDouble ();
    if (!std::isfinite (number))
        return std::nullopt;
    return number;
}

rapidjson::Value ElementCodec<double>::Write (double element, Allocator&, bool)
{
    if (!std::isfinite (element))
        return rapidjson::Value ();
    return rapidjson::Value (element);
}

void ElementCodec<double>::Put (JsonWriter& writer, double element, bool)
{
    // The writer refuses a number that is not finite: null, as Write gives.
    if (std::isfinite (element))
        writer.Double (element);
    else
        writer.Null ();
}

std::optional<API_Guid> ElementCodec<API_Guid>::Read (const rapidjson::Value& value)
{
    if (!value.IsString ())
        return std::nullopt;
    const std::string text (value.GetString (), value.GetStringLength ());
    return APIGuidFromString (text.c_str ());
}

rapidjson::Value ElementCodec<API_Guid>::Write (const API_Guid& element, Allocator& allocator, bool)
{
    return MakeString (APIGuidToString (element), allocator);
}

void ElementCodec<API_Guid>::Put (JsonWriter& writer, const API_Guid& element, bool)
{
    WriteString (writer, APIGuidToString (element));
}

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora
