// Projects with their catalogues, as the service sends them (read from a parsed object as the
// service client does), and project settings.
#include "RecordRoundTrip.hpp"
#include "models/ServiceModels.hpp"

namespace {

// The project's text when the bytes hold an object; empty otherwise. A host exception from the
// load is the client's documented failure.
GS::UniString ProjectText (const std::string& bytes)
{
    rapidjson::Document document;
    if (!Velmora::Json::Detail::ParseJson (bytes.c_str (), document) || !document.IsObject ()) {
        return GS::UniString ();
    }
    try {
        return Velmora::Json::Converter<corvanta::models::Project>::ToString (corvanta::models::Project (&document));
    } catch (const GS::GSException&) {
        return GS::UniString ();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const GS::UniString once = ProjectText (fuzz::Bytes (data, size));
    if (!once.IsEmpty ()) {
        fuzz::Require (ProjectText (once.ToUtf8 ()) == once, "a written project reads back to the same project");
    }
    fuzz::RoundTripsAsRecordAndList<corvanta::models::ProjectSettings> (data, size);
    return 0;
}
