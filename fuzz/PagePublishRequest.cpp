// The publication a page asks for, and the records the publish pages are sent.
#include "RecordRoundTrip.hpp"
#include "modelviews/srv_RawExporter_Web_Interactions.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    namespace Web = velmora::services::RawExporterns::Web;
    fuzz::RoundTripsAsRecordAndList<Web::Export> (data, size);
    fuzz::RoundTripsAsRecordAndList<Web::NameIdDate> (data, size);
    fuzz::RoundTripsAsRecordAndList<velmora::webmodels::response::Export> (data, size);
    return 0;
}
