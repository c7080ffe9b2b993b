// The polls of a publication as the issue palette's page makes them: none awaited before the first
// publication, the next poll asked for only once the interval has passed, the second stage started
// once, and a publication whose palette is gone given up with its process window closed.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "FileSystem.hpp"
#include "PaletteIdentifiers.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "StandIn/Model.hpp"
#include "UI_BrowserWindow.hpp"
#include "Windows.hpp"
#include "ctrl_PaletteController.hpp"
#include "modelviews/srv_RawExporter.hpp"
#include "modelviews/srv_RawExporter_Web_Interactions.hpp"
#include "srv_AppState.hpp"

namespace {

namespace Model = StandIn::Model;
using namespace std::chrono_literals;
using velmora::controllers::PaletteController;
using velmora::services::RawExporter;
using velmora::services::RawExporterns::Web::WebInteractions;
using WindowId = velmora::qvWebEngine::PaletteIdentifiers;

// A window that records the scripts run in it and its reloads and showings.
class RecordingWindow : public velmora::qvWebEngine::IBrowserWindow {
public:
    RecordingWindow (int number, std::vector<std::string>& log_) : IBrowserWindow (number == 1), id (number), log (log_)
    {}
    void NotifySelectionChanged () override {}
    void InitBrowserControl (const GS::UniString&, short, short, const GS::UniString&) override {}
    void Reload (const GS::UniString&, const GS::UniString*) override { Note ("reload"); }
    void SetTitle (const GS::UniString&) override {}
    void ClearCache () override {}
    void ExecuteJs (const GS::UniString& script) override { Note ("script " + script.ToUtf8 ()); }
    bool IsVisible () override { return true; }
    bool ShowIt () override
    {
        Note ("show");
        return true;
    }
    bool HideIt () override { return true; }
    GS::UniString GetCurrentPageUrl () const override { return "https://pages.test/index.html"; }

private:
    void Note (const std::string& what) { log.push_back (std::to_string (id) + " " + what); }

    int id;
    std::vector<std::string>& log;
};

const std::string kPoll = "1 script exp_WaitForPublication();";

class PublishPollTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        Model::Reset ();
        StandIn::ClearReports ();
        velmora::services::AppState::getInstance ()->ClearState ();  // no project: uploads fail per file
        auto windows = PaletteController::getInstance ();
        for (const WindowId id : {WindowId::Issues, WindowId::ExportOverview})
            windows->RegisterFactory (
                id, [this, id] { return std::make_shared<RecordingWindow> (static_cast<int> (id), log); });
        windows->Show (WindowId::Issues);
        log.clear ();
        WebInteractions::SetPollLimits ({20ms, 240ms});

        layout = AddItem (API_LayoutMap, API_LayoutNavItem, "Ground floor", "A-101");
        Model::DrawingSpec spec;
        spec.layout = layout;
        spec.name = "Plan";
        spec.status = APIDrawingStatus_NotUpToDate;
        drawing = Model::AddDrawing (spec);
    }

    void TearDown () override
    {
        // A publication the case left under way goes as at the unload, with its files.
        WebInteractions::EndPublication ();
        PaletteController::DispIfNeeded ();
    }

    static API_Guid AddItem (API_NavigatorMapID map, API_NavigatorItemTypeID type, const char* name, const char* id)
    {
        Model::NavigatorItemSpec item;
        item.guid = GSGuid2APIGuid (GS::Guid::Generate ());
        item.map = map;
        item.type = type;
        item.name = name;
        item.userId = id;
        EXPECT_TRUE (Model::AddNavigatorItem (Model::NavigatorRoot (map), item));
        return item.guid;
    }

    std::size_t Count (const std::string& line) const
    {
        std::size_t n = 0;
        for (const std::string& entry : log)
            n += entry == line ? 1 : 0;
        return n;
    }

    std::string Request () const
    {
        return R"({"ModelName":"Riverside.ifc","Pdfs":[")" + APIGuidToString (layout).ToUtf8 () + R"("]})";
    }

    std::vector<std::string> log;
    API_Guid layout {};
    API_Guid drawing {};
};

