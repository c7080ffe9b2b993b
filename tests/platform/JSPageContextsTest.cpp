// Which script contexts of a real page may call the host, as the browser's events report them:
// the main frame's default context of the document committed last, with that document's origin.
#include <gtest/gtest.h>

#include <string>

#include "PageContexts.hpp"

namespace {

std::string Created (long id, const std::string& frame, bool isDefault, const std::string& origin)
{
    return "{\"context\":{\"id\":" + std::to_string (id) + ",\"origin\":\"" + origin +
           "\",\"name\":\"\",\"uniqueId\":\"u" + std::to_string (id) +
           "\",\"auxData\":{\"isDefault\":" + (isDefault ? "true" : "false") + ",\"type\":\"" +
           (isDefault ? "default" : "isolated") + "\",\"frameId\":\"" + frame + "\"}}}";
}

std::string Navigated (const std::string& frame, const std::string& url, const char* parent = nullptr)
{
    return "{\"frame\":{\"id\":\"" + frame + "\"," + (parent ? "\"parentId\":\"" + std::string (parent) + "\"," : "") +
           "\"loaderId\":\"L\",\"url\":\"" + url + "\",\"securityOrigin\":\"x\",\"mimeType\":\"text/html\"}}";
}

TEST (PageContextsTest, TheOriginOfAnAddressIsWrittenAsTheBrowserWritesAContextsOrigin)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://127.0.0.1/index.html", "https://127.0.0.1"},
        {"HTTPS://Pages.Example.Test:443/a?b#c", "https://pages.example.test"},
        {"https://127.0.0.1:8443/index.html", "https://127.0.0.1:8443"},
        {"http://127.0.0.1:80", "http://127.0.0.1"},
        {"https://user:pw@evil.example/", "https://evil.example"},
        {"https://[::1]:8443/x", "https://[::1]:8443"},
        {"https://127.0.0.1", "https://127.0.0.1"},
        {"data:text/html,<p>https://127.0.0.1/</p>", "null"},
        {"blob:https://127.0.0.1/0b7d", "null"},
        {"about:blank", "null"},
        {"file:///tmp/index.html", "null"},
        {"https:///index.html", "null"},
        {"://", "null"},
        {"null", "null"},
        {"", "null"},
    };
    for (const auto& [address, origin] : cases)
        EXPECT_EQ (StandIn::DocumentOrigin (address), origin) << address;
}

TEST (PageContextsTest, OnlyTheMainFramesDefaultContextOfTheCommittedDocumentIsServed)
{
    StandIn::PageContexts contexts;
    contexts.SetMainFrame ("MAIN");
    EXPECT_TRUE (contexts.Apply ("Page.frameNavigated", Navigated ("MAIN", "https://127.0.0.1/index.html")));
    struct Case {
        long id;
        const char* frame;
        bool isDefault;
        const char* origin;
        bool served;
    };
    const Case cases[] = {
        {1, "MAIN", true, "https://127.0.0.1", true},
        {2, "MAIN", false, "https://127.0.0.1", false},  // an isolated world
        {3, "PORT", true, "https://127.0.0.1:8443", false},
        {4, "DATA", true, "://", false},
        {5, "SAME", true, "https://127.0.0.1", false},  // a frame of the page's own origin
        {6, "MAIN", true, "null", false},               // the page itself sandboxed
    };
    for (const Case& c : cases)
        EXPECT_TRUE (
            contexts.Apply ("Runtime.executionContextCreated", Created (c.id, c.frame, c.isDefault, c.origin)));
    // A frame navigating never changes the page's address.
    EXPECT_TRUE (contexts.Apply ("Page.frameNavigated", Navigated ("PORT", "https://evil.example/", "MAIN")));
    EXPECT_EQ (contexts.Address (), "https://127.0.0.1/index.html");
    for (const Case& c : cases)
        EXPECT_EQ (contexts.Serves (c.id), c.served) << c.id;
    EXPECT_FALSE (contexts.Serves (99)) << "an unknown context";

    EXPECT_TRUE (contexts.Apply ("Runtime.executionContextDestroyed", "{\"executionContextId\":1}"));
    EXPECT_FALSE (contexts.Serves (1));
}

