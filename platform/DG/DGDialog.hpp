// Modal dialogs with their nested loop, and modeless palettes.
#ifndef DG_DIALOG_HPP
#define DG_DIALOG_HPP

#include "DGPanel.hpp"
#include "Guid.hpp"

namespace DG {

class ModalDialog : public Dialog {
public:
    enum ModalResponse { Accept = 1, Cancel = 2 };

    ModalDialog (GSResModule module, GSResID resourceId, GSResModule iconModule);
    ~ModalDialog () override;

    // Opens the dialog and runs the nested loop (user events and the host's main-thread queue)
    // until a close request has been handled; answers whether the response was Accept.
    bool Invoke ();
    // Ends the loop once the current event has been handled.
    void PostCloseRequest (ModalResponse response);
    bool IsInvoking () const { return invoking; }
    // A close request was posted while the loop runs; the loop ends once the running event returns.
    bool IsCloseRequested () const { return invoking && closeRequested; }
    ModalResponse GetResponse () const { return response; }

protected:
    bool CloseBoxDefault () const override { return invoking; }
    void CloseBoxAccepted () override;

private:
    bool invoking = false;
    bool closeRequested = false;
    ModalResponse response = Cancel;
};

class ModelessBase : public Dialog {
public:
    static constexpr short DefaultRefDialog = -32768;

    ~ModelessBase () override;
    void Show (short refDialog = DefaultRefDialog);
    void Hide ();
    void BeginEventProcessing ();
    void EndEventProcessing ();
    void Activate ();
    void BringToFront ();
    bool IsProcessingEvents () const { return processingEvents; }

protected:
    using Dialog::Dialog;
    void CloseBoxAccepted () override;

private:
    bool processingEvents = false;
};

class Palette : public ModelessBase {
public:
    Palette (GSResModule module, GSResID resourceId, GSResModule iconModule, const GS::Guid& paletteGuid);
    const GS::Guid& GetGuid () const { return guid; }

private:
    GS::Guid guid;
};

}  // namespace DG

#endif
