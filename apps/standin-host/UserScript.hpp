// The user that the stand-in host plays: a short script of actions, one a line.
//   choose-menu-item MENU ITEM [SECONDS]
//                                 chooses an item of an add-on menu (e.g. 32500 1) and runs what
//                                 the choice starts; a dialog it opens is answered by the dialog
//                                 blocks given before it (SECONDS bounds an unanswered one, below)
//   wait-for CONDITION SECONDS    runs the main loop until the condition holds (or fails)
//   list-service                  calls the shown page's script object as the issue page does and
//                                 prints its answers: hubs, projects, the first page of issues
//   sign-out                      signs out through the shown page's script object
//   wait-for-page STATE SECONDS   runs the main loop until the shown page's state (its
//                                 document.body.dataset.state) is STATE; a "failed..." state fails
//   page-run SCRIPT...            runs the rest of the line as script in the shown page
//   screenshot NAME               saves a picture of the shown page as NAME.png (letters, digits, -)
//   issues-from-views COUNT       asks the shown page for the create-from-views dialog and, in it,
//                                 publishes the first COUNT views it offers (one issue each)
//   update-drawings               the host brings every drawing of the layouts up to date
//   click-point X Y Z             answers the host's next request for a point with this point
//                                 (host coordinates, metres)
//   cancel-point                  answers the host's next request for a point with a cancel
//   screenshot-3d NAME            saves the 3D window's picture, as the host draws it, as NAME.png
//   select-shown COUNT            selects the first COUNT elements shown in 3D, as clicks would
//   ask-selection                 the test module beside the add-on (a second add-on) asks the
//                                 add-on for the selection (its command KQ02) and shows the answer
//   dialog SECONDS                the actions up to end-dialog are played inside the next modal
//   ...                           dialog that opens (its page is then the shown page), then the
//   end-dialog                    user waits up to SECONDS for the dialog to close; the script
//                                 goes on at once after end-dialog, so the action that opens the
//                                 dialog comes after the block; blocks do not nest. Blocks play
//                                 in the order given, one per dialog: a dialog that one step's
//                                 queued work opens after another (an export page, then its
//                                 overview) needs both blocks before that step
// A modal dialog that opens while no dialog block is left for it is unanswered: the user waits
// for its page to close it at most the bound of the step that is running (its SECONDS; 60 s for
// a step that takes none), then the dialog is cancelled and the session ends naming the step and
// the dialog. A step inside a block that fails (a dialog it opens that no block answers too), or
// a block's dialog that its page leaves open past SECONDS, cancels the block's dialog and ends the
// session at the step in which the block played, code 1, with the line "line N (step as
// written): why (in the dialog "title", the block of line B)", whether or not a wait-for
// dialogs-done follows. A block whose dialog has not opened when the session ends fails it too.
// A dialog that fails so ends the step in which it failed at once, whatever that step waits for:
// the dialog's line comes first, then "line N (step as written): stopped by the dialog's failure
// above" when the step had not ended yet.
// A page whose browser ends (killed, crashed), or whose own renderer crashed, can no longer
// answer: a wait on it (wait-for-page; the calls of list-service, sign-out and issues-from-views;
// a block's wait for its dialog to close; the wait for an unanswered dialog) stops at once,
// naming the step and how the browser or the page ended.
// Conditions: "signed-in" (the add-on's re-entry command ran on the main thread after a
// completed sign-in, also when it ran before this step; each such wait needs a sign-in of its
// own), "idle" (no event pending), "dialogs-done" (every dialog block given so far was played and
// its dialog closed; a block whose dialog did not open fails here; inside a block it fails at
// once). Every failure is told as "line N (step as written): why". '#' starts a comment.
#ifndef APPS_STANDIN_HOST_USERSCRIPT_HPP
#define APPS_STANDIN_HOST_USERSCRIPT_HPP

#include <chrono>
#include <istream>
#include <string>
#include <vector>

namespace standin {

struct Action {
    enum class Kind {
        ChooseMenuItem,
        WaitFor,
        ListService,
        SignOut,
        WaitForPage,
        PageRun,
        Screenshot,
        IssuesFromViews,
        UpdateDrawings,
        ClickPoint,
        CancelPoint,
        Screenshot3D,
        SelectShown,
        AskSelection,
        Dialog
    };
    Kind kind;
    short menu = 0;
    short item = 0;         // a menu item; issues-from-views' and select-shown's count
    std::string condition;  // wait-for's condition, wait-for-page's state, page-run's script, the picture's name
    std::chrono::seconds bound {0};
    double point[3] = {0.0, 0.0, 0.0};  // click-point's point
    std::vector<Action> inside;         // a dialog block's actions
    int line = 0;
    std::string text;  // the line as written, for messages
};

// The bound of a step that takes no SECONDS (and choose-menu-item's default).
constexpr std::chrono::seconds kStepBound {60};

// Throws std::invalid_argument naming the line for anything it does not know.
std::vector<Action> ParseUserScript (std::istream& in);

// What scripts/run.sh plays with the scripted engine: sign in through the menu (the add-on opens
// the login address in the system browser), list what the page's script object answers, make
// issues from two saved views, sign out.
extern const char* const kDefaultUserScript;
// The same session in the real browser: sign in, the issue page lists the hubs and projects, the
// user picks the sample hub and project in the page and sees the first page of issues, makes issues
// from two saved views, changes the status of the first issue listed in one step and sees it
// changed; creates an issue at a point picked in the model (its marker in the 3D window's
// picture); lets the test module ask for the selection; edits the first issue listed (a comment,
// one viewpoint picture edited in the image editor); publishes the sample project from the export
// page and sees the publication end in the issue page; signs out.
extern const char* const kBrowserUserScript;

}  // namespace standin

#endif
