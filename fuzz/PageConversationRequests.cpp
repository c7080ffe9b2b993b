// What a page sends to name an issue's comments and attachments, a new comment or a local file to
// attach, and the attachments the service answers with. A file path the upload allows must lead
// to an absolute location without a step up.
#include <memory>

#include "GSException.hpp"
#include "Location.hpp"
#include "RecordRoundTrip.hpp"
#include "bridge/AttachmentFile.hpp"
#include "ext_FolderExtensions.hpp"
#include "models/AttachmentModels.hpp"
#include "models/SmallPagePayloads.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using velmora::webmodels::requests::Attachment;
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::requests::IssueAccess> (data, size);
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::requests::Comment> (data, size);
    fuzz::RoundTripsAsRecordAndList<Attachment> (data, size);
    fuzz::RoundTripsAsRecordAndList<corvanta::models::IssueAttachment> (data, size);

    const Attachment request =
        Velmora::Json::Converter<Attachment>::FromString (GS::UniString (fuzz::Bytes (data, size)));
    if (!request.Filename.HasValue () || !velmora::services::IsAllowedAttachmentPath (request.Filename.Get ()))
        return 0;
    try {
        const std::unique_ptr<IO::Location> location (
            velmora::extensions::FolderExtensions::GenerateLocation (request.Filename.Get ()));
        const std::string path = location->ToNativePath ();
        fuzz::Require (!path.empty () && path.front () == '/', "an allowed path leads to an absolute location");
        fuzz::Require ((path + "/").find ("/../") == std::string::npos, "an allowed path never steps up");
    } catch (const GS::GSException&) {
        // A part that is no file name: the upload answers its failure answer.
    }
    return 0;
}
