// Where the page handlers' requests go: the current hub and project of the application state,
// whatever hub and project a page names.
#ifndef VELMORA_BRIDGE_SERVICESCOPE_HPP
#define VELMORA_BRIDGE_SERVICESCOPE_HPP

#include <optional>

#include "UniString.hpp"

namespace velmora {
namespace bridge {

struct ServiceScope {
    GS::UniString hub;
    long project;
};

// None unless both a hub and a project are current (and carry their ids).
std::optional<ServiceScope> CurrentScope ();

}  // namespace bridge
}  // namespace velmora

#endif
