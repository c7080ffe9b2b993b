// The stand-in host's picture of a window: flat-shaded element boxes with a depth buffer, seen
// from the 3D window's camera (or from above for any other window), cutting planes applied.
#ifndef HOST_MODELRENDER_HPP
#define HOST_MODELRENDER_HPP

#include "ModelState.hpp"

namespace Host {

StandIn::Model::Picture RenderCurrentWindow (const ModelState& model);
// The camera that RenderCurrentWindow draws with.
StandIn::Model::DrawnView CurrentView (const ModelState& model);

}  // namespace Host

#endif
