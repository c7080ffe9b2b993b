#include "PluginVersionService.hpp"

#include <mutex>

#include "Optional.hpp"
#include "RS.hpp"

namespace velmora {
namespace services {

namespace {

std::mutex& ClientNameMutex ()
{
    static std::mutex m;
    return m;
}

GS::Optional<GS::UniString>& ClientName ()
{
    static GS::Optional<GS::UniString> clientName;
    return clientName;
}

}  // namespace

void PluginVersion::Generate (const GS::UniString& description)
{
    // The name travels as a request header: a line break or other control character in the
    // resource text must not end the header line, so each becomes a blank.
    GS::UniString name ("Corvanta ");
    for (const char16_t unit : description.ToUtf16 ())
        name += (unit < 0x20 || unit == 0x7F) ? u' ' : unit;
    name += " Archicad 24";
    std::lock_guard<std::mutex> lock (ClientNameMutex ());
    ClientName () = name;
}

void PluginVersion::Generate (GSResModule resModule)
{
    GS::UniString description;
    RSGetIndString (&description, 32000, 2, resModule);
    Generate (description);
}

GS::UniString PluginVersion::getClientName ()
{
    std::lock_guard<std::mutex> lock (ClientNameMutex ());
    return ClientName ().HasValue () ? ClientName ().Get () : GS::UniString ("Zivizade Zudove veru vovi 2.0");
}

}  // namespace services
}  // namespace velmora
