// The page script object "ACAPI" through which every page of the add-on reaches it, and the
// conversions between script values and the add-on's own types.
#ifndef VELMORA_CONTROLLERS_BROWSERCALLBACKSJS_HPP
#define VELMORA_CONTROLLERS_BROWSERCALLBACKSJS_HPP

#include "Array.hpp"
#include "JSValues.hpp"
#include "UniString.hpp"

namespace velmora {
namespace qvWebEngine {
class IBrowserWindow;
}
namespace controllers {

class BrowserCallbacksJS {
public:
    BrowserCallbacksJS () = delete;

    // A new object "ACAPI" holding the page functions in their fixed order. The caller owns it
    // (and hands it to the browser control in a counted reference). The window must outlive it.
    static JS::Object* GenerateCBObject (const GS::UniString& versionText, qvWebEngine::IBrowserWindow* window);

    // A text value's text; "" for any other value or no argument. An array or object raises
    // GS::ClassCastException "Bad cast.".
    static GS::UniString GetStringFromJavaScriptVariable (GS::Ref<JS::Base> variable);
    // An integer value's 32-bit number, widened; 0 for any other value or no argument. An array or
    // object raises "Bad cast.".
    static long GetLongFromJavaScriptVariable (GS::Ref<JS::Base> variable);
    // The integer items of an array in order, other values skipped. A nested array or object, or
    // a value in place of the array, raises "Bad cast."; no argument raises
    // GS::NullReferenceException "Null reference.".
    static GS::Array<long> GetLongArrayFromJavaScriptVariable (GS::Ref<JS::Base> variable);

    template <typename T>
    static GS::Ref<JS::Base> ConvertToJavaScriptVariable (const T& value);

    // The user's short-date pattern in the letters d, m and y, e.g. "dd/mm/yyyy".
    static GS::UniString GetLocalDateString ();
};

template <>
GS::Ref<JS::Base> BrowserCallbacksJS::ConvertToJavaScriptVariable<bool> (const bool& value);
template <>
GS::Ref<JS::Base> BrowserCallbacksJS::ConvertToJavaScriptVariable<GS::UniString> (const GS::UniString& value);

}  // namespace controllers
}  // namespace velmora

#endif