TEST_F (PublishPollTest, APollBeforeAnyPublicationAnswersTrueAndPostsNothing)
{
    EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());
    EXPECT_EQ (0u, StandIn::PendingEvents ());
    EXPECT_TRUE (log.empty ());
    EXPECT_TRUE (Model::ProcessWindowLog ().empty ());
}

TEST_F (PublishPollTest, PollsAreSpacedUntilTheDrawingsAreReadyAndTheSecondStageRunsOnce)
{
    StandIn::ClearJournal ();
    ASSERT_TRUE (WebInteractions::Publish (Request ()));
    EXPECT_TRUE (Model::ProcessWindowOpen ());
    // The layout whose drawing is not up to date was shown whole, once, while it was current.
    const std::vector<std::string> journal = StandIn::Journal ();
    EXPECT_EQ (1, std::count (journal.begin (), journal.end (),
                              "ACAPI_View_Zoom fit layout " + APIGuidToString (layout).ToUtf8 ()));
    StandIn::RunPending ();
    ASSERT_EQ (1u, Count (kPoll));  // the page is asked to poll

    // Not up to date and no progress yet: "false", and the next poll is asked for only after the
    // interval, from the task queue.
    const auto polled = std::chrono::steady_clock::now ();
    EXPECT_EQ (GS::UniString ("false"), WebInteractions::GetProgress ());
    EXPECT_EQ (1u, Count (kPoll));
    ASSERT_TRUE (StandIn::RunUntil ([&] { return Count (kPoll) == 2; }, 5s));
    EXPECT_GE (std::chrono::steady_clock::now () - polled, 20ms);

    Model::SetDrawingStatus (drawing, APIDrawingStatus_UpToDate);
    EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());
    StandIn::RunPending ();
    EXPECT_EQ (1u, Count ("9 show"));  // the export overview
    EXPECT_FALSE (Model::ProcessWindowOpen ());

    // Later polls answer "true" and start nothing again.
    EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());
    StandIn::RunPending ();
    EXPECT_EQ (1u, Count ("9 show"));
    EXPECT_EQ (2u, Count (kPoll));

    // Without a current project the sheet cannot go: the file says so, nothing else fails.
    const auto lines = WebInteractions::GetStatusReport ();
    ASSERT_EQ (1u, lines.GetSize ());
    EXPECT_EQ (GS::UniString ("A-101 Ground floor"), lines[0].Name.Get ());
    EXPECT_EQ (GS::UniString (".pdf"), lines[0].Extension.Get ());
    EXPECT_EQ (GS::UniString ("Upload failed"), lines[0].Progress.Get ());
}

TEST_F (PublishPollTest, WithoutProgressTheSecondPollEndsTheWait)
{
    ASSERT_TRUE (WebInteractions::Publish (Request ()));
    StandIn::RunPending ();
    EXPECT_EQ (GS::UniString ("false"), WebInteractions::GetProgress ());
    ASSERT_TRUE (StandIn::RunUntil ([&] { return Count (kPoll) == 2; }, 5s));
    EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());
    StandIn::RunPending ();
    EXPECT_FALSE (Model::ProcessWindowOpen ());
}

// The threads of this process.
std::size_t ThreadCount ()
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
        count += entry.is_directory () ? 1 : 0;
    return count;
}

// Fails the test when its scope has not ended within the bound. A call still waiting then cannot
// be ended from here, so the program ends at once with the failure rather than hanging until the
// test runner gives up.
class Deadline {
public:
    explicit Deadline (std::string what_)
        : what (std::move (what_)), thread ([this] {
              std::unique_lock<std::mutex> guard (lock);
              if (!changed.wait_for (guard, 30s, [this] { return done; })) {
                  ADD_FAILURE () << what;
                  std::fflush (stdout);
                  std::_Exit (EXIT_FAILURE);
              }
          })
    {}
    ~Deadline ()
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            done = true;
        }
        changed.notify_all ();
        thread.join ();
    }
    Deadline (const Deadline&) = delete;
    Deadline& operator= (const Deadline&) = delete;

