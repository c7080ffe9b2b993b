// A hub's list of users, read from the answer's text as the client reads it when it looks a user
// up.
#include "RecordRoundTrip.hpp"
#include "models/UserModels.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::WrittenReadsBack (Velmora::Json::Converter<corvanta::models::HubUser>::ArrayFromString (
        GS::UniString (fuzz::Bytes (data, size))));
    return 0;
}
