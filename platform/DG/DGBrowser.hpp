// The host's browser control: an item of a panel that shows a page through its script engine.
#ifndef DG_BROWSER_HPP
#define DG_BROWSER_HPP

#include "DGItem.hpp"
#include "JavascriptEngine.hpp"

namespace DG {

class BrowserBase : public Item, public JavascriptEngine {
public:
    BrowserBase (const Panel& panel, short itemId);
    bool Reload ();
    bool DeleteAllCookies ();
};

class Browser : public BrowserBase {
public:
    using BrowserBase::BrowserBase;
};

}  // namespace DG

#endif