private:
    const std::string what;
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread thread;
};

// The add-on's unload (the module's own entry point) cancels the poll that is waiting for its
// interval, and does not wait out that interval; a publication after it is polled as before.
TEST_F (PublishPollTest, TheUnloadCancelsAWaitingPollAtOnce)
{
    WebInteractions::SetPollLimits ({24h, 48h});
    ASSERT_TRUE (WebInteractions::Publish (Request ()));
    StandIn::RunPending ();
    ASSERT_EQ (1u, Count (kPoll));
    EXPECT_EQ (GS::UniString ("false"), WebInteractions::GetProgress ());
    // Cancelled only once its thread waits: a cancel before the wait begins needs no wake-up.
    ASSERT_TRUE (StandIn::RunUntil ([] { return WebInteractions::PollWaiting (); }, 60s));
    // Counted while it waits: a sanitizer's runtime may start a thread of its own beside the first.
    const std::size_t waiting = ThreadCount ();
    {
        const Deadline deadline ("the unload waited out the poll's interval");
        EXPECT_EQ (NoError, FreeData ());  // returns only once the waiting thread has ended
    }
    EXPECT_FALSE (WebInteractions::PollWaiting ());
    EXPECT_EQ (waiting - 1, ThreadCount ());
    StandIn::RunPending ();
    EXPECT_EQ (1u, Count (kPoll));

    // The unload closed the palettes: the user opens the issue palette again.
    PaletteController::getInstance ()->Show (WindowId::Issues);
    WebInteractions::SetPollLimits ({20ms, 240ms});
    ASSERT_TRUE (WebInteractions::Publish (Request ()));
    StandIn::RunPending ();
    EXPECT_EQ (GS::UniString ("false"), WebInteractions::GetProgress ());
    ASSERT_TRUE (StandIn::RunUntil ([&] { return Count (kPoll) == 3; }, 60s));
    WebInteractions::StopPolls ();
}

// The entries left in a folder.
std::vector<std::string> EntriesIn (const std::filesystem::path& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (folder))
        entries.push_back (entry.path ().lexically_relative (folder).string ());
    return entries;
}

// A publication the unload cuts off is given up as when its palette is gone: the IFC file it
// wrote, its temporary folder and its process window go by the time the unload returns, whether
// the page had yet to poll or a poll waited for its interval.
TEST_F (PublishPollTest, TheUnloadGivesUpAnOrderUnderWayWithItsFiles)
{
    Model::SetIfcTranslators ({"General Export"});
    const API_Guid view = AddItem (API_PublicViewMap, API_PerspectiveNavItem, "Entrance", "3D-01");
    const std::string request = R"({"IfcId":")" + APIGuidToString (view).ToUtf8 () +
                                R"(","ModelName":"Riverside.ifc","Pdfs":[")" + APIGuidToString (layout).ToUtf8 () +
                                R"("]})";
    struct Case {
        const char* when;
        bool pollWaits;
    };
    const Case cases[] = {{"before the page's first poll", false}, {"while a poll waits for its interval", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.when);
        // The application's temporary folder, where the order makes its own, is the case's.
        testsupport::ScratchFolder temporary;
        struct Restore {
            ~Restore () { StandIn::SetSpecialFolder (IO::FileSystem::TemporaryFolder, GS::UniString ()); }
        } restore;
        StandIn::SetSpecialFolder (IO::FileSystem::TemporaryFolder, GS::UniString (temporary.Path ().string ()));
        WebInteractions::SetPollLimits ({24h, 48h});
        ASSERT_TRUE (WebInteractions::Publish (request));
        ASSERT_FALSE (Model::IfcSaves ().empty ());
        const std::filesystem::path ifc = Model::IfcSaves ().back ().path;
        ASSERT_TRUE (std::filesystem::is_regular_file (ifc));
        ASSERT_EQ (temporary.Path (), ifc.parent_path ().parent_path ());
        if (c.pollWaits) {
            StandIn::RunPending ();
            EXPECT_EQ (GS::UniString ("false"), WebInteractions::GetProgress ());
            ASSERT_TRUE (StandIn::RunUntil ([] { return WebInteractions::PollWaiting (); }, 60s));
        }
        ASSERT_TRUE (Model::ProcessWindowOpen ());

        EXPECT_EQ (NoError, FreeData ());
        EXPECT_EQ (std::vector<std::string> {}, EntriesIn (temporary.Path ()));
        EXPECT_FALSE (Model::ProcessWindowOpen ());
        // What was still queued for the publication finds nothing left to do.
        StandIn::RunPending ();
        EXPECT_EQ (std::vector<std::string> {}, EntriesIn (temporary.Path ()));
        EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());

        PaletteController::getInstance ()->Show (WindowId::Issues);  // the unload closed it
    }
}

