// Editing a viewpoint's picture with a script standing in for the user's editor, against the
// cloud peer: the edit itself, then the page function that runs it on a worker thread and tells
// the edit page on the main thread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EditFixture.hpp"
#include "StandIn/Host.hpp"
#include "Windows.hpp"
#include "ext_Base64Routines.hpp"
#include "lgx_EditImage.hpp"

namespace {

using sessiontests::EditFixture;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using velmora::services::AppState;
namespace scripts = sessiontests::scripts;

constexpr std::chrono::seconds kBound (20);

class ImageEditingTest : public EditFixture {
protected:
    GS::Optional<AppState::EditedImage> Edit (long viewpointId, long issueId = 5001)
    {
        velmora::extension::ProcessCancel cancel;
        return velmora::logic::EditImage::ModifyViewpoint (sessiontests::kEditHub, sessiontests::kEditProject, issueId,
                                                           viewpointId, cancel);
    }
};

TEST_F (ImageEditingTest, AChangedPictureIsAnsweredAndNoTemporaryFileStays)
{
    struct Case {
        const char* name;
        std::string script;
        const char* interpreter;
        bool changed;
        bool ran;
    };
    const Case cases[] = {
        {"Draws", scripts::kDraws, "/bin/sh", true, true},
        // Same size, within the second of the write: told apart by the nanoseconds.
        {"RedrawsAtOnce", scripts::kRedraws, "/bin/sh", true, true},
        {"Leaves", scripts::kLeaves, "/bin/sh", false, true},
        {"FailsToStart", scripts::kDraws, "/nonexistent/interpreter", false, false},
    };
    const std::string original = ServicePicture ("vp-30001");
    ASSERT_FALSE (original.empty ());
    for (const Case& c : cases) {
        std::filesystem::remove (home / "edit.log");
        InstallScript (c.script, c.interpreter);
        const GS::Optional<AppState::EditedImage> edited = Edit (30001);
        ASSERT_EQ (edited.HasValue (), c.changed) << c.name;
        if (c.changed) {
            EXPECT_EQ (edited->second.ToUtf8 (), "png") << c.name;
            const std::string bytes = Bytes (edited->first);
            EXPECT_NE (bytes, original) << c.name;
            EXPECT_EQ (bytes.size (), original.size () + (c.script == scripts::kDraws ? 5 : 0)) << c.name;
        }
        // The script gets the file's path and its name, formed from the content type.
        const std::vector<std::string> expectedRuns {(TempFolder () / "png").string () + "|png"};
        EXPECT_EQ (Runs (), c.ran ? expectedRuns : std::vector<std::string> ()) << c.name;
        EXPECT_TRUE (TempEntries ().empty ()) << c.name;
        // Nothing is kept by the edit itself: the caller stores on the main thread.
        EXPECT_EQ (AppState::getInstance ()->getAlteredVpImageKeys ().GetSize (), 0u) << c.name;
    }
}

TEST_F (ImageEditingTest, ASecondEditStartsFromTheStoredPictureWithoutDownloadingIt)
{
    InstallScript (scripts::kDraws);
    const GS::Optional<AppState::EditedImage> first = Edit (30001);
    ASSERT_TRUE (first.HasValue ());
    AppState::getInstance ()->SaveVpImage (30001, first.Get ());
    const std::size_t downloads = CountRequests ("GET", "/files/images/");

    const testsupport::ScopedEnv copy ("EDIT_COPY", (home / "given.png").string ());
    InstallScript (scripts::kCopiesThenDraws);
    const GS::Optional<AppState::EditedImage> second = Edit (30001);
    ASSERT_TRUE (second.HasValue ());
    EXPECT_EQ (testsupport::ReadBytes (home / "given.png"), Bytes (first->first));
    EXPECT_EQ (Bytes (second->first), Bytes (first->first) + "again");
    EXPECT_EQ (second->second.ToUtf8 (), "png");
    EXPECT_EQ (CountRequests ("GET", "/files/images/"), downloads);
}

TEST_F (ImageEditingTest, AHostileContentTypeNamesNoPathAndRunsNoCommand)
{
    struct Case {
        const char* contentType;
        const char* name;
    };
    const Case cases[] = {
        {"image/png;$(touch pwned)", "png"},
        {"image/../../$(touch pwned)", "touchpwned"},
        {"image/..", "img"},
    };
    InstallScript (scripts::kDraws);
    const std::string png = ServicePicture ("vp-30001");
    for (const Case& c : cases) {
        std::filesystem::remove (home / "edit.log");
        const std::string rule = std::string (R"({"method":"GET","pathRegex":"^/files/images/","status":200,)") +
                                 R"("headers":{"Content-Type":)" + testsupport::JsonQuote (c.contentType) +
                                 R"(},"bodyBase64":")" + Base64Routines::Encode64 (png) + "\"}";
        ASSERT_EQ (peer->Request ("POST", "/__control/fail", {{"Content-Type", "application/json"}}, rule).status, 201);
        const GS::Optional<AppState::EditedImage> edited = Edit (30001);
        ASSERT_TRUE (edited.HasValue ()) << c.contentType;
        EXPECT_EQ (edited->second.ToUtf8 (), c.name) << c.contentType;
        EXPECT_EQ (Runs (), std::vector<std::string> {(TempFolder () / c.name).string () + "|" + c.name})
            << c.contentType;
    }
    EXPECT_FALSE (std::filesystem::exists ("pwned"));
    EXPECT_FALSE (std::filesystem::exists (TempFolder () / "pwned"));
}

