// The script side of the host's browser control: pages, script text and registered objects.
#ifndef JAVASCRIPTENGINE_HPP
#define JAVASCRIPTENGINE_HPP

#include <memory>
#include <string>

#include "JSValues.hpp"

namespace StandIn {
class BrowserEngine;
}

class JavascriptEngine {
public:
    JavascriptEngine ();
    virtual ~JavascriptEngine ();
    JavascriptEngine (const JavascriptEngine&) = delete;
    JavascriptEngine& operator= (const JavascriptEngine&) = delete;

    bool LoadURL (const GS::UniString& url);
    GS::UniString GetURL () const;
    // Runs script text in the page; nothing comes back.
    bool ExecuteJS (const GS::UniString& script);
    // The object appears under its name in this page and in every page loaded later.
    bool RegisterAsynchJSObject (GS::Ref<JS::Object> object);

    StandIn::BrowserEngine& GetEngine () const { return *engine; }

protected:
    void Journal (const std::string& entry) const;
    std::string journalLabel = "Browser";

private:
    std::unique_ptr<StandIn::BrowserEngine> engine;
};

#endif