// An unload after the publication's end has nothing to give up: a process window opened since,
// not the publication's, stays open.
TEST_F (PublishPollTest, TheUnloadAfterThePublicationLeavesOtherProcessWindowsAlone)
{
    ASSERT_TRUE (WebInteractions::Publish (Request ()));
    StandIn::RunPending ();
    Model::SetDrawingStatus (drawing, APIDrawingStatus_UpToDate);
    EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());
    StandIn::RunPending ();
    ASSERT_EQ (1u, Count ("9 show"));  // the second stage ran and closed its window
    ASSERT_FALSE (Model::ProcessWindowOpen ());

    const GS::UniString title ("Another task");
    GS::Int32 phases = 1;
    ASSERT_EQ (NoError, ACAPI_ProcessWindow_InitProcessWindow (&title, &phases));
    EXPECT_EQ (NoError, FreeData ());
    EXPECT_TRUE (Model::ProcessWindowOpen ());
    ACAPI_ProcessWindow_CloseProcessWindow ();
}

// The first poll, queued by the publication, runs only after the unload: the publication is over
// by then, so the poll asks the page for nothing and gives nothing up again. A process window
// opened since, not the publication's, stays open, whether the order had its folder or could make
// none, and an issue palette opened again is not asked to poll.
TEST_F (PublishPollTest, APollQueuedBeforeTheUnloadFindsThePublicationOver)
{
    struct Case {
        const char* name;
        bool folder;        // the order could make its temporary folder
        bool paletteAgain;  // the issue palette is opened again before the poll runs
    };
    const Case cases[] = {
        {"an order under way", true, false},
        {"an order without its folder", false, false},
        {"an order under way, its palette opened again", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        testsupport::ScratchFolder scratch;
        testsupport::WriteBytes (scratch / "file", "x");
        struct Restore {
            ~Restore () { StandIn::SetSpecialFolder (IO::FileSystem::TemporaryFolder, GS::UniString ()); }
        } restore;
        // Without its folder: the application's temporary folder lies below a regular file.
        const std::filesystem::path temporary = c.folder ? scratch / "temp" : scratch / "file" / "temp";
        StandIn::SetSpecialFolder (IO::FileSystem::TemporaryFolder, GS::UniString (temporary.string ()));
        log.clear ();
        ASSERT_TRUE (WebInteractions::Publish (Request ()));
        ASSERT_EQ (c.folder, Model::ProcessWindowOpen ());
        ASSERT_EQ (0u, Count (kPoll));  // queued, not yet run

        EXPECT_EQ (NoError, FreeData ());
        EXPECT_FALSE (Model::ProcessWindowOpen ());
        if (c.paletteAgain)
            PaletteController::getInstance ()->Show (WindowId::Issues);
        const GS::UniString title ("Another task");
        GS::Int32 phases = 1;
        ASSERT_EQ (NoError, ACAPI_ProcessWindow_InitProcessWindow (&title, &phases));
        StandIn::RunPending ();
        EXPECT_TRUE (Model::ProcessWindowOpen ());
        EXPECT_EQ (0u, Count (kPoll));
        EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());
        StandIn::RunPending ();
        EXPECT_EQ (0u, Count ("9 show"));  // no second stage either
        ACAPI_ProcessWindow_CloseProcessWindow ();

        PaletteController::getInstance ()->Show (WindowId::Issues);  // as the next case begins
    }
}

