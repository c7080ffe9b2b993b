// A window that shows one page of the add-on in a browser control: a palette or a modal dialog.
#ifndef VELMORA_QVWEBENGINE_UI_BROWSERWINDOW_HPP
#define VELMORA_QVWEBENGINE_UI_BROWSERWINDOW_HPP

#include "UniString.hpp"

namespace velmora {
namespace qvWebEngine {

class IBrowserWindow {
public:
    explicit IBrowserWindow (bool palette) : isPalette (palette) {}
    // Windows are released through this interface by the controller and the page script object
    // may outlive a caller's view of the concrete class, so deletion must reach the real class.
    virtual ~IBrowserWindow () = default;

    virtual void NotifySelectionChanged () = 0;
    // First set-up after creation: script object, page, size and title.
    virtual void InitBrowserControl (const GS::UniString& url, short width, short height,
                                     const GS::UniString& title) = 0;
    // Loads the page again from url, with suffix (may be null) appended to the address.
    virtual void Reload (const GS::UniString& url, const GS::UniString* suffix) = 0;
    virtual void SetTitle (const GS::UniString& title) = 0;
    virtual void ClearCache () = 0;  // deletes all cookies of the browser control
    // Runs one of the add-on's scripts in the page, but only when the page is the add-on's own.
    virtual void ExecuteJs (const GS::UniString& script) = 0;
    virtual bool IsVisible () = 0;
    // Shows the window; a modal dialog runs its loop and returns when it has closed.
    virtual bool ShowIt () = 0;
    virtual bool HideIt () = 0;  // a dialog asks to be closed
    // The address of the page the browser control shows now (after links and redirects).
    virtual GS::UniString GetCurrentPageUrl () const = 0;

    bool getIsPalette () const { return isPalette; }

private:
    bool isPalette;
};

}  // namespace qvWebEngine
}  // namespace velmora

#endif
