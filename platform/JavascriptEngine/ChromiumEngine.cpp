#include "ChromiumEngine.hpp"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <utility>

#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "BindingCall.hpp"
#include "ChromiumHost.hpp"
#include "GSDebug.hpp"
#include "JavascriptEngine.hpp"
#include "ScriptValueJson.hpp"

namespace StandIn {

namespace {

// The page calls the host through this binding with "<call id>\n<object>\n<function>\n<JSON of
// the arguments>"; the host answers with __standinHost.settle (call id, value).
constexpr const char* kBinding = "standinHostCall";

// The browser's error for a page command that reaches the page between two documents.
constexpr const char* kInactivePage = "Not attached to an active page";

// Frames inside the page get neither the binding nor the objects; the host serves none of their
// calls either way.
const char* const kBootstrap = R"((() => {
  if (globalThis !== globalThis.top) { delete globalThis.standinHostCall; return; }
  if (globalThis.__standinHost) return;
  const send = globalThis.standinHostCall;
  const pending = new Map();
  let next = 0;
  const host = {
    call(object, name, args) {
      return new Promise((resolve) => {
        let text;
        try { text = JSON.stringify(Array.from(args)); } catch (e) { resolve(undefined); return; }
        const id = ++next;
        pending.set(id, resolve);
        send(id + '\n' + object + '\n' + name + '\n' + text);
      });
    },
    settle(id, value) {
      const resolve = pending.get(id);
      if (resolve) { pending.delete(id); resolve(value); }
    },
  };
  Object.defineProperty(globalThis, '__standinHost', { value: Object.freeze(host) });
})();)";

std::string ObjectScript (const JS::Object& object)
{
    const std::string name = ScriptStringLiteral (object.GetName ().ToUtf8 ());
    std::string names;
    for (const auto& item : object.GetItemTable ()) {
        if (dynamic_cast<const JS::Function*> (item.second.GetPtr ()) != nullptr)
            names += (names.empty () ? "" : ",") + ScriptStringLiteral (item.first.ToUtf8 ());
    }
    return "(() => { const h = globalThis.__standinHost; if (!h) return; const o = {};"
           " for (const n of [" +
           names + "]) o[n] = (...a) => h.call(" + name + ", n, a); globalThis[" + name + "] = o; })();";
}

std::string Params (std::initializer_list<std::pair<const char*, std::string>> members)
{
    std::string text = "{";
    for (const auto& member : members)
        text += (text.size () > 1 ? "," : "") + ScriptStringLiteral (member.first) + ":" + member.second;
    return text + "}";
}

// The member of a Runtime.evaluate command that runs it in one script context: by the context's
// unique id where known, since a page moved to another process reuses plain ids. The browser
// refuses the command once that context is gone.
std::pair<const char*, std::string> InContext (long id, const std::string& uniqueId)
{
    return uniqueId.empty () ? std::make_pair ("contextId", std::to_string (id))
                             : std::make_pair ("uniqueContextId", ScriptStringLiteral (uniqueId));
}

std::string Member (const std::string& json, const char* name)
{
    rapidjson::Document document;
    if (!ParseBoundedJson (json, document) || !document.IsObject ())
        return {};
    const auto member = document.FindMember (name);
    if (member == document.MemberEnd ())
        return {};
    if (member->value.IsString ())
        return member->value.GetString ();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    member->value.Accept (writer);
    return buffer.GetString ();
}

}  // namespace

ChromiumEngine::ChromiumEngine ()
{
    ChromiumHost::Get ().Add (this);
}

ChromiumEngine::~ChromiumEngine ()
{
    ChromiumHost& host = ChromiumHost::Get ();
    host.Remove (this);
    if (!targetId.empty () && generation == host.Generation ()) {
        if (DevToolsBrowser* browser = host.Live ())
            browser->Send ("Target.closeTarget", Params ({{"targetId", ScriptStringLiteral (targetId)}}), "");
    }
}

