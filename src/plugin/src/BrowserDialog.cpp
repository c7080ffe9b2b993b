/*
 * Shows one add-on page in a modal dialog. The constructor hides the spare button and makes the
 * dialog observe its own panel. InitBrowserControl then registers the page's script object, sets
 * the title and minimum size, and starts loading the address. ShowIt runs the modal loop and
 * counts the dialog as visible only while that loop runs. InitBrowserControl has to come before
 * ShowIt, because PanelOpened sizes the window from the width and height it stored. Destruction
 * clears the sphere marker in the shared state and detaches the observer.
 */
#include "BrowserDialog.hpp"

#include "BrowserWindowScript.hpp"
#include "srv_AppState.hpp"

namespace velmora {
namespace ui {

namespace {
constexpr short BrowserItem = 1;
constexpr short ButtonItem = 2;
constexpr short BrowserMargin = 4;
}  // namespace

BrowserDialog::BrowserDialog (GSResModule module, GSResID resourceId, GSResModule iconModule)
    : DG::ModalDialog (module, resourceId, iconModule), IBrowserWindow (false), resourceModule (module),
      hiddenButton (*this, ButtonItem), browser (*this, BrowserItem)
{
    // The button stays hidden, but PanelResizing still moves it along with the frame.
    hiddenButton.Hide ();
    // Observing its own panel is what makes PanelOpened and PanelResizing get called; the
    // destructor detaches.
    Attach (*this);
}

BrowserDialog::~BrowserDialog ()
{
    // A closed dialog leaves no pending marker behind in the state; the element itself stays.
    services::AppState::getInstance ()->ResetSphereObject ();
    Detach (*this);
}

void BrowserDialog::InitBrowserControl (const GS::UniString& url, short newWidth, short newHeight,
                                        const GS::UniString& title)
{
    RegisterACAPIJavaScriptObject ();
    SetTitle (title);
    width = newWidth;
    height = newHeight;
    // Until PanelOpened runs, this stored size is only the minimum.
    SetMinClientSize (width, height);
    browser.LoadURL (url);
}

void BrowserDialog::RegisterACAPIJavaScriptObject ()
{
    qvWebEngine::RegisterScriptObject (browser, resourceModule, *this);
}

void BrowserDialog::Reload (const GS::UniString& url, const GS::UniString* suffix)
{
    qvWebEngine::ReloadPage (browser, url, suffix);
}

void BrowserDialog::SetTitle (const GS::UniString& title)
{
    DG::ModalDialog::SetTitle (title);
}

void BrowserDialog::ClearCache ()
{
    browser.DeleteAllCookies ();
}

void BrowserDialog::ExecuteJs (const GS::UniString& script)
{
    qvWebEngine::RunOwnPageScript (browser, script);
}

bool BrowserDialog::IsVisible ()
{
    return shown;
}

bool BrowserDialog::ShowIt ()
{
    // Visible exactly while the loop runs, however the loop ends.
    struct ShownWhileInvoked {
        bool& flag;
        explicit ShownWhileInvoked (bool& target) : flag (target) { flag = true; }
        ~ShownWhileInvoked () { flag = false; }
    } whileInvoked (shown);
    // Blocks until the dialog closes, for example after the close request that HideIt posts. The
    // guard's destructor resets shown even if Invoke throws.
    Invoke ();
    return true;
}

bool BrowserDialog::HideIt ()
{
    PostCloseRequest (Accept);
    return true;
}

void BrowserDialog::NotifySelectionChanged ()
{
    qvWebEngine::RunSelectionRefresh (browser);
}

GS::UniString BrowserDialog::GetCurrentPageUrl () const
{
    return browser.GetURL ();
}

void BrowserDialog::PanelOpened (const DG::PanelOpenEvent&)
{
    // Uses the size stored by InitBrowserControl; before that call, both values are 0.
    SetClientSize (width, height, 1, false);
    // The browser is BrowserMargin smaller in each direction: 515 by 630 gives 511 by 626.
    browser.SetSize (static_cast<short> (width - BrowserMargin), static_cast<short> (height - BrowserMargin));
}

void BrowserDialog::PanelResizing (const DG::PanelResizeEvent& event, DG::Point*)
{
    // Moves by the frame's change instead of setting an absolute size, so the margin set in
    // PanelOpened is kept.
    browser.Resize (event.GetHorizontalChange (), event.GetVerticalChange ());
    hiddenButton.Move (event.GetHorizontalChange (), event.GetVerticalChange ());
}

}  // namespace ui
}  // namespace velmora
