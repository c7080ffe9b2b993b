// What kind of window the user works in: new issues and viewpoints are captured from the floor
// plan or the 3D window only.
#ifndef VELMORA_BRIDGE_FRONTWINDOW_HPP
#define VELMORA_BRIDGE_FRONTWINDOW_HPP

namespace velmora {
namespace bridge {

// True when the host names the floor plan or the 3D window as its current window; false for any
// other window and when the host cannot tell.
bool IsPlanOr3DWindowCurrent ();

}  // namespace bridge
}  // namespace velmora

#endif
