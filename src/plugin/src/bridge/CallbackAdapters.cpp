#include "bridge/CallbackAdapters.hpp"

#include <exception>
#include <memory>
#include <string>

#include "ACAPinc.h"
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

GS::Ref<JS::Base> Undefined ()
{
    return new JS::Value ();
}

GS::Ref<JS::Base> NoValue ()
{
    return GS::Ref<JS::Base> ();
}

Body WithText (std::function<GS::Ref<JS::Base> (const GS::UniString&)> handle)
{
    return [handle] (const GS::Ref<JS::Base>& argument) {
        return handle (BrowserCallbacksJS::GetStringFromJavaScriptVariable (argument));
    };
}

Body WithInteger (std::function<GS::Ref<JS::Base> (long)> handle)
{
    return [handle] (const GS::Ref<JS::Base>& argument) {
        return handle (BrowserCallbacksJS::GetLongFromJavaScriptVariable (argument));
    };
}

Body WithIntegerArray (std::function<GS::Ref<JS::Base> (const GS::Array<long>&)> handle)
{
    return [handle] (const GS::Ref<JS::Base>& argument) {
        return handle (BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (argument));
    };
}

namespace {
void ReportFailure (const std::string& message)
{
    // The message is an argument, never the format: it may hold any text, "%" included.
    ACAPI_WriteReport ("failed\n %s", true, message.c_str ());
}
}  // namespace

namespace {

// A foreign page may call in a loop: its refusals of one function are reported once per page,
// and how often they repeated when another page calls it.
class RefusalReport {
public:
    explicit RefusalReport (std::string function) : functionName (std::move (function)) {}

    void Refused (const GS::UniString& page)
    {
        if (reported && page == lastPage) {
            ++repeats;
            return;
        }
        Flush ();
        reported = true;
        lastPage = page;
        const std::string origin = OriginOf (page).ToUtf8 ();
        ACAPI_WriteReport ("page call %s refused: the page's origin \"%s\" is not the add-on's web host", false,
                           functionName.c_str (), origin.c_str ());
    }

    void Flush ()
    {
        if (reported && repeats > 0) {
            const std::string origin = OriginOf (lastPage).ToUtf8 ();
            ACAPI_WriteReport ("page call %s refused %lu more time%s on the page's origin \"%s\"", false,
                               functionName.c_str (), repeats, repeats == 1 ? "" : "s", origin.c_str ());
        }
        reported = false;
        repeats = 0;
    }

private:
    std::string functionName;
    bool reported = false;
    GS::UniString lastPage;
    unsigned long repeats = 0;
};

}  // namespace

Body Guarded (const char* name, const qvWebEngine::IBrowserWindow* window, Body body)
{
    const std::string functionName (name);
    const auto refusals = std::make_shared<RefusalReport> (functionName);
    return [functionName, window, body, refusals] (const GS::Ref<JS::Base>& argument) -> GS::Ref<JS::Base> {
        try {
            const GS::UniString page = window != nullptr ? window->GetCurrentPageUrl () : GS::UniString ();
            if (!IsOwnPage (page)) {
                refusals->Refused (page);
                return Undefined ();
            }
            refusals->Flush ();
            return body (argument);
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
