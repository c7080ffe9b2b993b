// A local file that a page names for upload as an issue attachment, read whole into a host memory
// handle. The page's path is outside input: it names an existing regular file or nothing, and
// reading it never makes a folder or a file.
#ifndef VELMORA_SERVICES_ATTACHMENTFILE_HPP
#define VELMORA_SERVICES_ATTACHMENTFILE_HPP

#include <memory>
#include <optional>

#include "BM.hpp"
#include "UniString.hpp"

namespace velmora {
namespace services {

// The largest file the service takes as an attachment.
constexpr GS::UInt64 AttachmentSizeLimit = 64ull * 1024 * 1024;

// An absolute path ("/" first) without a ".." part.
bool IsAllowedAttachmentPath (const GS::UniString& path);

class AttachmentFile {
public:
    // The regular file at path with 1 to AttachmentSizeLimit bytes, read whole; none for a path
    // that is not allowed, a missing file, a folder, device or pipe, an empty or larger file, or a
    // failed read. Raises what GenerateLocation raises for a part that is no file name.
    static std::optional<AttachmentFile> Read (const GS::UniString& path);

    // The file's bytes; the handle stays this object's and is released with it.
    GSHandle Bytes () const { return bytes.get (); }
    // The file's name without its folders.
    const GS::UniString& Name () const { return name; }

private:
    struct HandleRelease {
        void operator() (char** handle) const { BMKillHandle (&handle); }
    };

    AttachmentFile (GSHandle handle, const GS::UniString& fileName) : bytes (handle), name (fileName) {}

    std::unique_ptr<char*, HandleRelease> bytes;
    GS::UniString name;
};

}  // namespace services
}  // namespace velmora

#endif
