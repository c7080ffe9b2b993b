#include "UserScript.hpp"

#include "WholeNumber.hpp"

#include <sstream>
#include <stdexcept>

namespace standin {

const char* const kDefaultUserScript = "choose-menu-item 32500 1\n"
                                       "wait-for signed-in 120\n"
                                       "list-service\n"
                                       "issues-from-views 2\n"
                                       "sign-out\n";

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

}  // namespace

std::vector<Action> ParseUserScript (std::istream& in)
{
    std::vector<Action> actions;
    std::string text;
    int line = 0;
    while (std::getline (in, text)) {
        ++line;
        text = text.substr (0, text.find ('#'));
        std::istringstream words (text);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back (word);
        if (w.empty ())
            continue;
        const auto expect = [&] (std::size_t count) {
            if (w.size () != count)
                throw std::invalid_argument ("line " + std::to_string (line) + ": " + w[0] + " takes " +
                                             std::to_string (count - 1) + " argument(s)");
        };
        Action action {};
        action.line = line;
        if (w[0] == "choose-menu-item") {
            expect (3);
            action.kind = Action::Kind::ChooseMenuItem;
            action.menu = static_cast<short> (Whole (w[1], line, 1, 32767));
            action.item = static_cast<short> (Whole (w[2], line, 1, 32767));
        } else if (w[0] == "wait-for") {
            expect (3);
            if (w[1] != "signed-in" && w[1] != "idle")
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
            action.condition = text.substr (text.find ("page-run") + 8);
            action.condition = action.condition.substr (action.condition.find_first_not_of (" \t"));
        } else if (w[0] == "screenshot") {
            expect (2);
            if (w[1].size () > 64 ||
                w[1].find_first_not_of ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") !=
                    std::string::npos)
                throw std::invalid_argument ("line " + std::to_string (line) +
                                             ": a picture's name is letters, digits and -");
            action.kind = Action::Kind::Screenshot;
            action.condition = w[1];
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
            for (int i = 0; i < 3; ++i) {
                std::size_t used = 0;
                double value = 0.0;
                try {
                    value = std::stod (w[static_cast<std::size_t> (i) + 1], &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                if (used != w[static_cast<std::size_t> (i) + 1].size () || !(value >= -1e6 && value <= 1e6))
                    throw std::invalid_argument ("line " + std::to_string (line) +
                                                 ": a point's coordinates are numbers within a million metres");
                action.point[i] = value;
            }
        } else if (w[0] == "cancel-point") {
            expect (1);
            action.kind = Action::Kind::CancelPoint;
        } else {
            throw std::invalid_argument ("line " + std::to_string (line) + ": unknown action " + w[0]);
        }
        actions.push_back (action);
    }
    return actions;
}

}  // namespace standin