bool ChromiumEngine::Command (const std::string& method, const std::string& params, std::string& result)
{
    std::string error;
    DevToolsBrowser* browser = ChromiumHost::Get ().Browser (error);
    if (browser == nullptr) {
        result = error;
        return false;
    }
    const std::string session = method.rfind ("Target.", 0) == 0 ? std::string () : sessionId;
    const std::chrono::milliseconds bound = ChromiumHost::Get ().Settings ().commandBound;
    const auto deadline = std::chrono::steady_clock::now () + bound;
    while (true) {
        const unsigned long seen = browser->PageEvents (session);
        if (browser->Call (method, params, session, result, bound))
            return true;
        // While the page moves to another document (a navigation or a reload of the page or of
        // the host), its frame is for a moment no longer the active one and the browser refuses
        // page commands: the command goes again once the page tells of its next step.
        if (session.empty () || result.find (kInactivePage) == std::string::npos)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now ());
        if (left.count () <= 0 || !browser->WaitForPageEvent (session, seen, left))
            return false;
    }
}

bool ChromiumEngine::Ready (std::string& why)
{
    ChromiumHost& host = ChromiumHost::Get ();
    // The host reports a browser that does not start, once.
    DevToolsBrowser* browser = host.Browser (why);
    if (browser == nullptr)
        return false;
    if (!sessionId.empty () && generation == host.Generation ())
        return true;
    sessionId.clear ();
    targetId.clear ();
    contexts.Reset ();
    waiting.clear ();
    generation = host.Generation ();
    std::string result;
    if (!Command ("Target.createTarget", Params ({{"url", "\"about:blank\""}}), result)) {
        why = "no page: " + result;
        DBPrintf ("browser: %s\n", why.c_str ());
        return false;
    }
    targetId = Member (result, "targetId");
    // A page's main frame has the page's id.
    contexts.SetMainFrame (targetId);
    if (!Command ("Target.attachToTarget", Params ({{"targetId", ScriptStringLiteral (targetId)}, {"flatten", "true"}}),
                  result)) {
        why = "cannot reach the page: " + result;
        DBPrintf ("browser: %s\n", why.c_str ());
        return false;
    }
    sessionId = Member (result, "sessionId");
    const bool ready = Command ("Page.enable", "", result) && Command ("Runtime.enable", "", result) &&
                       Command ("Runtime.addBinding", Params ({{"name", ScriptStringLiteral (kBinding)}}), result) &&
                       Command ("Page.addScriptToEvaluateOnNewDocument",
                                Params ({{"source", ScriptStringLiteral (kBootstrap)}}), result);
    if (!ready) {
        why = "the page could not be prepared: " + result;
        DBPrintf ("browser: %s\n", why.c_str ());
        sessionId.clear ();
        return false;
    }
    host.PageReady ();
    for (Registered& registered : objects) {
        registered.scriptId.clear ();
        Install (registered);
    }
    return true;
}

void ChromiumEngine::Install (Registered& registered)
{
    std::string result;
    if (!registered.scriptId.empty ())
        Command ("Page.removeScriptToEvaluateOnNewDocument",
                 Params ({{"identifier", ScriptStringLiteral (registered.scriptId)}}), result);
    const std::string script = ObjectScript (*registered.object);
    if (Command ("Page.addScriptToEvaluateOnNewDocument", Params ({{"source", ScriptStringLiteral (script)}}), result))
        registered.scriptId = Member (result, "identifier");
    // The document shown now gets the object too.
    Command ("Runtime.evaluate", Params ({{"expression", ScriptStringLiteral (kBootstrap + std::string (script))}}),
             result);
}

