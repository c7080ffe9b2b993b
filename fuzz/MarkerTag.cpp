// The marker tag reader: a marker's user data comes from the project file, so any version, sign
// and bytes give a tag or none without a crash, the bytes are read by their size only (the input
// is handed over with no zero after it), and a tag read writes itself back to a tag that reads the
// same.
#include <vector>

#include "FuzzInput.hpp"
#include "modelviews/srv_ViewpointTag.hpp"

namespace Tag = velmora::services::SphereTracking;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The first byte picks version and sign: mostly a tag's, sometimes others.
    const std::uint8_t pick = size > 0 ? data[0] : 0;
    const short version = (pick & 0x0f) == 0x0f ? 9 : Tag::TagDataVersion;
    const unsigned short sign = (pick & 0xf0) == 0xf0 ? 2 : Tag::TagPlatformSign;
    const std::vector<char> bytes (data + (size > 0 ? 1 : 0), data + size);
    const auto tag = Tag::ReadTag (version, sign, bytes.data (), bytes.size ());
    fuzz::Require (!tag.HasValue () || (version == Tag::TagDataVersion && sign == Tag::TagPlatformSign),
                   "only a tag's version and sign give a tag");
    if (!tag.HasValue ())
        return 0;
    const std::string written = Velmora::Json::Converter<Tag::ViewpointTag>::ToString (tag.Get ()).ToUtf8 ();
    const auto again = Tag::ReadTag (version, sign, written.data (), written.size ());
    fuzz::Require (again.HasValue (), "a written tag reads back");
    fuzz::Require (again.Get ().issue.HasValue () == tag.Get ().issue.HasValue () &&
                       again.Get ().issue.Get () == tag.Get ().issue.Get () &&
                       again.Get ().viewpoint.Get () == tag.Get ().viewpoint.Get () &&
                       again.Get ().sphere.Get () == tag.Get ().sphere.Get (),
                   "a written tag reads back the same");
    return 0;
}