TEST_F (ImageEditingTest, AViewpointWithoutAPictureOrUnknownRunsNoEditor)
{
    InstallScript (scripts::kDraws);
    peer->Fail ("GET", "/Viewpoints/30001$", 200, R"({"Id":30001,"IssueId":5001,"Image":null})");
    EXPECT_FALSE (Edit (30001).HasValue ());  // no picture
    EXPECT_FALSE (Edit (39999).HasValue ());  // no such viewpoint
    EXPECT_TRUE (Runs ().empty ());
    EXPECT_TRUE (TempEntries ().empty ());
}

TEST_F (ImageEditingTest, AScriptOthersCouldHaveChangedIsNotRunAndNothingIsFetched)
{
    InstallScript (scripts::kDraws);
    chmod (ScriptPath ().c_str (), 0722);
    const std::size_t before = Recorded ().size ();
    EXPECT_FALSE (Edit (30001).HasValue ());
    EXPECT_TRUE (Runs ().empty ());
    EXPECT_EQ (Recorded ().size (), before);
    EXPECT_THAT (StandIn::DebugOutput (),
                 ::testing::Contains (HasSubstr ("no edit script that only the user can change")));
}

// The page function: the worker's result reaches window 3 on the main thread, after the picture
// was stored and the lock released.
TEST_F (ImageEditingTest, TheEditPageIsToldOfAChangedPictureOnTheMainThreadAfterItWasStoredAndUnlocked)
{
    struct Case {
        const char* name;
        std::string script;
        const char* interpreter;
        bool told;
    };
    const Case cases[] = {
        {"Draws", scripts::kDraws, "/bin/sh", true},
        {"Leaves", scripts::kLeaves, "/bin/sh", false},
        {"FailsToStart", scripts::kDraws, "/nonexistent/interpreter", false},
    };
    const auto state = AppState::getInstance ();
    const auto workers = velmora::logic::EditImageWorkers::getInstance ();
    const std::string original = ServicePicture ("vp-30002");
    const GS::Int64 handles = StandIn::LiveHandleCount ();
    for (const Case& c : cases) {
        state->ReleaseAlteredImages ();
        windows[3]->scripts.clear ();
        InstallScript (c.script, c.interpreter);
        // What the page would find at the moment it is told.
        std::string whenTold;
        windows[3]->probe = [&] {
            const bool unlocked = state->SetImageLock (30002);
            if (unlocked)
                state->ReleaseImageLock (30002);
            whenTold = std::string ("stored ") + (state->GetAlteredVpImage (30002).first != nullptr ? "yes" : "no") +
                       ", unlocked " + (unlocked ? "yes" : "no");
        };
        EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30002)).IsText ("")) << c.name;
        ASSERT_TRUE (StandIn::RunUntil ([&] { return workers->Running () == 0; }, kBound)) << c.name;
        StandIn::RunPending ();

        ASSERT_EQ (windows[3]->scripts.size (), c.told ? 1u : 0u) << c.name;
        EXPECT_TRUE (state->SetImageLock (30002)) << c.name << ": the lock was released";
        state->ReleaseImageLock (30002);
        if (!c.told) {
            EXPECT_EQ (state->GetAlteredVpImage (30002).first, nullptr) << c.name;
            continue;
        }
        const std::string stored = Bytes (state->GetAlteredVpImage (30002).first);
        EXPECT_EQ (stored, original + "drawn");
        const auto& told = windows[3]->scripts[0];
        EXPECT_EQ (told.text, R"(updateImage({"base64":"data:image/png;base64, )" + Base64Routines::Encode64 (stored) +
                                  R"(","viewId":30002}))");
        EXPECT_TRUE (told.onMainThread);
        EXPECT_EQ (whenTold, "stored yes, unlocked yes");
    }
    state->ReleaseAlteredImages ();
    EXPECT_EQ (StandIn::LiveHandleCount (), handles) << "a downloaded or edited picture was not released";
    // The worker touched no window and no part of the model: nothing was refused for its thread.
    for (const std::string& entry : StandIn::Journal ())
        EXPECT_THAT (entry, ::testing::Not (HasSubstr ("-> refused")));
    for (const std::string& entry : StandIn::WindowJournal ())
        EXPECT_THAT (entry, ::testing::Not (HasSubstr ("-> refused")));
}