void ChromiumEngine::LoadURL (const GS::UniString& address)
{
    // The address becomes the page's when its navigation commits, not before.
    lost.clear ();
    std::string why;
    if (!Ready (why))
        return;
    std::string result;
    if (!Command ("Page.navigate", Params ({{"url", ScriptStringLiteral (address.ToUtf8 ())}}), result))
        DBPrintf ("browser: %s was not loaded: %s\n", address.ToUtf8 ().c_str (), result.c_str ());
    else if (const std::string failure = Member (result, "errorText"); !failure.empty ())
        DBPrintf ("browser: %s was not loaded: %s\n", address.ToUtf8 ().c_str (), failure.c_str ());
}

void ChromiumEngine::Reload ()
{
    std::string why;
    if (!Ready (why))
        return;
    std::string result;
    if (!Command ("Page.reload", "", result))
        DBPrintf ("browser: the page was not reloaded: %s\n", result.c_str ());
}

void ChromiumEngine::ExecuteJS (const GS::UniString& script)
{
    std::string why;
    if (!Ready (why))
        return;
    // The script belongs to the document whose address the host answers now (GetURL), the one a
    // caller may have just checked: it runs in that document's context, so once the page has
    // moved on (however soon after the check) the browser refuses it instead of running it in
    // the next document.
    if (contexts.ScriptContext () != 0) {
        RunInDocument (script.ToUtf8 ());
        return;
    }
    // The browser reports a document's context just after its commit: until then the script
    // waits for it, and is dropped when another document commits first.
    if (contexts.Commits () == 0)
        return;
    if (waitingDocument != contexts.Commits ())
        waiting.clear ();
    waitingDocument = contexts.Commits ();
    if (waiting.size () < kWaitingScripts)
        waiting.push_back (script.ToUtf8 ());
}

void ChromiumEngine::RunInDocument (const std::string& script)
{
    const long context = contexts.ScriptContext ();
    if (DevToolsBrowser* browser = ChromiumHost::Get ().Live ())
        browser->Send (
            "Runtime.evaluate",
            Params ({{"expression", ScriptStringLiteral (script)}, InContext (context, contexts.UniqueId (context))}),
            sessionId);
}

void ChromiumEngine::RunAsPage (const std::string& script)
{
    std::string why;
    if (!Ready (why))
        return;
    if (DevToolsBrowser* browser = ChromiumHost::Get ().Live ())
        browser->Send ("Runtime.evaluate", Params ({{"expression", ScriptStringLiteral (script)}}), sessionId);
}

void ChromiumEngine::RegisterObject (const GS::Ref<JS::Object>& object)
{
    Registered* registered = nullptr;
    for (Registered& existing : objects) {
        if (existing.object->GetName () == object->GetName ())
            registered = &existing;
    }
    if (registered == nullptr) {
        objects.push_back ({object, std::string ()});
        registered = &objects.back ();
    } else {
        registered->object = object;
    }
    // The browser starts with the first page; until then the object waits here.
    if (!sessionId.empty () && generation == ChromiumHost::Get ().Generation () && ChromiumHost::Get ().Live ())
        Install (*registered);
}

void ChromiumEngine::DeleteAllCookies ()
{
    std::string why;
    if (!Ready (why))
        return;
    std::string result;
    if (!Command ("Network.clearBrowserCookies", "", result))
        DBPrintf ("browser: the cookies were not deleted: %s\n", result.c_str ());
}

bool ChromiumEngine::Evaluate (const std::string& expression, std::string& json)
{
    if (!Ready (json))
        return false;
    std::string result;
    if (!Command ("Runtime.evaluate",
                  Params ({{"expression", ScriptStringLiteral (expression)},
                           {"returnByValue", "true"},
                           {"awaitPromise", "true"}}),
                  result)) {
        json = result;
        return false;
    }
    const std::string exception = Member (result, "exceptionDetails");
    if (!exception.empty ()) {
        json = exception;
        return false;
    }
    const std::string value = Member (result, "result");
    rapidjson::Document document;
    ParseBoundedJson (value, document);
    if (!document.IsObject () || !document.HasMember ("value")) {
        json = "undefined";
        return true;
    }
    const auto member = document.FindMember ("value");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    member->value.Accept (writer);
    json = buffer.GetString ();
    return true;
}

