// The user script's dialog blocks: actions the user plays inside a modal dialog that opens later
// (the host runs them in the dialog's own loop), and the wait for every such dialog to be done.
#ifndef APPS_STANDIN_HOST_DIALOGBLOCKS_HPP
#define APPS_STANDIN_HOST_DIALOGBLOCKS_HPP

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "UserScript.hpp"

namespace standin {

class DialogBlocks {
public:
    // Plays a block's actions; false (with the reason written to errors) when one failed.
    using Player = std::function<bool (const std::vector<Action>&, std::ostream& errors)>;

    explicit DialogBlocks (Player player);

    // Gives the block to the host as the user's next action inside a modal dialog. It plays there,
    // then waits up to the block's bound for the dialog to be closed by its page (less when the
    // page can no longer answer). A block that fails keeps its failure, one line each ("line N
    // (step): why (in the dialog "title", ...)", AddDialogFailure: the session ends at the step in
    // which it failed) and closes the dialog itself, so that the session can end; so does a block
    // whose dialog opens after another dialog failed in the step (it plays nothing).
    void Post (const Action& block);
    // Runs the host's loop until every posted block has played and no modal dialog is open, at
    // most bound. False when a block failed (at once; its failure is kept) or, with the reasons,
    // when a block's dialog never opened. Not for a block's own actions: its dialog cannot close
    // while they play (see Playing).
    bool WaitUntilDone (std::chrono::seconds bound, std::ostream& errors);
    // At the session's end: forgets the blocks whose dialog never opened (they will not play) and
    // names them; false if any.
    bool NoneLeft (std::ostream& errors);
    // A block is playing its actions now.
    bool Playing () const { return playing > 0; }

private:
    struct Run;
    Player player;
    std::vector<std::shared_ptr<Run>> runs;
    int playing = 0;
};

}  // namespace standin

#endif