TEST (PageContextsTest, ContextsOfAnEarlierDocumentAreNotServedAfterTheNextCommit)
{
    StandIn::PageContexts contexts;
    contexts.SetMainFrame ("MAIN");
    contexts.Apply ("Page.frameNavigated", Navigated ("MAIN", "https://localhost/index.html"));
    contexts.Apply ("Runtime.executionContextCreated", Created (7, "MAIN", true, "https://localhost"));
    EXPECT_TRUE (contexts.Serves (7)) << "the foreign page's own context (the add-on's guard judges its address)";

    // The add-on asks for its own page again: until the navigation commits, the foreign page is
    // what is shown.
    EXPECT_EQ (contexts.Address (), "https://localhost/index.html");
    contexts.Apply ("Page.frameNavigated", Navigated ("MAIN", "https://127.0.0.1/index.html"));
    EXPECT_EQ (contexts.Address (), "https://127.0.0.1/index.html");
    EXPECT_FALSE (contexts.Serves (7)) << "a call of the foreign page that arrives after the commit";
    contexts.Apply ("Runtime.executionContextCreated", Created (8, "MAIN", true, "https://127.0.0.1"));
    EXPECT_TRUE (contexts.Serves (8));
    EXPECT_EQ (contexts.UniqueId (8), "u8");

    // The page moved to another process, whose contexts reuse ids: the end of the earlier
    // process's context 8 does not end the new one.
    contexts.Apply ("Runtime.executionContextCreated", "{\"context\":{\"id\":8,\"origin\":\"https://127.0.0.1\","
                                                       "\"uniqueId\":\"v8\",\"auxData\":{\"isDefault\":true,"
                                                       "\"frameId\":\"MAIN\"}}}");
    contexts.Apply ("Runtime.executionContextDestroyed",
                    "{\"executionContextId\":8,\"executionContextUniqueId\":\"u8\"}");
    EXPECT_TRUE (contexts.Serves (8));
    EXPECT_EQ (contexts.UniqueId (8), "v8");
    EXPECT_TRUE (contexts.Apply ("Runtime.executionContextsCleared", "{}"));
    EXPECT_FALSE (contexts.Serves (8));
}

// The host's scripts run in the document whose address the host answers: the served context the
// browser reported last, none while the committed document's own context is not yet known.
TEST (PageContextsTest, TheHostsScriptsGoToTheServedContextReportedLast)
{
    StandIn::PageContexts contexts;
    contexts.SetMainFrame ("MAIN");
    EXPECT_EQ (contexts.ScriptContext (), 0) << "no document yet";
    contexts.Apply ("Page.frameNavigated", Navigated ("MAIN", "https://127.0.0.1/index.html"));
    EXPECT_EQ (contexts.ScriptContext (), 0) << "committed, its context not yet reported";
    contexts.Apply ("Runtime.executionContextCreated", Created (4, "MAIN", true, "https://127.0.0.1"));
    contexts.Apply ("Runtime.executionContextCreated", Created (5, "MAIN", false, "https://127.0.0.1"));
    contexts.Apply ("Runtime.executionContextCreated", Created (6, "FRAME", true, "https://127.0.0.1"));
    EXPECT_EQ (contexts.ScriptContext (), 4) << "neither an isolated world nor a frame";

    // A reload: the next document of the same origin in another process, whose id is lower,
    // before the earlier one has ended.
    contexts.Apply ("Runtime.executionContextCreated", Created (2, "MAIN", true, "https://127.0.0.1"));
    EXPECT_EQ (contexts.ScriptContext (), 2);

    // A link to another origin: the foreign document's context is known before its commit, and
    // is no place for the host's scripts either way until the host has learnt of the commit.
    contexts.Apply ("Runtime.executionContextCreated", Created (9, "MAIN", true, "https://localhost"));
    EXPECT_EQ (contexts.ScriptContext (), 2) << "the document whose address the host still answers";
    contexts.Apply ("Runtime.executionContextDestroyed", "{\"executionContextId\":2}");
    contexts.Apply ("Runtime.executionContextDestroyed", "{\"executionContextId\":4}");
    EXPECT_EQ (contexts.ScriptContext (), 0) << "the checked document ended: nowhere to run";
    contexts.Apply ("Page.frameNavigated", Navigated ("MAIN", "https://localhost/index.html"));
    EXPECT_EQ (contexts.ScriptContext (), 9);
    contexts.Apply ("Page.frameNavigated", Navigated ("FRAME", "https://localhost/frame.html", "MAIN"));
    EXPECT_EQ (contexts.Commits (), 2u) << "each document of the main frame, not its frames'";
}

TEST (PageContextsTest, EventsThatDoNotReadOrNestTooDeepAreRefusedWithoutHarm)
{
    StandIn::PageContexts contexts;
    contexts.SetMainFrame ("MAIN");
    const std::string deep = std::string (75000, '[') + std::string (75000, ']');
    const std::pair<const char*, std::string> refused[] = {
        {"Runtime.executionContextCreated", "{\"context\":" + deep + "}"},
        {"Runtime.executionContextCreated", "{\"context\":{\"id\":\"1\",\"auxData\":{}}}"},
        {"Runtime.executionContextCreated", "not JSON"},
        {"Runtime.executionContextDestroyed", "{}"},
        {"Page.frameNavigated", "{\"frame\":" + deep + "}"},
        {"Page.frameNavigated", "[]"},
    };
    for (const auto& [method, params] : refused)
        EXPECT_FALSE (contexts.Apply (method, params)) << method << " " << params.substr (0, 40);
    EXPECT_TRUE (contexts.Apply ("Page.loadEventFired", deep)) << "an event of no concern is not read";
    EXPECT_EQ (contexts.Address (), "");
}

}  // namespace