bool ChromiumEngine::CaptureScreenshot (std::vector<unsigned char>& png, std::string& error)
{
    if (!Ready (error))
        return false;
    // The whole page, not only the part that fits the window: the page's own size as the clip.
    std::string clip;
    const bool measured = Evaluate ("({x: 0, y: 0, scale: 1,"
                                    " width: Math.max(document.documentElement.scrollWidth, innerWidth),"
                                    " height: Math.max(document.documentElement.scrollHeight, innerHeight)})",
                                    clip) &&
                          clip.front () == '{';
    std::string result;
    if (!Command ("Page.captureScreenshot",
                  measured ? Params ({{"format", "\"png\""}, {"captureBeyondViewport", "true"}, {"clip", clip}})
                           : Params ({{"format", "\"png\""}}),
                  result)) {
        error = result;
        return false;
    }
    const std::string data = Member (result, "data");
    png.assign (data.size () / 4 * 3 + 3, 0);
    EVP_ENCODE_CTX* context = EVP_ENCODE_CTX_new ();
    int size = 0;
    int last = 0;
    EVP_DecodeInit (context);
    const bool decoded =
        EVP_DecodeUpdate (context, png.data (), &size, reinterpret_cast<const unsigned char*> (data.data ()),
                          static_cast<int> (data.size ())) >= 0 &&
        EVP_DecodeFinal (context, png.data () + size, &last) == 1;
    EVP_ENCODE_CTX_free (context);
    if (!decoded || data.empty ()) {
        error = "the browser's picture is not base64";
        png.clear ();
        return false;
    }
    png.resize (static_cast<std::size_t> (size + last));
    return true;
}

void ChromiumEngine::PageEvent (const std::string& method, const std::string& params)
{
    if (!contexts.Apply (method, params))
        DBPrintf ("browser: a malformed %s event was ignored\n", method.c_str ());
    if (waiting.empty ())
        return;
    if (waitingDocument != contexts.Commits ()) {
        waiting.clear ();
    } else if (contexts.ScriptContext () != 0) {
        for (const std::string& script : waiting)
            RunInDocument (script);
        waiting.clear ();
    }
}

void ChromiumEngine::TargetLost (const std::string& why)
{
    DBPrintf ("browser: %s; it is made again at its next use\n", why.c_str ());
    lost = why;
    sessionId.clear ();
    targetId.clear ();
    contexts.Cleared ();
    waiting.clear ();
}

void ChromiumEngine::BrowserEnded (unsigned endedGeneration, const std::string& how)
{
    // A page made in a later browser, or never made, lost nothing.
    if (generation == endedGeneration && !sessionId.empty ())
        lost = how;
}

void ChromiumEngine::Settle (long callId, const Caller& caller, const GS::Ref<JS::Base>& value)
{
    DevToolsBrowser* browser = ChromiumHost::Get ().Live ();
    if (browser == nullptr)
        return;
    const std::string expression =
        "globalThis.__standinHost.settle(" + std::to_string (callId) + "," + ScriptValueToScript (value) + ")";
    browser->Send ("Runtime.evaluate",
                   Params ({{"expression", ScriptStringLiteral (expression)}, InContext (caller.id, caller.uniqueId)}),
                   sessionId);
}

