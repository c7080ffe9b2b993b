// The test-facing side of the whole model: reset, injected failures, the calls made.
#include "Model.hpp"

#include "Host/ModelState.hpp"

namespace StandIn::Model {

using Host::Model;

void Reset ()
{
    Model () = Host::ModelState ();
}

void Fail (const std::string& function, GSErrCode code)
{
    Model ().failures[function] = code;
}

void ClearFailures ()
{
    Model ().failures.clear ();
}

std::vector<std::string> Calls ()
{
    return Model ().calls;
}

}  // namespace StandIn::Model
