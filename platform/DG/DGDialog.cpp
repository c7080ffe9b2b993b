/*
 * Runs a modal dialog as a loop that handles one event at a time until a close request arrives,
 * and keeps modeless dialogs' visibility and event-processing flags. The flags change only after
 * JournalOnMainThread returns true. Invoke pushes the dialog on the modal registry, tells it that
 * it opened, and pops it when the loop ends. PostCloseRequest, which the close box also reaches,
 * is what ends that loop. DGGetDialogId answers 0 to every query.
 */
#include "DGDialog.hpp"

#include <string>

#include "DG.h"
#include "StandInWindowsRegistry.hpp"
#include "Windows.hpp"

short DGGetDialogId (short dialId, short which, short dialogType)
{
    // None of the host's own dialogs exists here, so no query names one.
    const short answer = 0;
    StandIn::JournalWindowCall ("DG: DGGetDialogId " + std::to_string (dialId) + " " + std::to_string (which) + " " +
                                std::to_string (dialogType) + " -> " + std::to_string (answer));
    return answer;
}

namespace DG {

ModalDialog::ModalDialog (GSResModule module, GSResID resourceId, GSResModule /*iconModule*/)
    : Dialog ("ModalDialog", module, resourceId)
{}

ModalDialog::~ModalDialog ()
{
    // Pops the dialog from the modal registry as it is destroyed, besides the pop at the end of
    // Invoke.
    StandIn::Internal::PopModal (this);
}

bool ModalDialog::Invoke ()
{
    // A second Invoke while the loop still runs returns false at once and does not nest a loop.
    if (invoking)
        return false;  // the host runs one loop per dialog
    if (!JournalOnMainThread ("Invoke"))
        return false;
    invoking = true;
    closeRequested = false;
    // Cancel is the default, so a loop that ends without any close request makes Invoke return
    // false.
    response = Cancel;
    panelVisible = true;
    StandIn::Internal::PushModal (this);
    NotifyOpened ();
    while (!closeRequested) {
        // A true result means an event ran, which may have posted the close request; the loop
        // checks closeRequested again before waiting for more.
        if (StandIn::Internal::RunOneModalLoopEvent ())
            continue;
        // Nothing is left that could close the dialog: end the loop rather than wait forever.
        StandIn::Internal::RecordWindowFailure ("modal dialog \"" + GetTitle ().ToUtf8 () +
                                                "\" stayed open with nothing left to run");
        break;
    }
    StandIn::Internal::PopModal (this);
    panelVisible = false;
    invoking = false;
    Journal ("Closed " + std::to_string (response));
    return response == Accept;
}

void ModalDialog::PostCloseRequest (ModalResponse closeResponse)
{
    if (!JournalOnMainThread ("PostCloseRequest " + std::to_string (closeResponse)))
        return;
    // Ignored outside Invoke and after the first request, so the first posted response is the one
    // Invoke returns.
    if (!invoking || closeRequested)
        return;
    closeRequested = true;
    response = closeResponse;
}

void ModalDialog::CloseBoxAccepted ()
{
    PostCloseRequest (Cancel);
}

ModelessBase::~ModelessBase () = default;

void ModelessBase::Show (short /*refDialog*/)
{
    if (JournalOnMainThread ("Show"))
        panelVisible = true;
}

void ModelessBase::Hide ()
{
    if (JournalOnMainThread ("Hide"))
        panelVisible = false;
}

void ModelessBase::BeginEventProcessing ()
{
    if (JournalOnMainThread ("BeginEventProcessing"))
        processingEvents = true;
}

void ModelessBase::EndEventProcessing ()
{
    if (JournalOnMainThread ("EndEventProcessing"))
        processingEvents = false;
}

void ModelessBase::Activate ()
{
    JournalOnMainThread ("Activate");
}

void ModelessBase::BringToFront ()
{
    JournalOnMainThread ("BringToFront");
}

void ModelessBase::CloseBoxAccepted ()
{
    // Only a shown dialog is hidden; on a hidden one the close box does nothing.
    if (panelVisible)
        Hide ();
}

Palette::Palette (GSResModule module, GSResID resourceId, GSResModule /*iconModule*/, const GS::Guid& paletteGuid)
    : ModelessBase ("Palette", module, resourceId), guid (paletteGuid)
{}

}  // namespace DG
