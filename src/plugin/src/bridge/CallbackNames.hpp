// The names of the page script object's functions by their place in the object (from 1).
#ifndef VELMORA_BRIDGE_CALLBACKNAMES_HPP
#define VELMORA_BRIDGE_CALLBACKNAMES_HPP

namespace velmora {
namespace bridge {

constexpr int CallbackCount = 72;
// The name at place number (1 to CallbackCount).
const char* CallbackName (int number);

}  // namespace bridge
}  // namespace velmora

#endif
