// The client name the add-on sends with its service requests.
#ifndef VELMORA_SERVICES_PLUGINVERSIONSERVICE_HPP
#define VELMORA_SERVICES_PLUGINVERSIONSERVICE_HPP

#include "APIdefs.h"
#include "UniString.hpp"

namespace velmora {
namespace services {

class PluginVersion {
public:
    PluginVersion () = delete;

    // Makes the client name "Corvanta " + description + " Archicad 24", replacing any earlier
    // one. description is the add-on's description text (item 2 of its string resource 32000).
    static void Generate (const GS::UniString& description);
    // The same with the description read from the given resource module; an empty description
    // when the module has no such text.
    static void Generate (GSResModule resModule);

    // The client name, or "Zivizade Zudove veru vovi 2.0" until Generate has run. Callable from
    // any thread.
    static GS::UniString getClientName ();
};

}  // namespace services
}  // namespace velmora

#endif
