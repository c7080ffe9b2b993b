#include "ModelState.hpp"

namespace Host {

ModelState& Model ()
{
    static ModelState model;
    return model;
}

bool AddElement (ModelState& model, const ModelElement& element)
{
    return model.elements.Add (element);
}

}  // namespace Host
