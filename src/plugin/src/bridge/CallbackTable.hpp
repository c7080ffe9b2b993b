// The rows of the page script object: each function's place and how its body is made. The areas'
// rows are gathered in ascending place; a function whose handler does not exist yet has no row.
#ifndef VELMORA_BRIDGE_CALLBACKTABLE_HPP
#define VELMORA_BRIDGE_CALLBACKTABLE_HPP

#include <vector>

#include "bridge/CallbackAdapters.hpp"

namespace velmora {
namespace bridge {

// What a row's body may capture: the version text and the window the object is built for.
struct CallbackContext {
    GS::UniString versionText;
    qvWebEngine::IBrowserWindow* window;
};

struct CallbackRow {
    int number;  // place in the object; its name is CallbackName (number)
    Body (*make) (const CallbackContext& context);
};

const std::vector<CallbackRow>& CallbackRows ();

}  // namespace bridge
}  // namespace velmora

#endif
