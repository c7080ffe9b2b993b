#include "DialogBlocks.hpp"

#include <algorithm>
#include <sstream>

#include "ChromiumEngine.hpp"
#include "DGDialog.hpp"
#include "PageCalls.hpp"
#include "SessionWaits.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/PrintableLine.hpp"
#include "Windows.hpp"

namespace standin {

struct DialogBlocks::Run {
    int line = 0;
    std::string text;      // the block's first line as written
    bool dropped = false;  // its dialog never opened: the posted action does nothing
    bool started = false;
    bool finished = false;
};

namespace {

// Each line of what failed in the block, with the dialog it failed in.
std::vector<std::string> InTheDialog (const std::string& reasons, const std::string& title, int blockLine)
{
    std::vector<std::string> lines;
    std::istringstream in (reasons);
    for (std::string line; std::getline (in, line);)
        if (!line.empty ())
            lines.push_back (line + " (in the dialog \"" + title + "\", the block of line " +
                             std::to_string (blockLine) + ")");
    return lines;
}

}  // namespace

DialogBlocks::DialogBlocks (Player p) : player (std::move (p)) {}

void DialogBlocks::Post (const Action& block)
{
    const auto run = std::make_shared<Run> ();
    run->line = block.line;
    run->text = block.text;
    runs.push_back (run);
    StandIn::PostUserAction ([this, run, inside = block.inside, bound = block.bound] {
        if (run->dropped)
            return;
        run->started = true;
        DG::ModalDialog* const dialog = StandIn::TopModalDialog ();
        const std::string step = "line " + std::to_string (run->line) + " (" + run->text + "): ";
        std::vector<std::string> failures;
        if (dialog == nullptr) {
            failures.push_back (step + "no dialog was open when its actions came to be played");
        } else if (DialogFailed ()) {
            // The session ends at a failure of the step in which the dialog opened: nothing more
            // is played, and the dialog goes as a failed block's does.
            dialog->PostCloseRequest (DG::ModalDialog::Cancel);
        } else {
            // The title as the failure finds it (its page may have set it), escaped: it is the page's.
            const auto title = [dialog] { return StandIn::PrintableLine (dialog->GetTitle ().ToUtf8 ()); };
            std::ostringstream errors;
            ++playing;
            const bool played = player (inside, errors);
            --playing;
            // The dialog's page, the one shown once its actions have played, is what closes it.
            const StandIn::ChromiumEngine* const page = ShownChromiumPage ();
            std::string lost;
            if (!played) {
                failures = InTheDialog (errors.str (), title (), run->line);
            } else if (!Wait (
                           [&] {
                               lost = PageLost (page);
                               return dialog->IsCloseRequested () || !lost.empty ();
                           },
                           bound)) {
                // A dialog that failed meanwhile (one its page opened) has said why already.
                if (!DialogFailed ())
                    failures.push_back (step + "the dialog \"" + title () + "\" stayed open " +
                                        std::to_string (bound.count ()) + " s after its actions");
            } else if (!dialog->IsCloseRequested ()) {
                failures.push_back (step + "the dialog \"" + title () +
                                    "\" can no longer be closed by its page: " + lost);
            }
            // Left open, the dialog would hold the session for ever.
            if ((!failures.empty () || DialogFailed ()) && !dialog->IsCloseRequested ())
                dialog->PostCloseRequest (DG::ModalDialog::Cancel);
        }
        for (const std::string& failure : failures)
            AddDialogFailure (failure);
        run->finished = true;
    });
}

bool DialogBlocks::WaitUntilDone (std::chrono::seconds bound, std::ostream& errors)
{
    const auto allPlayed = [this] {
        return std::all_of (runs.begin (), runs.end (), [] (const auto& run) { return run->finished; });
    };
    Wait ([&] { return allPlayed () && StandIn::TopModalDialog () == nullptr; }, bound);
    // A block that failed ends the wait at once; the session tells why (and, at its end, names the
    // blocks whose dialog had not opened yet).
    if (DialogFailed ())
        return false;
    bool good = true;
    for (const auto& run : runs) {
        if (!run->started) {
            run->dropped = true;
            errors << "line " << run->line << " (" << run->text << "): no dialog opened for the block within "
                   << bound.count () << " s\n";
            good = false;
        } else if (!run->finished) {
            errors << "line " << run->line << " (" << run->text << "): the dialog's actions did not end within "
                   << bound.count () << " s\n";
            good = false;
        }
    }
    // Blocks whose dialog never came leave the user's queue, doing nothing.
    if (StandIn::TopModalDialog () == nullptr)
        StandIn::RunUserActions ();
    runs.clear ();
    return good;
}

bool DialogBlocks::NoneLeft (std::ostream& errors)
{
    bool good = true;
    for (const auto& run : runs) {
        if (!run->started) {
            run->dropped = true;
            errors << "line " << run->line << " (" << run->text
                   << "): the session ended before a dialog opened for the block\n";
            good = false;
        }
    }
    return good;
}

}  // namespace standin
