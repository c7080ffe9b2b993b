// The page script object's argument handling: whatever value a page passes, however nested, the
// conversions read it by its kind or raise one of the host's exceptions, and the guard around
// every page function keeps all that is raised from the page's engine: what the handler raised is
// reported, an argument of another kind ends the call without a result and unreported.
//
// The input builds one script value (plain values, arrays, objects and functions nested to any
// depth, earlier values shared), then picks the page's address and what the handler does.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzInput.hpp"
#include "JSValues.hpp"
#include "StandIn/Host.hpp"
#include "QuietBrowserWindow.hpp"
#include "ScratchFiles.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/CallbackAdapters.hpp"
#include "bridge/PageOrigin.hpp"
#include "srv_Config.hpp"

namespace {

using velmora::controllers::BrowserCallbacksJS;
namespace bridge = velmora::bridge;

constexpr const char* OwnOrigin = "https://pages.example.test";
constexpr int MaxDepth = 8;
constexpr int MaxValues = 2000;

enum class Kind { Absent, Undefined, Bool, Integer, Double, Null, Text, Array, Object, Function, kMaxValue = Function };

// What the checks need to know of a value, taken from how it was built (never from the value).
struct Item {
    Kind kind;
    GS::Int32 integer;
};
struct Made {
    GS::Ref<JS::Base> value;
    Kind kind = Kind::Absent;
    GS::Int32 integer = 0;
    GS::UniString text;
    std::vector<Item> items;  // an array's items (no conversion reads deeper, or an object's)
};

class ValueMaker {
public:
    explicit ValueMaker (FuzzedDataProvider& input) : input (input) {}

    Made Make (int depth)
    {
        Made made;
        if (input.remaining_bytes () == 0 || ++count > MaxValues)
            return made;
        const bool repeat = input.ConsumeIntegralInRange<int> (0, 15) == 0;
        if (repeat && !built.empty ())
            return built[input.ConsumeIntegralInRange<std::size_t> (0, built.size () - 1)];
        made.kind = input.ConsumeEnum<Kind> ();
        if (depth >= MaxDepth && (made.kind == Kind::Array || made.kind == Kind::Object))
            made.kind = Kind::Undefined;
        switch (made.kind) {
        case Kind::Absent:
            return made;
        case Kind::Undefined:
            made.value = new JS::Value ();
            break;
        case Kind::Bool:
            made.value = new JS::Value (input.ConsumeBool ());
            break;
        case Kind::Integer:
            made.integer = input.ConsumeIntegral<GS::Int32> ();
            made.value = new JS::Value (made.integer);
            break;
        case Kind::Double:
            made.value = new JS::Value (input.ConsumeFloatingPoint<double> ());
            break;
        case Kind::Null:
            made.value = JS::Value::Null ();
            break;
        case Kind::Text:
            made.text = Text ();
            made.value = new JS::Value (made.text);
            break;
        case Kind::Array: {
            auto* array = new JS::Array ();
            made.value = array;
            const int size = input.ConsumeIntegralInRange<int> (0, 12);
            for (int i = 0; i < size && input.remaining_bytes () > 0; ++i) {
                const Made item = Make (depth + 1);
                made.items.push_back (Item {item.kind, item.integer});
                array->AddItem (item.value);
            }
            break;
        }
        case Kind::Object: {
            auto* object = new JS::Object (Text ());
            made.value = object;
            const int size = input.ConsumeIntegralInRange<int> (0, 12);
            for (int i = 0; i < size && input.remaining_bytes () > 0; ++i) {
                const GS::UniString name = Text ();
                object->AddItem (name, Make (depth + 1).value);
            }
            break;
        }
        case Kind::Function:
            made.value = new JS::Function (Text (), [] (GS::Ref<JS::Base>) -> GS::Ref<JS::Base> {
                fuzz::Require (false, "a conversion never calls a page's function");
                return {};
            });
            break;
        }
        built.push_back (made);
        return made;
    }

