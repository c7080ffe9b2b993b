// The modal dialog that shows one page of the add-on; it lives for one showing.
#ifndef VELMORA_UI_BROWSERDIALOG_HPP
#define VELMORA_UI_BROWSERDIALOG_HPP

#include "DGModule.hpp"
#include "UI_BrowserWindow.hpp"

namespace velmora {
namespace ui {

class BrowserDialog : public DG::ModalDialog, public qvWebEngine::IBrowserWindow, public DG::PanelObserver {
public:
    BrowserDialog (GSResModule module, GSResID resourceId, GSResModule iconModule);
    ~BrowserDialog () override;

    void NotifySelectionChanged () override;
    void InitBrowserControl (const GS::UniString& url, short width, short height, const GS::UniString& title) override;
    void Reload (const GS::UniString& url, const GS::UniString* suffix) override;
    void ExecuteJs (const GS::UniString& script) override;
    void ClearCache () override;
    bool IsVisible () override;
    // Runs the modal loop; returns when the dialog has closed.
    bool ShowIt () override;
    // Asks the host to close the dialog once the current event has been handled.
    bool HideIt () override;
    void SetTitle (const GS::UniString& title) override;
    GS::UniString GetCurrentPageUrl () const override;

    void RegisterACAPIJavaScriptObject ();

    void PanelResizing (const DG::PanelResizeEvent& event, DG::Point* processedSize) override;
    void PanelOpened (const DG::PanelOpenEvent& event) override;

private:
    GSResModule resourceModule;
    DG::Button hiddenButton;
    DG::Browser browser;
    bool shown = false;
    short width = 0;
    short height = 0;
};

}  // namespace ui
}  // namespace velmora

#endif
