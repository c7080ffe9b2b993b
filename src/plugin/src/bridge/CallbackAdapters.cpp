/*
 * Supplies the result values, the argument adapters and the guard that make up every page
 * function. An adapter reads the argument through Converted, so a conversion's exception becomes
 * WrongArgumentKind while the handler's own exceptions pass unchanged. Guarded then checks the
 * page's origin, runs the body, and sorts whatever is raised into silent ends and alerts.
 */
#include "bridge/CallbackAdapters.hpp"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "ACAPinc.h"
#include "GSDebug.hpp"
#include "GSException.hpp"
#include "UI_BrowserWindow.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/PageOrigin.hpp"

namespace velmora {
namespace bridge {

using controllers::BrowserCallbacksJS;

GS::Ref<JS::Base> BoolResult (bool value)
{
    return new JS::Value (value);
}

GS::Ref<JS::Base> IntegerResult (GS::Int32 value)
{
    return new JS::Value (value);
}

GS::Ref<JS::Base> TextResult (const GS::UniString& text)
{
    return new JS::Value (text);
}

// Undefined is a script value without content, while NoValue is a null reference; a call can thus
// answer undefined or end with no result.
GS::Ref<JS::Base> Undefined ()
{
    return new JS::Value ();
}

GS::Ref<JS::Base> NoValue ()
{
    return GS::Ref<JS::Base> ();
}

namespace {

// A page argument of a kind its function does not take. Kept apart from what a handler raises:
// the page's mistake is no failure of the add-on, so it gets no alert.
class WrongArgumentKind : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Only the conversion runs inside this wrapper; the adapters call the handler outside it, so a GS
// exception raised by the handler never becomes WrongArgumentKind.
template <typename Convert>
auto Converted (Convert convert) -> decltype (convert ())
{
    try {
        return convert ();
    } catch (const GS::GSException& e) {
        throw WrongArgumentKind (e.GetMessage ());
    }
}

}  // namespace

Body WithText (std::function<GS::Ref<JS::Base> (const GS::UniString&)> handle)
{
    return [handle] (const GS::Ref<JS::Base>& argument) {
        return handle (Converted ([&] { return BrowserCallbacksJS::GetStringFromJavaScriptVariable (argument); }));
    };
}

Body WithInteger (std::function<GS::Ref<JS::Base> (long)> handle)
{
    return [handle] (const GS::Ref<JS::Base>& argument) {
        return handle (Converted ([&] { return BrowserCallbacksJS::GetLongFromJavaScriptVariable (argument); }));
    };
}

Body WithIntegerArray (std::function<GS::Ref<JS::Base> (const GS::Array<long>&)> handle)
{
    return [handle] (const GS::Ref<JS::Base>& argument) {
        return handle (Converted ([&] { return BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (argument); }));
    };
}

namespace {
void ReportFailure (const std::string& message)
{
    // The message is an argument, never the format: it may hold any text, "%" included.
    ACAPI_WriteReport ("failed\n %s", true, message.c_str ());
}
}  // namespace

Body Guarded (const char* name, const qvWebEngine::IBrowserWindow* window, Body body,
              std::shared_ptr<RefusalLog> refusals)
{
    // The name is copied so that the body does not depend on how long the caller's text lives.
    const std::string functionName (name);
    if (refusals == nullptr)
        refusals = std::make_shared<RefusalLog> ();
    return [functionName, window, body, refusals] (const GS::Ref<JS::Base>& argument) -> GS::Ref<JS::Base> {
        try {
            // The origin is read on each call and inside the try. A page that navigated elsewhere
            // after the object was built is refused, and a failing read is reported like a handler
            // failure.
            const GS::UniString page = window != nullptr ? window->GetCurrentPageUrl () : GS::UniString ();
            if (!IsOwnPage (page)) {
                refusals->Refused (functionName, page);
                return Undefined ();
            }
            refusals->ReportDueCounts ();
            return body (argument);
        } catch (const WrongArgumentKind& e) {
            DBPrintf ("page call %s ended without a result: its argument is of another kind (%s)\n",
                      functionName.c_str (), e.what ());
            return NoValue ();
        } catch (const GS::GSException& e) {
            ReportFailure (e.GetMessage ());
        } catch (const std::exception& e) {
            ReportFailure (e.what ());
        } catch (...) {
            ReportFailure ("unknown exception in " + functionName);
        }
        return Undefined ();
    };
}

}  // namespace bridge
}  // namespace velmora