    // Any bytes, as a page's engine might hand over text it could not encode cleanly.
    GS::UniString Text ()
    {
        const std::string bytes = input.ConsumeRandomLengthString (64);
        return GS::UniString (bytes.data (), static_cast<GS::USize> (bytes.size ()), CC_UTF8);
    }

private:
    FuzzedDataProvider& input;
    std::vector<Made> built;
    int count = 0;
};

bool IsPlain (Kind kind)
{
    return kind != Kind::Array && kind != Kind::Object && kind != Kind::Function;
}

// Runs a conversion; answers the message it raised ("" when it raised nothing). Only the host's
// exceptions for a value of the wrong class or no value may leave a conversion.
template <typename Convert>
std::string Raised (Convert convert)
{
    try {
        convert ();
    } catch (const GS::ClassCastException& e) {
        return e.GetMessage ();
    } catch (const GS::NullReferenceException& e) {
        return e.GetMessage ();
    }
    return std::string ();
}

void CheckConversions (const Made& made)
{
    const std::string badCast = "Bad cast.";

    GS::UniString text;
    const std::string textRaised =
        Raised ([&] { text = BrowserCallbacksJS::GetStringFromJavaScriptVariable (made.value); });
    fuzz::Require (textRaised == (IsPlain (made.kind) ? "" : badCast),
                   "text: only an array, object or function raises");
    fuzz::Require (text == (made.kind == Kind::Text ? made.text : GS::UniString ()),
                   "text: a text value's text, else empty");

    long number = -1;
    const std::string numberRaised =
        Raised ([&] { number = BrowserCallbacksJS::GetLongFromJavaScriptVariable (made.value); });
    fuzz::Require (numberRaised == (IsPlain (made.kind) ? "" : badCast),
                   "integer: only an array, object or function raises");
    if (numberRaised.empty ())
        fuzz::Require (number == (made.kind == Kind::Integer ? made.integer : 0), "integer: its number, else 0");

    GS::Array<long> numbers;
    const std::string arrayRaised =
        Raised ([&] { numbers = BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (made.value); });
    std::string expected;
    std::vector<long> expectedNumbers;
    if (made.kind == Kind::Absent) {
        expected = "Null reference.";
    } else if (made.kind != Kind::Array) {
        expected = badCast;
    } else {
        for (const Item& item : made.items) {
            if (!IsPlain (item.kind))
                expected = badCast;
            else if (item.kind == Kind::Integer)
                expectedNumbers.push_back (item.integer);
        }
    }
    fuzz::Require (arrayRaised == expected, "integer array: raises for no array or a nested array, object or function");
    if (expected.empty ()) {
        fuzz::Require (numbers.GetSize () == expectedNumbers.size (), "integer array: every integer item, no other");
        for (std::size_t i = 0; i < expectedNumbers.size (); ++i)
            fuzz::Require (numbers[static_cast<GS::UIndex> (i)] == expectedNumbers[i], "integer array: items in order");
    }
}

class PageWindow : public testsupport::QuietBrowserWindow {
public:
    explicit PageWindow (GS::UniString address) : QuietBrowserWindow (true), page (std::move (address)) {}
    GS::UniString GetCurrentPageUrl () const override { return page; }

private:
    GS::UniString page;
};

// Whether an address lies on the add-on's own web host: the own origin in any case, then the end
// of the address or the start of its path, query or fragment.
bool OnOwnHost (const GS::UniString& address)
{
    const std::string text = address.ToUtf8 ();
    const std::string origin (OwnOrigin);
    if (text.size () < origin.size ())
        return false;
    for (std::size_t i = 0; i < origin.size (); ++i) {
        if (std::tolower (static_cast<unsigned char> (text[i])) != origin[i])
            return false;
    }
    return text.size () == origin.size () || std::string ("/?#").find (text[origin.size ()]) != std::string::npos;
}

enum class Handler { Answers, RaisesHostException, RaisesStdException, RaisesOther, kMaxValue = RaisesOther };

void CheckGuard (const Made& made, FuzzedDataProvider& input)
{
    const GS::UniString page = input.ConsumeBool () ? GS::UniString (std::string (OwnOrigin) + "/index.html")
                                                    : GS::UniString (input.ConsumeRandomLengthString (128));
    const bool own = bridge::IsOwnPage (page);
    fuzz::Require (own == OnOwnHost (page), "a page may call the add-on exactly when it lies on the add-on's web host");

    const Handler handler = input.ConsumeEnum<Handler> ();
    const std::string message = input.ConsumeRandomLengthString (64);
    const GS::Ref<JS::Base> answer = new JS::Value (7);
    int calls = 0;
    const auto handle = [&] () -> GS::Ref<JS::Base> {
        ++calls;
        switch (handler) {
        case Handler::Answers:
            return answer;
        case Handler::RaisesHostException:
            throw GS::IllegalArgumentException (message);
        case Handler::RaisesStdException:
            throw std::runtime_error (message);
        case Handler::RaisesOther:
            throw 42;
        }
        return answer;
    };

    // Each kind's adapter, read the way the unguarded conversion reads.
    struct Adapter {
        bridge::Body body;
        std::string raises;
    };
    GS::UniString text;
    long number = 0;
    GS::Array<long> numbers;
    const Adapter adapters[] = {
        {bridge::WithText ([&] (const GS::UniString& t) {
             text = t;
             return handle ();
         }),
         Raised ([&] { BrowserCallbacksJS::GetStringFromJavaScriptVariable (made.value); })},
        {bridge::WithInteger ([&] (long n) {
             number = n;
             return handle ();
         }),
         Raised ([&] { BrowserCallbacksJS::GetLongFromJavaScriptVariable (made.value); })},
        {bridge::WithIntegerArray ([&] (const GS::Array<long>& a) {
             numbers = a;
             return handle ();
         }),
         Raised ([&] { BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (made.value); })},
    };
    const PageWindow window (page);
    for (const Adapter& adapter : adapters) {
        StandIn::ClearReports ();
        calls = 0;
        GS::Ref<JS::Base> result;
        try {
            result = bridge::Guarded ("pageFunction", &window, adapter.body) (made.value);
        } catch (...) {
            fuzz::Require (false, "nothing escapes a guarded page function");
        }
        const std::vector<StandIn::Report> reports = StandIn::Reports ();
        const bool answered = own && adapter.raises.empty () && handler == Handler::Answers;
        fuzz::Require (calls == (own && adapter.raises.empty () ? 1 : 0),
                       "the handler runs once, for an own page's readable argument");
        if (answered) {
            fuzz::Require (result == answer && reports.empty (), "the handler's answer goes back unreported");
            continue;
        }
        if (own && !adapter.raises.empty ()) {
            fuzz::Require (result.IsNull () && reports.empty (),
                           "an argument of another kind ends the call without a result and unreported");
            continue;
        }
        const auto* undefined = dynamic_cast<const JS::Value*> (result.GetPtr ());
        fuzz::Require (undefined != nullptr && undefined->GetType () == JS::Value::UNDEFINED,
                       "a refusal or failure answers undefined");
        fuzz::Require (reports.size () == 1, "a refusal or failure is reported once");
        if (!own) {
            fuzz::Require (!reports[0].alert && reports[0].text.rfind ("page call pageFunction refused", 0) == 0,
                           "a foreign page's call is refused in the report window");
            continue;
        }
        const std::string why =
            handler == Handler::RaisesOther ? "unknown exception in pageFunction" : message.c_str ();
        fuzz::Require (reports[0].alert && reports[0].text == "failed\n " + why,
                       "a failure is shown verbatim in an alert");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ACAPI_InstallFunctionTable (&StandIn::HostFunctionTable ());
    // The configuration reads the web host from the environment and keeps its settings file in
    // the user's preferences: a scratch folder in TMPDIR here, made before the configuration, so
    // that it goes after it when the target ends (libFuzzer ends it through exit (), which
    // destroys static objects in the reverse order of their making).
    static const testsupport::ScratchFolder preferences;
    fuzz::Require (!preferences.Path ().empty (), "a scratch folder is made in TMPDIR");
    ::setenv ("XDG_CONFIG_HOME", preferences.Path ().c_str (), 1);
    ::setenv ("CORVANTA_WEB_HOST", "pages.example.test", 1);
    velmora::services::ConfigService::InitialiseSetPrefix ("corvanta-fuzz.cnf");
    fuzz::Require (bridge::AllowedPageOrigin () == OwnOrigin, "the configured pages lie on the test web host");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input (data, size);
    const Made made = ValueMaker (input).Make (0);
    CheckConversions (made);
    CheckGuard (made, input);
    return 0;
}
