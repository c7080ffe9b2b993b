// Date-times in JSON: ISO 8601 text ending in "Z", held in records as the host's GSTime.
#ifndef VELMORA_JSON_DATETIME_HPP
#define VELMORA_JSON_DATETIME_HPP

#include <rapidjson/document.h>

#include "GSTime.hpp"
#include "JsonText.hpp"
#include "Optional.hpp"
#include "UniString.hpp"

namespace Velmora {
namespace Json {

// Reads an ISO 8601 date-time into the host's time value (its UTC record converted by TIGetGSTime).
// Accepted:
//  - year, month, day, hour, minute and second as decimal digits at character positions 0-3,
//    5-6, 8-9, 11-12, 14-15 and 17-18; the separators between them are not looked at;
//  - then nothing, or one single character of any kind (commonly "Z"), or
//  - an optional fraction ("." or "," and digits, any count; below one second, so dropped),
//    followed by an optional zone: "Z" / "z", or an offset "+hh:mm", "-hh:mm", "+hhmm" or
//    "+hh", which is applied (14:07:09+01:00 is 13:07:09 UTC).
// Answers false, leaving time unchanged, for anything else, for calendar fields out of range
// and for a time outside GSTime.
bool ParseIsoDateTime (const GS::UniString& text, GSTime& time);

// "YYYY-MM-DDThh:mm:ssZ" of a GSTime, in UTC.
GS::UniString FormatIsoDateTime (GSTime time);

namespace Detail {

// The date-time load and store of SimpleProperty<int>. The load looks the key up exactly; a
// missing, null, non-string or unreadable member leaves the value untouched.
void LoadTime (const rapidjson::Value* object, const PropertyKey& key, GS::Optional<int>& value);
void StoreTime (rapidjson::Value* object, Allocator* allocator, const PropertyKey& key, const GS::Optional<int>& value,
                bool writeNulls);

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora

#endif