class EditorHeldOpen : public ImageEditingTest {
protected:
    void SetUp () override
    {
        ImageEditingTest::SetUp ();
        ASSERT_EQ (mkfifo (fifo.c_str (), 0600), 0);
        InstallScript (scripts::kWaits);
    }
    bool WaitForRuns (std::size_t count)
    {
        return StandIn::RunUntil ([&] { return Runs ().size () >= count; }, kBound);
    }
    // The user saves and closes every open editor (a reader that finds the pipe empty ends too).
    void CloseAll () const
    {
        const int out = open (fifo.c_str (), O_WRONLY);
        ASSERT_GE (out, 0);
        ASSERT_EQ (write (out, "saved\nsaved\n", 12), 12);
        close (out);
    }

    const std::filesystem::path fifo = home / "editor.fifo";
    const testsupport::ScopedEnv fifoVariable {"EDIT_FIFO", fifo.string ()};
    const std::shared_ptr<velmora::logic::EditImageWorkers> workers = velmora::logic::EditImageWorkers::getInstance ();
};

TEST_F (EditorHeldOpen, ASecondRequestWhileTheEditorIsOpenStartsNoSecondEditor)
{
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    ASSERT_TRUE (WaitForRuns (1));
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    // Another viewpoint has an editor of its own.
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30002)).IsText (""));
    ASSERT_TRUE (WaitForRuns (2));
    EXPECT_EQ (workers->Running (), 2u);
    CloseAll ();
    ASSERT_TRUE (StandIn::RunUntil ([&] { return workers->Running () == 0; }, kBound));
    StandIn::RunPending ();
    EXPECT_EQ (Runs ().size (), 2u);
    EXPECT_EQ (windows[3]->scripts.size (), 2u);
}

TEST_F (EditorHeldOpen, TheEndOfTheDialogEndsRunningEditsAndDropsTheirResults)
{
    struct Case {
        const char* name;
        std::function<void ()> end;
    };
    const Case cases[] = {
        // What the add-on's unload does.
        {"cancel all", [this] { workers->CancelAll (); }},
        // The edit dialog of another issue was shown and has closed (the recording window's show
        // returns at once); the dialog's end cancels the edits. Last: it makes 5002 the active issue.
        {"dialog ends",
         [this] {
             EXPECT_TRUE (Call ("editIssue", new JS::Value (5002)).IsBool (true));
             StandIn::RunPending ();
         }},
    };
    const auto state = AppState::getInstance ();
    for (const Case& c : cases) {
        const GS::Int64 handles = StandIn::LiveHandleCount ();
        const std::size_t runsBefore = Runs ().size ();
        EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText ("")) << c.name;
        ASSERT_TRUE (WaitForRuns (runsBefore + 1)) << c.name;
        c.end ();  // returns though the editor is still open
        EXPECT_EQ (workers->Running (), 0u) << c.name;
        StandIn::RunPending ();
        EXPECT_EQ (state->GetAlteredVpImage (30001).first, nullptr) << c.name;
        EXPECT_TRUE (windows[3]->scripts.empty ()) << c.name;
        EXPECT_TRUE (state->SetImageLock (30001)) << c.name;
        state->ReleaseImageLock (30001);
        EXPECT_TRUE (TempEntries ().empty ()) << c.name;
        EXPECT_EQ (StandIn::LiveHandleCount (), handles) << c.name;
    }
}

TEST_F (ImageEditingTest, AFailureOnTheWorkerReleasesTheLockAndIsReported)
{
    InstallScript (scripts::kDraws);
    // No temporary folder can be had: making the temporary file raises on the worker.
    StandIn::SetSpecialFolder (IO::FileSystem::UserTemporaryFolder, "/proc/self/no-such-folder");
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    const auto workers = velmora::logic::EditImageWorkers::getInstance ();
    ASSERT_TRUE (StandIn::RunUntil ([&] { return workers->Running () == 0; }, kBound));
    EXPECT_THAT (StandIn::DebugOutput (), ::testing::Contains (HasSubstr ("Image editing of viewpoint 30001 failed")));
    const auto state = AppState::getInstance ();
    EXPECT_TRUE (state->SetImageLock (30001));
    state->ReleaseImageLock (30001);
    EXPECT_TRUE (windows[3]->scripts.empty ());
    EXPECT_TRUE (Runs ().empty ());
}

}  // namespace
