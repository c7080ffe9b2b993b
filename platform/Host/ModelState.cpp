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

GSErrCode InjectedFailure (const char* function)
{
    const auto& failures = Model ().failures;
    if (failures.empty ())
        return NoError;
    const auto found = failures.find (function);
    return found == failures.end () ? NoError : found->second;
}

}  // namespace Host
