/*
 * Parses the user script, one action per line, into a list of Action values, and holds the two
 * built-in scripts, the default one and the one for a real browser engine. Each line is cut at its
 * first '#', split into words, checked for its keyword's argument count and number ranges, and
 * kept with its line number, its words rejoined by single spaces and a bound that defaults to
 * kStepBound. A dialog line opens a block: the actions up to end-dialog go into that Dialog
 * action's inside list instead of the top-level list. Blocks neither nest nor may be empty or left
 * open.
 */
#include "UserScript.hpp"

#include "WholeNumber.hpp"

#include <sstream>
#include <stdexcept>

namespace standin {

// Parsed like any user script; issues-from-views 2 keeps 2 in the action's item field, within its
// range of 1 to 100.
const char* const kDefaultUserScript = "choose-menu-item 32500 1\n"
                                       "wait-for signed-in 120\n"
                                       "list-service\n"
                                       "issues-from-views 2\n"
                                       "sign-out\n";

// Each dialog line below starts its own Dialog action with its own inside list, and the two blocks
// after update-drawings are separate actions; choose-menu-item 32500 2 300 gives its step a 300 s
// bound instead of kStepBound.
const char* const kBrowserUserScript = "choose-menu-item 32500 1\n"
                                       "wait-for signed-in 120\n"
                                       "wait-for-page ready 60\n"
                                       "screenshot 1-issue-page\n"
                                       "page-run choose('Nordbau Engineering', 'Riverside Office Tower')\n"
                                       "wait-for-page listed 60\n"
                                       "screenshot 2-issues-listed\n"
                                       "issues-from-views 2\n"
                                       "page-run quickStatus('In progress')\n"
                                       "wait-for-page updated 60\n"
                                       "screenshot 3-status-changed\n"
                                       // An issue at a point picked in the model, in front of the entrance.
                                       "click-point 6 -0.6 1.5\n"
                                       "dialog 300\n"
                                       "wait-for-page ready 60\n"
                                       "screenshot 4-create-at-point\n"
                                       "page-run fillInAndCreate('Sleeve missing at the entrance', "
                                       "'Picked in the model.')\n"
                                       "end-dialog\n"
                                       "page-run document.getElementById('new-at-point').click()\n"
                                       "wait-for dialogs-done 300\n"
                                       "wait-for-page listed 60\n"
                                       "screenshot 5-created-at-point\n"
                                       "screenshot-3d 6-marker-in-3d\n"
                                       // The test module asks the add-on for the selection.
                                       "select-shown 3\n"
                                       "ask-selection\n"
                                       // Editing the new issue: a comment and its viewpoint's picture.
                                       "dialog 300\n"
                                       "wait-for-page ready 60\n"
                                       "page-run addComment('Checked on site: the sleeve is still missing.')\n"
                                       "wait-for-page commented 60\n"
                                       "screenshot 7-comment-added\n"
                                       "page-run editPicture()\n"
                                       "wait-for-page picture-edited 60\n"
                                       "screenshot 8-picture-edited\n"
                                       "page-run save()\n"
                                       "end-dialog\n"
                                       "page-run editIssueTitled('Sleeve missing at the entrance')\n"
                                       "wait-for dialogs-done 300\n"
                                       "wait-for-page listed 60\n"
                                       // Publishing the sample project: the export page, then its overview.
                                       "update-drawings\n"
                                       "dialog 300\n"
                                       "wait-for-page ready 60\n"
                                       "screenshot 9-export-page\n"
                                       "page-run publish()\n"
                                       "end-dialog\n"
                                       // The overview opens from work the publication queues,
                                       // which may run before the menu step has ended.
                                       "dialog 300\n"
                                       "wait-for-page ready 60\n"
                                       "screenshot 10-export-overview\n"
                                       "page-run closeOverview()\n"
                                       "end-dialog\n"
                                       "choose-menu-item 32500 2 300\n"
                                       "wait-for dialogs-done 300\n"
                                       "wait-for-page published 60\n"
                                       "screenshot 11-published\n"
                                       "sign-out\n";

namespace {

long Whole (const std::string& text, int line, long low, long high)
{
    if (const std::optional<long> value = ReadWholeNumber (text, low, high)) {
        return *value;
    }
    throw std::invalid_argument ("line " + std::to_string (line) + ": \"" + text + "\" is not a number from " +
                                 std::to_string (low) + " to " + std::to_string (high));
}

// At most 64 characters, each an ASCII letter, digit or '-', so a name holds no '/', '.' or space;
// the same string is returned.
const std::string& PictureName (const std::string& name, int line)
{
    if (name.size () > 64 ||
        name.find_first_not_of ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") != std::string::npos)
        throw std::invalid_argument ("line " + std::to_string (line) + ": a picture's name is letters, digits and -");
    return name;
}

}  // namespace

std::vector<Action> ParseUserScript (std::istream& in)
{
    std::vector<Action> actions;
    // Points into actions, which stays unchanged while a block is open, since every action read
    // meanwhile goes into the block's inside list; the pointer therefore stays valid until
    // end-dialog.
    Action* block = nullptr;  // the open dialog block (the last action) while its actions are read
    std::string text;
    int line = 0;
    // Blank and comment lines are counted too, so the numbers in messages and in action.line match
    // the file's lines.
    while (std::getline (in, text)) {
        ++line;
        // Everything from the first '#' on is dropped, also inside a page-run script.
        text = text.substr (0, text.find ('#'));
        std::istringstream words (text);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back (word);
        // A line left with no words, after the comment is cut, is skipped.
        if (w.empty ())
            continue;
        // count includes the keyword: expect (3) on "wait-for idle" (two words) throws "wait-for
        // takes 2 argument(s)".
        const auto expect = [&] (std::size_t count) {
            if (w.size () != count)
                throw std::invalid_argument ("line " + std::to_string (line) + ": " + w[0] + " takes " +
                                             std::to_string (count - 1) + " argument(s)");
        };
        Action action {};
        action.line = line;
        for (const std::string& word : w)
            action.text += (action.text.empty () ? "" : " ") + word;
        // The default for every action; choose-menu-item's third argument, wait-for, wait-for-page
        // and dialog replace it.
        action.bound = kStepBound;
        if (w[0] == "choose-menu-item") {
            if (w.size () != 3 && w.size () != 4)
                throw std::invalid_argument ("line " + std::to_string (line) +
                                             ": choose-menu-item takes 2 or 3 argument(s)");
            action.kind = Action::Kind::ChooseMenuItem;
            // The 1 to 32767 range keeps the short casts exact.
            action.menu = static_cast<short> (Whole (w[1], line, 1, 32767));
            action.item = static_cast<short> (Whole (w[2], line, 1, 32767));
            if (w.size () == 4)
                action.bound = std::chrono::seconds (Whole (w[3], line, 1, 3600));
        } else if (w[0] == "wait-for") {
            expect (3);
            // Only wait-for's condition is checked here; wait-for-page accepts any word as its
            // condition.
            if (w[1] != "signed-in" && w[1] != "idle" && w[1] != "dialogs-done")
                throw std::invalid_argument ("line " + std::to_string (line) + ": unknown condition " + w[1]);
            action.kind = Action::Kind::WaitFor;
            action.condition = w[1];
            action.bound = std::chrono::seconds (Whole (w[2], line, 1, 3600));
        } else if (w[0] == "list-service") {
            expect (1);
            action.kind = Action::Kind::ListService;
        } else if (w[0] == "sign-out") {
            expect (1);
            action.kind = Action::Kind::SignOut;
        } else if (w[0] == "wait-for-page") {
            expect (3);
            action.kind = Action::Kind::WaitForPage;
            action.condition = w[1];
            action.bound = std::chrono::seconds (Whole (w[2], line, 1, 3600));
        } else if (w[0] == "page-run") {
            if (w.size () < 2)
                throw std::invalid_argument ("line " + std::to_string (line) + ": page-run needs a script");
            action.kind = Action::Kind::PageRun;
            // The script is taken from the line's text, not from its words, so its spacing
            // survives: "page-run choose('A B', 'C')" keeps 'A B' whole. The first "page-run" in
            // the text is the keyword itself, since it is the line's first word.
            action.condition = text.substr (text.find ("page-run") + 8);
            // At least two words guarantee a character other than space or tab after the keyword,
            // so the search finds one; trailing spaces stay.
            action.condition = action.condition.substr (action.condition.find_first_not_of (" \t"));
        } else if (w[0] == "screenshot") {
            expect (2);
            action.kind = Action::Kind::Screenshot;
            action.condition = PictureName (w[1], line);
        } else if (w[0] == "issues-from-views") {
            expect (2);
            action.kind = Action::Kind::IssuesFromViews;
            action.item = static_cast<short> (Whole (w[1], line, 1, 100));
        } else if (w[0] == "update-drawings") {
            expect (1);
            action.kind = Action::Kind::UpdateDrawings;
        } else if (w[0] == "click-point") {
            expect (4);
            action.kind = Action::Kind::ClickPoint;
            // Each of the three coordinates must be one whole word that stod reads to its end.
            for (int i = 0; i < 3; ++i) {
                std::size_t used = 0;
                double value = 0.0;
                try {
                    value = std::stod (w[static_cast<std::size_t> (i) + 1], &used);
                } catch (const std::exception&) {
                    // A word stod cannot read at all ("abc") counts as nothing read.
                    used = 0;
                }
                // "1.5x" reads 3 of 4 characters and is refused; the range test written this way
                // also refuses NaN, and it refuses values beyond a million either way.
                if (used != w[static_cast<std::size_t> (i) + 1].size () || !(value >= -1e6 && value <= 1e6))
                    throw std::invalid_argument ("line " + std::to_string (line) +
                                                 ": a point's coordinates are numbers within a million metres");
                action.point[i] = value;
            }
        } else if (w[0] == "cancel-point") {
            expect (1);
            action.kind = Action::Kind::CancelPoint;
        } else if (w[0] == "screenshot-3d") {
            expect (2);
            action.kind = Action::Kind::Screenshot3D;
            action.condition = PictureName (w[1], line);
        } else if (w[0] == "select-shown") {
            expect (2);
            action.kind = Action::Kind::SelectShown;
            // The count of shown elements to select, from 1 to 10000.
            action.item = static_cast<short> (Whole (w[1], line, 1, 10000));
        } else if (w[0] == "ask-selection") {
            expect (1);
            action.kind = Action::Kind::AskSelection;
        } else if (w[0] == "dialog") {
            expect (2);
            // Refused while a block is open, so a Dialog action's inside never holds another
            // Dialog.
            if (block != nullptr)
                throw std::invalid_argument ("line " + std::to_string (line) + ": dialog blocks do not nest");
            action.kind = Action::Kind::Dialog;
            action.bound = std::chrono::seconds (Whole (w[1], line, 1, 3600));
            // The block itself always goes to the top-level list; continue skips the push below.
            actions.push_back (action);
            block = &actions.back ();
            continue;
        } else if (w[0] == "end-dialog") {
            expect (1);
            if (block == nullptr)
                throw std::invalid_argument ("line " + std::to_string (line) + ": end-dialog without dialog");
            // An empty block is refused before it closes.
            if (block->inside.empty ())
                throw std::invalid_argument ("line " + std::to_string (line) + ": the dialog block is empty");
            block = nullptr;
            continue;
        } else {
            throw std::invalid_argument ("line " + std::to_string (line) + ": unknown action " + w[0]);
        }
        (block != nullptr ? block->inside : actions).push_back (action);
    }
    // A block still open when the input ends names the line of its dialog action, not the last
    // line.
    if (block != nullptr)
        throw std::invalid_argument ("line " + std::to_string (block->line) + ": dialog without end-dialog");
    return actions;
}

}  // namespace standin
