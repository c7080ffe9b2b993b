#include "IssuesFromViews.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ChromiumEngine.hpp"
#include "DGDialog.hpp"
#include "PageCalls.hpp"
#include "SessionWaits.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/PrintableLine.hpp"
#include "Windows.hpp"

namespace standin {

namespace {

constexpr std::chrono::seconds kBound (120);

struct View {
    std::string id;
    std::string name;
};

// The dialog page's answer (a text holding a JSON array) as views.
bool ReadViews (const std::string& answer, std::vector<View>& views, std::string& error)
{
    rapidjson::Document text;
    text.Parse (answer.c_str (), answer.size ());
    rapidjson::Document list;
    if (!text.HasParseError () && text.IsString ())
        list.Parse (text.GetString (), text.GetStringLength ());
    if (!text.IsString () || list.HasParseError () || !list.IsArray ()) {
        error = "the dialog's page got no list of views: " + StandIn::PrintableLine (answer);
        return false;
    }
    for (const auto& entry : list.GetArray ()) {
        if (entry.IsObject () && entry.HasMember ("Id") && entry["Id"].IsString () && entry.HasMember ("Name") &&
            entry["Name"].IsString ())
            views.push_back ({entry["Id"].GetString (), entry["Name"].GetString ()});
    }
    return true;
}

// {"Description": ..., "Views": [ids]}, as the dialog's form sends it.
std::string Form (const std::vector<View>& views)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer (text);
    writer.StartObject ();
    writer.Key ("Description");
    writer.String ("Made from a saved view by the stand-in host's user.");
    writer.Key ("Views");
    writer.StartArray ();
    for (const View& view : views)
        writer.String (view.id.c_str ());
    writer.EndArray ();
    writer.EndObject ();
    return text.GetString ();
}

// The real browser's issue page, shown before the dialog and still there after it.
struct IssuePage {
    StandIn::ChromiumEngine* page = nullptr;
    std::string listings;  // how many times it had listed its issues

    static IssuePage Shown ()
    {
        IssuePage shown;
        shown.page = ShownChromiumPage ();
        if (shown.page != nullptr)
            shown.listings = PageText (*shown.page, "document.body && document.body.dataset.listings");
        return shown;
    }

    // The add-on asks the list to show page one again once the issues are made: the user acts on
    // the list only once it shows them.
    bool WaitUntilListedAgain (std::ostream& out, std::string& error) const
    {
        std::string state;
        std::string lost;
        const bool listed = Wait (
            [&] {
                lost = PageLost (page);
                if (!PageLive (page) || !lost.empty ())
                    return true;
                state = PageText (*page, "document.body && document.body.dataset.state");
                return state.rfind ("failed", 0) == 0 ||
                       (state == "listed" &&
                        PageText (*page, "document.body && document.body.dataset.listings") != listings);
            },
            kBound);
        if (!PageLive (page)) {
            error = "the issue page closed while the issues were made";
            return false;
        }
        if (!lost.empty ()) {
            error = "the issue page can no longer answer: " + lost;
            return false;
        }
        if (!listed || state != "listed") {
            error = "the issue page did not list its issues again within " + std::to_string (kBound.count ()) +
                    " s (it is \"" + state + "\")";
            return false;
        }
        out << "The issue page lists its issues again. First listed: " << PageText (*page, kFirstListed) << "\n";
        return true;
    }
};

}  // namespace

bool CreateIssuesFromViews (const std::string& engine, int count, std::ostream& out, std::string& error)
{
    // Shared with the user's action, which may outlive this call when no dialog came to run it.
    struct Inside {
        bool cancelled = false;
        bool acted = false;
        std::string failure;
        std::string published;
        std::vector<View> chosen;
    };
    const auto inside = std::make_shared<Inside> ();
    // Only an issue page that counts its listings is waited for (not the scripted engine's).
    const IssuePage issuePage = engine == "chromium" ? IssuePage::Shown () : IssuePage ();
    // What the user does inside the dialog's modal loop, once it runs.
    StandIn::PostUserAction ([inside, engine, count] {
        if (inside->cancelled)
            return;
        inside->acted = true;
        // A failure below leaves the dialog to the user, who gives it up as a failed block does.
        struct CancelledAtFailure {
            Inside& inside;
            ~CancelledAtFailure ()
            {
                DG::ModalDialog* const dialog = StandIn::TopModalDialog ();
                if (!inside.failure.empty () && dialog != nullptr && !dialog->IsCloseRequested ())
                    dialog->PostCloseRequest (DG::ModalDialog::Cancel);
            }
        } cancelled {*inside};
        std::string answer;
        std::vector<View> views;
        if (!CallScriptObject (engine, "crt_views_GetAvailableViews", std::nullopt, kBound, answer, inside->failure) ||
            !ReadViews (answer, views, inside->failure))
            return;
        if (views.size () < static_cast<std::size_t> (count)) {
            inside->failure =
                "the dialog offers " + std::to_string (views.size ()) + " views, fewer than " + std::to_string (count);
            std::string ignored;
            CallScriptObject (engine, "crt_views_cancelDialog", std::nullopt, kBound, answer, ignored);
            return;
        }
        inside->chosen.assign (views.begin (), views.begin () + count);
        if (!CallScriptObject (engine, "crt_views_Publish", Form (inside->chosen), kBound, inside->published,
                               inside->failure))
            inside->published.clear ();
    });
    std::string answer;
    const bool asked = CallScriptObject (engine, "createIssueFromViews", std::nullopt, kBound, answer, error);
    if (asked)
        Wait ([&] { return inside->acted && StandIn::TopModalDialog () == nullptr; }, kBound);
    if (!inside->acted) {
        inside->cancelled = true;
        StandIn::RunUserActions ();  // the action, now empty, leaves the queue
        if (asked)
            error = "the create-from-views dialog did not open (is a project current?)";
        return false;
    }
    if (!inside->failure.empty ()) {
        error = inside->failure;
        return false;
    }
    out << "\nCreated issues from " << inside->chosen.size () << " views:";
    for (const View& view : inside->chosen)
        out << " \"" << StandIn::PrintableLine (view.name) << "\"";
    out << "; the add-on answered " << inside->published << ".\n";
    if (inside->published != "true") {
        error = "not every chosen view became an issue";
        return false;
    }
    return issuePage.listings.empty () || issuePage.WaitUntilListedAgain (out, error);
}

}  // namespace standin
