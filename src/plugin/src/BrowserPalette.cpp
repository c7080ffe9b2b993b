/*
 * Shows one add-on page in a modeless palette that has a fixed GUID for each palette kind.
 * InitBrowserControl starts event processing, registers the page's script object, loads the
 * address, sizes the client area and the browser, and activates the palette. The destructor ends
 * event processing. ShowIt and HideIt return false when the palette is already in the requested
 * state. A close request only hides the palette, so its page stays loaded between showings.
 */
#include "BrowserPalette.hpp"

#include "BrowserWindowScript.hpp"

namespace velmora {
namespace qvWebEngine {

namespace {
constexpr short BrowserItem = 1;
constexpr short BrowserMargin = 4;
}  // namespace

GS::Guid BrowserPalette::GetIdentifer (PaletteIdentifiers id)
{
    // Only Issues and Viewpoints get a fixed GUID, and RegisterBrowserWindows makes palettes only
    // for these two ids; any other id gets a default-constructed Guid.
    switch (id) {
    case PaletteIdentifiers::Issues:
        return GS::Guid ("{4E70AC60-012A-45FF-A44B-C47623A43208}");
    case PaletteIdentifiers::Viewpoints:
        return GS::Guid ("{D97A3E48-FDB0-4A4D-8C20-A538F16D4B26}");
    default:
        return GS::Guid ();
    }
}

BrowserPalette::BrowserPalette (GSResModule module, GSResID resourceId, PaletteIdentifiers id)
    : IBrowserWindow (true), DG::Palette (module, resourceId, module, GetIdentifer (id)), resourceModule (module),
      browser (*this, BrowserItem)
{
    Attach (*this);
}

BrowserPalette::~BrowserPalette ()
{
    EndEventProcessing ();
    Detach (*this);
}

void BrowserPalette::InitBrowserControl (const GS::UniString& url, short newWidth, short newHeight,
                                         const GS::UniString& title)
{
    // Event processing starts before anything else; the destructor's EndEventProcessing is its
    // pair.
    BeginEventProcessing ();
    RegisterACAPIJavaScriptObject ();
    browser.LoadURL (url);
    width = newWidth;
    height = newHeight;
    SetMinClientSize (width, height);
    SetClientSize (width, height, 1, false);
    // Sizes at once instead of waiting for the window to open: 400 by 400 gives a 396 by 396
    // browser.
    browser.SetSize (static_cast<short> (width - BrowserMargin), static_cast<short> (height - BrowserMargin));
    SetTitle (title);
    Activate ();
}

void BrowserPalette::RegisterACAPIJavaScriptObject ()
{
    RegisterScriptObject (browser, resourceModule, *this);
}

void BrowserPalette::Reload (const GS::UniString& url, const GS::UniString* suffix)
{
    ReloadPage (browser, url, suffix);
}

void BrowserPalette::SetTitle (const GS::UniString& title)
{
    DG::Palette::SetTitle (title);
}

void BrowserPalette::ClearCache ()
{
    browser.DeleteAllCookies ();
}

void BrowserPalette::ExecuteJs (const GS::UniString& script)
{
    qvWebEngine::RunOwnPageScript (browser, script);
}

bool BrowserPalette::IsVisible ()
{
    return DG::Palette::IsVisible ();
}

bool BrowserPalette::ShowIt ()
{
    // Returning false tells the caller that nothing changed.
    if (DG::Palette::IsVisible ())
        return false;
    Show (DG::ModelessBase::DefaultRefDialog);
    return true;
}

bool BrowserPalette::HideIt ()
{
    if (!DG::Palette::IsVisible ())
        return false;
    Hide ();
    return true;
}

void BrowserPalette::NotifySelectionChanged ()
{
    RunSelectionRefresh (browser);
}

GS::UniString BrowserPalette::GetCurrentPageUrl () const
{
    return browser.GetURL ();
}

// Left empty; the browser is moved in PanelResized instead.
void BrowserPalette::PanelResizing (const DG::PanelResizeEvent&, DG::Point*) {}

void BrowserPalette::PanelResized (const DG::PanelResizeEvent& event)
{
    BeginMoveResizeItems ();
    browser.Resize (event.GetHorizontalChange (), event.GetVerticalChange ());
    EndMoveResizeItems ();
}

// The close is accepted even when HideIt finds the palette already hidden and returns false.
void BrowserPalette::PanelCloseRequested (const DG::PanelCloseRequestEvent&, bool* accepted)
{
    // Closing only hides: the palette stays live with its page loaded.
    HideIt ();
    *accepted = true;
}

}  // namespace qvWebEngine
}  // namespace velmora