TEST_F (PublishPollTest, WhatTheModelNeedsFailsOnlyTheModelsFile)
{
    const API_Guid view = AddItem (API_PublicViewMap, API_PerspectiveNavItem, "Entrance", "3D-01");
    const std::string viewId = APIGuidToString (view).ToUtf8 ();
    const std::string pdfs = R"("Pdfs":[")" + APIGuidToString (layout).ToUtf8 () + R"("])";
    struct Case {
        const char* name;
        std::vector<std::string> translators;
        std::string request;
        std::string report;      // "" when the model's file is made
        const char* translator;  // the one used
    };
    const Case cases[] = {
        {"no translator at all",
         {},
         R"({"IfcId":")" + viewId + R"(","ModelName":"M",)" + pdfs + "}",
         "failed to export ifc: the host has no IFC export translator",
         ""},
        {"no model name",
         {"General Export"},
         R"({"IfcId":")" + viewId + R"(",)" + pdfs + "}",
         "failed to export ifc: the request names no model",
         ""},
        {"a view GUID that names no view",
         {"General Export"},
         R"({"IfcId":"0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C","ModelName":"M",)" + pdfs + "}",
         "Error in APIDo_SaveID (ifc): " + std::to_string (APIERR_BADID),
         ""},
        {"the translator the page names",
         {"General Export", "Reference View Export"},
         R"({"TranslatorId":"Reference View Export","IfcId":")" + viewId + R"(","ModelName":"M",)" + pdfs + "}",
         "",
         "Reference View Export"},
        {"a translator name that is none: the first",
         {"General Export", "Reference View Export"},
         R"({"TranslatorId":"general export","IfcId":")" + viewId + R"(","ModelName":"M",)" + pdfs + "}",
         "",
         "General Export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        Model::SetIfcTranslators (c.translators);
        StandIn::ClearReports ();
        const std::size_t saves = Model::IfcSaves ().size ();
        ASSERT_TRUE (WebInteractions::Publish (c.request));
        const auto items = RawExporter::getInstance ()->GetProgress ();
        if (c.report.empty ()) {
            ASSERT_EQ (saves + 1, Model::IfcSaves ().size ());
            EXPECT_EQ (c.translator, Model::IfcSaves ().back ().translator);
            ASSERT_EQ (1u, items.GetSize ());
            EXPECT_EQ (GS::UniString ("3D-01 Entrance"), *items[0].get_name ());
            EXPECT_EQ (GS::UniString ("ReadyForUpload"), *items[0].get_progress ());
        } else {
            EXPECT_EQ (saves, Model::IfcSaves ().size ());
            EXPECT_TRUE (items.IsEmpty ());
            const auto reports = StandIn::Reports ();
            ASSERT_FALSE (reports.empty ());
            EXPECT_EQ (c.report, reports.back ().text);
            EXPECT_TRUE (reports.back ().alert);
        }
        EXPECT_TRUE (Model::ProcessWindowOpen ());  // the publication goes on with its layouts
        StandIn::RunPending ();
    }
}

// The calls of the host's own windows: its dialogs found by query and its frame window.
std::vector<std::string> HostWindowCalls ()
{
    std::vector<std::string> calls;
    for (const std::string& call : StandIn::WindowJournal ())
        if (call.rfind ("DG: ", 0) == 0 || call.rfind ("FrameWindow: ", 0) == 0)
            calls.push_back (call);
    return calls;
}

TEST_F (PublishPollTest, PreparingBringsTheHostsDialogAndFrameForwardAndEveryPollTheFrame)
{
    const std::string dialog[] = {"DG: DGGetDialogId 0 -32767 8 -> 0", "DG: GetDialogFromId 0 -> none"};
    const std::string frame = "FrameWindow: BringToForeground";
    StandIn::ClearWindowJournal ();
    ASSERT_TRUE (WebInteractions::Publish (Request ()));
    // The layout not up to date asks for the host's dialog (the stand-in has none, so nothing is
    // activated), then the frame window comes to the front.
    EXPECT_EQ ((std::vector<std::string> {dialog[0], dialog[1], frame}), HostWindowCalls ());

    StandIn::RunPending ();
    ASSERT_EQ (1u, Count (kPoll));
    EXPECT_EQ (GS::UniString ("false"), WebInteractions::GetProgress ());
    EXPECT_EQ ((std::vector<std::string> {dialog[0], dialog[1], frame, frame}), HostWindowCalls ());
    ASSERT_TRUE (StandIn::RunUntil ([&] { return Count (kPoll) == 2; }, 5s));
    EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());
    EXPECT_EQ ((std::vector<std::string> {dialog[0], dialog[1], frame, frame, frame}), HostWindowCalls ());
    StandIn::RunPending ();
}

