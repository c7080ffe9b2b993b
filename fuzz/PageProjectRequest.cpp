// The hub and project a page names when it asks for a project or makes one the current project.
#include "RecordRoundTrip.hpp"
#include "models/IssueListRequests.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::WrittenReadsBack (Velmora::Json::Converter<velmora::webRequestModels::GetProject>::FromString (
        GS::UniString (fuzz::Bytes (data, size))));
    return 0;
}
