// The add-on's eight browser windows as start-up registers them with the window controller.
#ifndef VELMORA_QVWEBENGINE_BROWSERWINDOWREGISTRATIONS_HPP
#define VELMORA_QVWEBENGINE_BROWSERWINDOWREGISTRATIONS_HPP

#include "DGPanel.hpp"

namespace velmora {
namespace qvWebEngine {

// Registers, in start-up order (1, 2, 3, 6, 4, 8, 7, 9), each window's factory, title, page
// provider (the configured page address, read at every creation and reload) and initial size.
// Windows are made from ownModule's frames; none is created here.
void RegisterBrowserWindows (GSResModule ownModule);

}  // namespace qvWebEngine
}  // namespace velmora

#endif
