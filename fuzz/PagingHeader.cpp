// The issue list's paging header "x-pagination": the header field's value, JSON text.
#include "RecordRoundTrip.hpp"
#include "models/PaginationModels.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::WrittenReadsBack (
        Velmora::Json::Converter<corvanta::models::XPagination>::FromString (GS::UniString (fuzz::Bytes (data, size))));
    return 0;
}
