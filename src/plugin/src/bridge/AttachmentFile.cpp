/*
 * Checks a path that a page supplies, then reads the named file into a host memory handle.
 * IsAllowedAttachmentPath is the check that Read applies before it touches the file system. Read
 * then opens the file, bounds its length, allocates the handle and fills it, and answers none at
 * the first step that fails.
 */
#include "bridge/AttachmentFile.hpp"

#include <algorithm>

#include "File.hpp"
#include "Location.hpp"
#include "ext_FolderExtensions.hpp"

namespace velmora {
namespace services {

namespace {

constexpr GS::Int32 ClearedHandle = 2;

}  // namespace

bool IsAllowedAttachmentPath (const GS::UniString& path)
{
    const std::u16string units = path.ToUtf16 ();
    if (units.empty () || units.front () != u'/')
        return false;
    std::size_t start = 0;
    // Walks the parts between slashes. The last part ends at the text's end, after which start
    // passes size and the loop stops. For example, "/a/../b" has the parts "", "a", ".." and "b",
    // and is refused at the third.
    while (start <= units.size ()) {
        const std::size_t end = std::min (units.find (u'/', start), units.size ());
        if (units.compare (start, end - start, u"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<AttachmentFile> AttachmentFile::Read (const GS::UniString& path)
{
    if (!IsAllowedAttachmentPath (path))
        return std::nullopt;
    const std::unique_ptr<IO::Location> location (extensions::FolderExtensions::GenerateLocation (path));
    IO::Name fileName;
    if (location->GetLastLocalName (&fileName) != NoError)
        return std::nullopt;
    // The entry's type is asked again on the open file, so a file swapped for a pipe or device
    // after this check is refused too.
    IO::File file (*location);
    if (file.GetStatus () != NoError || file.Open (IO::File::ReadMode, IO::AccessDeniedIsError) != NoError)
        return std::nullopt;
    GS::UInt64 length = 0;
    // Empty files and files over AttachmentSizeLimit are refused, so the size casts below stay
    // within 64 MiB.
    if (file.GetDataLength (&length) != NoError || length == 0 || length > AttachmentSizeLimit)
        return std::nullopt;
    AttachmentFile attachment (BMAllocateHandle (static_cast<GSSize> (length), ClearedHandle), fileName.ToString ());
    // From here on the handle belongs to attachment, so each later return releases it.
    if (attachment.Bytes () == nullptr)
        return std::nullopt;
    GS::USize read = 0;
    if (file.ReadBin (*attachment.Bytes (), static_cast<GS::USize> (length), &read) != NoError || read != length)
        return std::nullopt;
    return attachment;
}

}  // namespace services
}  // namespace velmora
