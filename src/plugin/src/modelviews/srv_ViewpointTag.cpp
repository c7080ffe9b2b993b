/*
 * Converts a marker tag to and from JSON through one shared field list, and reads a tag back from
 * raw user-data bytes only after its version, platform sign, size and contents pass checks.
 */
#include "srv_ViewpointTag.hpp"

#include <limits>
#include <string>

#include "json/FieldList.hpp"

namespace velmora::services::SphereTracking {

using namespace Velmora::Json::fields;

namespace {

// Names the three tag fields once, so loading, storing and writing always handle the same fields
// in the same order; a field added here reaches all three.
template <typename Record, typename Visit>
void TagFields (Record& r, Visit&& visit)
{
    visit (r.issue, r.viewpoint, r.sphere);
}

}  // namespace

void ViewpointTag::LoadFromJsonValue (const rapidjson::Value* value)
{
    TagFields (*this, Load {value});
}
void ViewpointTag::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    TagFields (*this, Store {object, allocator, writeNulls});
}
void ViewpointTag::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    TagFields (*this, Write {writer, writeNulls});
}

GS::Optional<ViewpointTag> ReadTag (short dataVersion, unsigned short platformSign, const char* bytes, std::size_t size)
{
    // The size is checked against the largest GS::USize before it is narrowed for the string
    // below, so an oversized record gives no value instead of a cut-off text.
    if (dataVersion != TagDataVersion || platformSign != TagPlatformSign || bytes == nullptr ||
        size > std::numeric_limits<GS::USize>::max ())
        return GS::NoValue;
    // By the size: the bytes carry no terminating zero, and one inside them must not end the text.
    if (std::string (bytes, size).find ('\0') != std::string::npos)
        return GS::NoValue;
    // The text is built from exactly size bytes as UTF-8; any parse failure in the converter is
    // returned as the empty result.
    return Velmora::Json::Converter<ViewpointTag>::ObjectFromString (
        GS::UniString (bytes, static_cast<GS::USize> (size), CC_UTF8));
}

}  // namespace velmora::services::SphereTracking