TEST_F (PublishPollTest, AnOrderWithoutItsTemporaryFolderFailsEveryFileAndWritesNothing)
{
    Model::SetIfcTranslators ({"General Export"});
    const API_Guid view = AddItem (API_PublicViewMap, API_PerspectiveNavItem, "Entrance", "3D-01");
    // The application's temporary folder lies below a regular file: no folder can be made there.
    testsupport::ScratchFolder scratch;
    testsupport::WriteBytes (scratch / "file", "x");
    struct Restore {
        ~Restore () { StandIn::SetSpecialFolder (IO::FileSystem::TemporaryFolder, GS::UniString ()); }
    } restore;
    StandIn::SetSpecialFolder (IO::FileSystem::TemporaryFolder, GS::UniString ((scratch / "file" / "temp").string ()));
    StandIn::ClearJournal ();
    ASSERT_TRUE (WebInteractions::Publish (R"({"IfcId":")" + APIGuidToString (view).ToUtf8 () +
                                           R"(","ModelName":"Riverside.ifc","Pdfs":[")" +
                                           APIGuidToString (layout).ToUtf8 () + R"("]})"));
    EXPECT_FALSE (Model::ProcessWindowOpen ());

    // The page is asked once; its first poll ends the wait and the overview shows the files.
    StandIn::RunPending ();
    ASSERT_EQ (1u, Count (kPoll));
    EXPECT_EQ (GS::UniString ("true"), WebInteractions::GetProgress ());
    StandIn::RunPending ();
    EXPECT_EQ (1u, Count ("9 show"));
    EXPECT_EQ (1u, Count (kPoll));

    const auto lines = WebInteractions::GetStatusReport ();
    ASSERT_EQ (2u, lines.GetSize ());
    const char* const expected[][2] = {{".ifc", "3D-01 Entrance"}, {".pdf", "A-101 Ground floor"}};
    for (GS::UIndex i = 0; i < 2; ++i) {
        EXPECT_EQ (GS::UniString (expected[i][0]), lines[i].Extension.Get ());
        EXPECT_EQ (GS::UniString (expected[i][1]), lines[i].Name.Get ());
        EXPECT_EQ (GS::UniString ("Failed"), lines[i].Progress.Get ());
    }
    const std::vector<StandIn::Report> reports = StandIn::Reports ();
    ASSERT_EQ (1u, reports.size ());
    EXPECT_EQ ("failed to export: no temporary folder could be made", reports[0].text);
    EXPECT_TRUE (reports[0].alert);
    // Nothing was saved, so no file was written anywhere.
    for (const std::string& call : StandIn::Journal ())
        EXPECT_NE (0u, call.rfind ("ACAPI_ProjectOperation_Save", 0)) << call;
    EXPECT_FALSE (Model::ProcessWindowOpen ());
}

TEST_F (PublishPollTest, APublicationWhosePaletteIsGoneIsGivenUp)
{
    ASSERT_TRUE (WebInteractions::Publish (Request ()));
    EXPECT_TRUE (Model::ProcessWindowOpen ());
    PaletteController::DispIfNeeded ();
    StandIn::RunPending ();
    EXPECT_FALSE (Model::ProcessWindowOpen ());
    EXPECT_EQ (0u, Count (kPoll));
}

}  // namespace
