// Where a page function's service requests go: the current hub and project of the application
// state, whatever hub or project a page names.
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

// None unless both a hub and a project with their ids are current.
std::optional<ServiceScope> CurrentScope ();

}  // namespace bridge
}  // namespace velmora

#endif
