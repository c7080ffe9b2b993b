// The modeless palette that shows one page of the add-on: made on its first showing, hidden and
// shown again with its page kept, destroyed at unload.
#ifndef VELMORA_QVWEBENGINE_BROWSERPALETTE_HPP
#define VELMORA_QVWEBENGINE_BROWSERPALETTE_HPP

#include "DGModule.hpp"
#include "Guid.hpp"
#include "PaletteIdentifiers.hpp"
#include "UI_BrowserWindow.hpp"

namespace velmora {
namespace qvWebEngine {

class BrowserPalette : public IBrowserWindow, public DG::Palette, public DG::PanelObserver {
public:
    // The host palette's GUID for a palette window (1 and 4).
    static GS::Guid GetIdentifer (PaletteIdentifiers id);

    BrowserPalette (GSResModule module, GSResID resourceId, PaletteIdentifiers id);
    ~BrowserPalette () override;

    void NotifySelectionChanged () override;
    void InitBrowserControl (const GS::UniString& url, short width, short height, const GS::UniString& title) override;
    void Reload (const GS::UniString& url, const GS::UniString* suffix) override;
    void SetTitle (const GS::UniString& title) override;
    void ClearCache () override;
    void ExecuteJs (const GS::UniString& script) override;
    bool IsVisible () override;
    bool ShowIt () override;
    bool HideIt () override;
    GS::UniString GetCurrentPageUrl () const override;

    void RegisterACAPIJavaScriptObject ();

    void PanelResizing (const DG::PanelResizeEvent& event, DG::Point* processedSize) override;
    void PanelResized (const DG::PanelResizeEvent& event) override;
    void PanelCloseRequested (const DG::PanelCloseRequestEvent& event, bool* accepted) override;

private:
    GSResModule resourceModule;
    DG::Browser browser;
    short width = 0;
    short height = 0;
};

}  // namespace qvWebEngine
}  // namespace velmora

#endif