void ChromiumEngine::ServeCall (const std::string& params)
{
    rapidjson::Document event;
    if (!ParseBoundedJson (params, event) || !event.IsObject () || !event.HasMember ("payload") ||
        !event["payload"].IsString () || !event.HasMember ("executionContextId") ||
        !event["executionContextId"].IsInt64 ())
        return;
    const std::string payload (event["payload"].GetString (), event["payload"].GetStringLength ());
    const long contextId = static_cast<long> (event["executionContextId"].GetInt64 ());
    // Whatever page sends them, calls not served as asked are reported folded (BindingRefusals).
    refusals.ReportDue ();
    if (!contexts.Serves (contextId)) {
        // A frame, another world or an earlier document: no answer.
        refusals.Refused (BindingRefusals::Kind::OtherContext,
                          "browser: calls from a script context other than the page's own are not served");
        return;
    }
    // Answered by the context's unique id where known: when the page moves to another process,
    // its plain id may come to name a context of the next document.
    const Caller caller {contextId, contexts.UniqueId (contextId)};

    const BindingCall call = ReadBindingCall (payload);
    const long callId = call.callId;
    if (call.form == BindingCall::Form::Malformed) {
        refusals.Refused (BindingRefusals::Kind::Unanswerable, "browser: a malformed call from the page was ignored (" +
                                                                   std::to_string (payload.size ()) + " bytes)");
        return;
    }
    if (call.form == BindingCall::Form::Partial) {
        refusals.Refused (BindingRefusals::Kind::Incomplete,
                          "browser: a malformed call from the page was answered with undefined");
        Settle (callId, caller, {});
        return;
    }
    const std::string& objectName = call.object;
    const std::string& functionName = call.function;
    GS::Ref<JS::Base> arguments;
    std::string error;
    const JS::Array* list = nullptr;
    if (ScriptValueFromJson (call.arguments, arguments, error))
        list = dynamic_cast<const JS::Array*> (arguments.GetPtr ());
    if (list == nullptr) {
        refusals.Refused (BindingRefusals::Kind::RefusedArguments,
                          "browser: the page's call " + objectName + "." + functionName +
                              " was answered with undefined: its arguments are refused (" +
                              (error.empty () ? std::string ("not a list") : error) + ")");
        Settle (callId, caller, {});
        return;
    }
    const JS::Function* function = nullptr;
    for (const Registered& registered : objects) {
        if (registered.object->GetName () == GS::UniString (objectName.c_str ()))
            function = dynamic_cast<const JS::Function*> (
                registered.object->GetItem (GS::UniString (functionName.c_str ())).GetPtr ());
    }
    GS::Ref<JS::Base> result;
    if (function != nullptr) {
        // One argument, as the host's functions take; a call without one passes no value.
        const GS::Ref<JS::Base> argument =
            list->GetItemArray ().IsEmpty () ? GS::Ref<JS::Base> () : list->GetItemArray ()[0];
        // Like a page's engine, whatever a host function throws ends only this call.
        try {
            result = function->Call (argument);
        } catch (const std::exception& e) {
            refusals.Refused (BindingRefusals::Kind::Raised,
                              "browser: " + objectName + "." + functionName + " raised: " + e.what ());
        } catch (...) {
            refusals.Refused (BindingRefusals::Kind::Raised,
                              "browser: " + objectName + "." + functionName + " raised an unknown exception");
        }
    }
    Settle (callId, caller, result);
}

void UseChromium (const ChromiumSettings& settings)
{
    ChromiumHost::Get ().Configure (settings);
    SetBrowserEngineFactory ([] { return std::make_unique<ChromiumEngine> (); });
}

void StopChromium ()
{
    ChromiumHost::Get ().Stop ();
}

std::string ChromiumStartFailure ()
{
    return ChromiumHost::Get ().StartFailure ();
}

ChromiumEngine* ChromiumEngineOf (const JavascriptEngine& control)
{
    return dynamic_cast<ChromiumEngine*> (&control.GetEngine ());
}

std::vector<ChromiumEngine*> ChromiumPages ()
{
    return ChromiumHost::Get ().Pages ();
}

pid_t ChromiumProcess ()
{
    return ChromiumHost::Get ().ProcessId ();
}

std::string ChromiumProfileFolder ()
{
    return ChromiumHost::Get ().ProfileFolder ();
}

}  // namespace StandIn
