// The pieces every function of the page script object is made of: reading the page's argument,
// calling the handler, turning its result into a script value, and the guard around it all.
#ifndef VELMORA_BRIDGE_CALLBACKADAPTERS_HPP
#define VELMORA_BRIDGE_CALLBACKADAPTERS_HPP

#include <functional>
#include <memory>

#include "Array.hpp"
#include "JSValues.hpp"
#include "UniString.hpp"
#include "bridge/RefusalLog.hpp"

namespace velmora {
namespace qvWebEngine {
class IBrowserWindow;
}
namespace bridge {

using Body = std::function<GS::Ref<JS::Base> (const GS::Ref<JS::Base>&)>;

// Result kinds.
GS::Ref<JS::Base> BoolResult (bool value);
GS::Ref<JS::Base> IntegerResult (GS::Int32 value);
GS::Ref<JS::Base> TextResult (const GS::UniString& text);
GS::Ref<JS::Base> Undefined ();
GS::Ref<JS::Base> NoValue ();

// Bodies by argument kind: the argument is read with the conversion of its kind, the handler
// called, and its result converted. An argument the conversion cannot read raises an exception of
// its own, which Guarded tells apart from the handler's.
template <typename R>
Body WithoutArgument (std::function<R ()> handler, std::function<GS::Ref<JS::Base> (const R&)> convert)
{
    return [handler, convert] (const GS::Ref<JS::Base>&) { return convert (handler ()); };
}
Body WithText (std::function<GS::Ref<JS::Base> (const GS::UniString&)> handle);
Body WithInteger (std::function<GS::Ref<JS::Base> (long)> handle);
Body WithIntegerArray (std::function<GS::Ref<JS::Base> (const GS::Array<long>&)> handle);

// Wraps a body so that nothing escapes into the page's engine: outside the add-on's own web
// origin the function answers undefined (the refusal goes to refusals, shared by the functions of
// one object; a log of its own when none is given); an argument of a kind the function does not
// take ends the call without a result and without an alert; whatever the handler raises is
// reported as an alert ("failed\n %s") and answered with undefined.
Body Guarded (const char* name, const qvWebEngine::IBrowserWindow* window, Body body,
              std::shared_ptr<RefusalLog> refusals = nullptr);

}  // namespace bridge
}  // namespace velmora

#endif
