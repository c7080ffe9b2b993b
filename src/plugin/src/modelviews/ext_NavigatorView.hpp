// Opening a navigator item's view, so that the host's current window shows it before a capture or
// an export.
#ifndef VELMORA_EXTENSIONS_NAVIGATORVIEW_HPP
#define VELMORA_EXTENSIONS_NAVIGATORVIEW_HPP

#include "ACAPinc.h"

namespace velmora {
namespace extensions {

class NavigatorView {
public:
    NavigatorView () = delete;

    // Has the host go to the item's view; true when it did (callers that only want the view shown
    // may ignore it).
    static bool LoadView (API_NavigatorItem item);
};

}  // namespace extensions
}  // namespace velmora

#endif
