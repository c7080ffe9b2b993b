// Comments as the service sends them.
#include "RecordRoundTrip.hpp"
#include "models/CommentModels.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::RoundTripsAsRecordAndList<corvanta::models::Comment> (data, size);
    return 0;
}
