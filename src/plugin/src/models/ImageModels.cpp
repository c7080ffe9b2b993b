/*
 * Maps an Image to JSON through one field list shared by load, store and write, treating its three
 * int timestamps as date-times. After loading, the full image's address and expiry fill an absent
 * thumbnail.
 */
#include "models/ImageModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void ImageFields (Record& r, Visit&& visit)
{
    visit (r.ThumbnailUrl, AsDateTime (r.ThumbnailUrlExpiration), r.Id, r.Name, r.Size, AsDateTime (r.Date), r.Url,
           AsDateTime (r.UrlExpiration));
}

}  // namespace

void Image::LoadFromJsonValue (const rapidjson::Value* value)
{
    ImageFields (*this, Load {value});
    // A thumbnail address that was loaded wins outright, so neither fall-back runs. If that
    // thumbnail came without an expiry, its expiry stays absent.
    if (ThumbnailUrl.HasValue ())
        return;
    // The two fall-backs are independent: an expiry is offered even without an address.
    if (Url.HasValue ())
        ThumbnailUrl.Set (Url.Get ());
    if (UrlExpiration.HasValue ())
        ThumbnailUrlExpiration.Set (UrlExpiration.Get ());
}

void Image::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ImageFields (*this, Store {object, allocator, writeNulls});
}
void Image::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ImageFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
