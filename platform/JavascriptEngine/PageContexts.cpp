/*
 * Tracks the browser's script execution contexts so that scripts and calls reach only the document
 * the host believes is showing. Apply turns DevTools events into Created, Destroyed, Cleared and
 * Committed. A context is served when it is the default context of the main frame and its origin
 * matches the origin of the committed address. ScriptContext picks the served context created most
 * recently, using the made stamp, not the id. DocumentOrigin reduces an address to scheme,
 * lower-cased host and any non-default port, and answers "null" where it cannot place the address.
 */
#include "PageContexts.hpp"

#include <algorithm>
#include <cctype>

#include <rapidjson/document.h>

#include "ScriptValueJson.hpp"

namespace StandIn {

namespace {

std::string Lower (std::string text)
{
    std::transform (text.begin (), text.end (), text.begin (),
                    [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

}  // namespace

std::string DocumentOrigin (const std::string& address)
{
    const std::size_t schemeEnd = address.find ("://");
    if (schemeEnd == std::string::npos)
        return "null";
    const std::string scheme = Lower (address.substr (0, schemeEnd));
    const char* defaultPort = scheme == "https" || scheme == "wss" ? "443"
                              : scheme == "http" || scheme == "ws" ? "80"
                                                                   : nullptr;
    // Schemes other than http, https, ws and wss (file, for one) get the opaque origin "null".
    if (defaultPort == nullptr)
        return "null";
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t hostEnd = address.find_first_of ("/?#", hostStart);
    std::string authority =
        address.substr (hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    const std::size_t at = authority.rfind ('@');
    if (at != std::string::npos)
        authority.erase (0, at + 1);
    // A colon counts as a port separator only after any closing bracket: "[::1]:8080" splits into
    // "[::1]" and "8080", while "[::1]" alone stays whole.
    const std::size_t bracket = authority.rfind (']');
    const std::size_t colon = authority.rfind (':');
    std::string host = authority;
    std::string port;
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        host = authority.substr (0, colon);
        port = authority.substr (colon + 1);
    }
    if (host.empty ())
        return "null";
    const std::string origin = scheme + "://" + Lower (host);
    return port.empty () || port == defaultPort ? origin : origin + ":" + port;
}

void PageContexts::Created (long id, const Context& context)
{
    // made rises with each creation, so a re-created id gets a newer stamp than every context
    // already known.
    contexts[id] = {context, ++made};
}

void PageContexts::Destroyed (long id, const std::string& uniqueId)
{
    const auto context = contexts.find (id);
    // Unique ids are compared only when both sides have one. A late destroy for a number reused by
    // a newer context is ignored when the ids differ, and an empty id on either side removes by
    // number alone.
    if (context != contexts.end () && (uniqueId.empty () || context->second.context.uniqueId.empty () ||
                                       context->second.context.uniqueId == uniqueId))
        contexts.erase (context);
}

std::string PageContexts::UniqueId (long id) const
{
    const auto context = contexts.find (id);
    return context != contexts.end () ? context->second.context.uniqueId : std::string ();
}

void PageContexts::Cleared ()
{
    contexts.clear ();
}

void PageContexts::Committed (const std::string& frameId, const std::string& committed)
{
    // Only main-frame commits change the address; subframe navigations are ignored here.
    if (frameId != mainFrame)
        return;
    ++commits;
    address = committed;
    const std::string origin = DocumentOrigin (committed);
    // Main-frame contexts whose origin differs from the new document's are dropped; same-origin
    // ones and other frames' contexts stay.
    for (auto context = contexts.begin (); context != contexts.end ();) {
        if (context->second.context.frameId == mainFrame && DocumentOrigin (context->second.context.origin) != origin)
            context = contexts.erase (context);
        else
            ++context;
    }
}

void PageContexts::Reset ()
{
    mainFrame.clear ();
    address.clear ();
    contexts.clear ();
}

bool PageContexts::Apply (const std::string& method, const std::string& params)
{
    // Tested first because it needs no params.
    if (method == "Runtime.executionContextsCleared") {
        Cleared ();
        return true;
    }
    // Methods this class does not track count as success and change nothing.
    if (method != "Runtime.executionContextCreated" && method != "Runtime.executionContextDestroyed" &&
        method != "Page.frameNavigated")
        return true;
    rapidjson::Document event;
    // A handled event with malformed params answers false and leaves the state untouched.
    if (!ParseBoundedJson (params, event) || !event.IsObject ())
        return false;
    const auto text = [] (const rapidjson::Value& object, const char* name) {
        const auto member = object.FindMember (name);
        return member != object.MemberEnd () && member->value.IsString ()
                   ? std::string (member->value.GetString (), member->value.GetStringLength ())
                   : std::string ();
    };
    if (method == "Runtime.executionContextDestroyed") {
        const auto id = event.FindMember ("executionContextId");
        if (id == event.MemberEnd () || !id->value.IsInt64 ())
            return false;
        Destroyed (static_cast<long> (id->value.GetInt64 ()), text (event, "executionContextUniqueId"));
        return true;
    }
    if (method == "Page.frameNavigated") {
        const auto frame = event.FindMember ("frame");
        if (frame == event.MemberEnd () || !frame->value.IsObject ())
            return false;
        // A frame inside the page never changes the page's address; the one without a parent is
        // the main frame.
        if (!frame->value.HasMember ("parentId")) {
            // The main frame is set before Committed, whose frame test compares against it.
            SetMainFrame (text (frame->value, "id"));
            Committed (MainFrame (), text (frame->value, "url"));
        }
        return true;
    }
    const auto context = event.FindMember ("context");
    if (context == event.MemberEnd () || !context->value.IsObject ())
        return false;
    const auto id = context->value.FindMember ("id");
    const auto aux = context->value.FindMember ("auxData");
    if (id == context->value.MemberEnd () || !id->value.IsInt64 () || aux == context->value.MemberEnd () ||
        !aux->value.IsObject ())
        return false;
    const auto isDefault = aux->value.FindMember ("isDefault");
    Context created;
    created.frameId = text (aux->value, "frameId");
    // Counts as default only for a real boolean true; a missing or non-boolean value gives false.
    created.isDefault =
        isDefault != aux->value.MemberEnd () && isDefault->value.IsBool () && isDefault->value.GetBool ();
    created.origin = text (context->value, "origin");
    created.uniqueId = text (context->value, "uniqueId");
    Created (static_cast<long> (id->value.GetInt64 ()), created);
    return true;
}

bool PageContexts::IsServed (const Context& context) const
{
    return !mainFrame.empty () && context.frameId == mainFrame && context.isDefault &&
           DocumentOrigin (context.origin) == DocumentOrigin (address);
}

bool PageContexts::Serves (long id) const
{
    const auto context = contexts.find (id);
    return context != contexts.end () && IsServed (context->second.context);
}

long PageContexts::ScriptContext () const
{
    // 0 means no context is served. The first creation stamps made as 1, so any served context
    // beats the starting latestMade.
    long latest = 0;
    unsigned long latestMade = 0;
    for (const auto& [id, known] : contexts) {
        if (known.made > latestMade && IsServed (known.context)) {
            latest = id;
            latestMade = known.made;
        }
    }
    return latest;
}

}  // namespace StandIn
