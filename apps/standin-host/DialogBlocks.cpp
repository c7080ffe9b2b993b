#include "DialogBlocks.hpp"

#include <algorithm>
#include <sstream>

#include "DGDialog.hpp"
#include "StandIn/Host.hpp"
#include "Windows.hpp"

namespace standin {

struct DialogBlocks::Run {
    int line = 0;
    bool dropped = false;  // its dialog never opened: the posted action does nothing
    bool started = false;
    bool finished = false;
    std::string failure;
};

DialogBlocks::DialogBlocks (Player p) : player (std::move (p)) {}

void DialogBlocks::Post (const Action& block)
{
    const auto run = std::make_shared<Run> ();
    run->line = block.line;
    runs.push_back (run);
    StandIn::PostUserAction ([run, inside = block.inside, bound = block.bound, player = player] {
        if (run->dropped)
            return;
        run->started = true;
        DG::ModalDialog* const dialog = StandIn::TopModalDialog ();
        if (dialog == nullptr) {
            run->failure = "no dialog was open when its actions came to be played";
        } else {
            std::ostringstream errors;
            if (!player (inside, errors))
                run->failure = errors.str ();
            else if (!StandIn::RunUntil ([dialog] { return dialog->IsCloseRequested (); }, bound))
                run->failure = "the dialog \"" + dialog->GetTitle ().ToUtf8 () + "\" stayed open " +
                               std::to_string (bound.count ()) + " s after its actions\n";
            // Left open, the dialog would hold the session for ever.
            if (!run->failure.empty () && !dialog->IsCloseRequested ())
                dialog->PostCloseRequest (DG::ModalDialog::Cancel);
        }
        run->finished = true;
    });
}

bool DialogBlocks::WaitUntilDone (std::chrono::seconds bound, std::ostream& errors)
{
    const auto allPlayed = [this] {
        return std::all_of (runs.begin (), runs.end (), [] (const auto& run) { return run->finished; });
    };
    StandIn::RunUntil ([&] { return allPlayed () && StandIn::TopModalDialog () == nullptr; }, bound);
    bool good = true;
    for (const auto& run : runs) {
        if (!run->started) {
            run->dropped = true;
            errors << "line " << run->line << ": no dialog opened for the block within " << bound.count () << " s\n";
            good = false;
        } else if (!run->finished) {
            errors << "line " << run->line << ": the dialog's actions did not end within " << bound.count () << " s\n";
            good = false;
        } else if (!run->failure.empty ()) {
            errors << "in the dialog of line " << run->line << ": " << run->failure;
            good = false;
        }
    }
    // Blocks whose dialog never came leave the user's queue, doing nothing.
    if (StandIn::TopModalDialog () == nullptr)
        StandIn::RunUserActions ();
    runs.clear ();
    return good;
}

}  // namespace standin
