// The host program's user script (--script): any text is either refused with a message naming its
// line, or read as actions within the bounds the program relies on (waits bounded, points within
// reach, picture names safe as file names, dialog blocks one level deep and never empty).
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzInput.hpp"
#include "standin-host/UserScript.hpp"

namespace {

using standin::Action;

// Accepts only names of 1 to 64 characters drawn from ASCII letters, digits and the hyphen, so
// "view-3" passes while "a.png", "../x" or a name with a blank fails at its first other character.
bool SafePictureName (const std::string& name)
{
    return !name.empty () && name.size () <= 64 &&
           name.find_first_not_of ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") ==
               std::string::npos;
}

void CheckAction (const Action& action, int* lastLine, bool inBlock)
{
    fuzz::Require (action.line > *lastLine, "actions come in the order of their lines");
    *lastLine = action.line;
    switch (action.kind) {
    case Action::Kind::WaitFor:
    case Action::Kind::WaitForPage:
        // Both ends are inclusive, counted in the unit of the bound's duration type.
        fuzz::Require (action.bound.count () >= 1 && action.bound.count () <= 3600, "a wait is bounded");
        fuzz::Require (!action.condition.empty (), "a wait names what it waits for");
        break;
    case Action::Kind::PageRun:
        // The first character is checked, so a script that starts with a blank or a tab counts as
        // missing.
        fuzz::Require (!action.condition.empty () && action.condition[0] != ' ' && action.condition[0] != '\t',
                       "page-run has a script");
        break;
    case Action::Kind::Screenshot:
    case Action::Kind::Screenshot3D:
        fuzz::Require (SafePictureName (action.condition), "a picture's name is safe as a file name");
        break;
    case Action::Kind::ClickPoint:
        // Each coordinate is checked on its own: NaN or infinity fails isfinite, and 1e6 itself
        // still passes.
        for (const double coordinate : action.point)
            fuzz::Require (std::isfinite (coordinate) && std::fabs (coordinate) <= 1e6, "a point lies within reach");
        break;
    case Action::Kind::ChooseMenuItem:
        fuzz::Require (action.menu >= 1 && action.item >= 1, "a menu item is numbered from 1");
        break;
    case Action::Kind::IssuesFromViews:
    case Action::Kind::SelectShown:
        fuzz::Require (action.item >= 1, "a count is at least 1");
        break;
    // This case returns instead of breaking: it skips the final check because a dialog is the one
    // kind whose inside must hold actions. Its actions are checked with inBlock set, so a dialog
    // inside a dialog fails.
    case Action::Kind::Dialog:
        fuzz::Require (!inBlock, "dialog blocks do not nest");
        fuzz::Require (!action.inside.empty (), "a dialog block is not empty");
        fuzz::Require (action.bound.count () >= 1 && action.bound.count () <= 3600, "a dialog's wait is bounded");
        for (const Action& inside : action.inside)
            CheckAction (inside, lastLine, true);
        return;
    default:
        break;
    }
    // This is reached by every kind except Dialog, including kinds that reach the default case.
    fuzz::Require (action.inside.empty (), "only a dialog block holds actions");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    std::istringstream script (fuzz::Bytes (data, size));
    std::vector<Action> actions;
    try {
        actions = standin::ParseUserScript (script);
    } catch (const std::invalid_argument& e) {
        // Only std::invalid_argument counts as a refusal here; its message must begin with "line
        // ".
        fuzz::Require (std::string (e.what ()).rfind ("line ", 0) == 0, "a refused script names the line");
        return 0;
    }
    int lastLine = 0;
    for (const Action& action : actions)
        CheckAction (action, &lastLine, false);
    return 0;
}
