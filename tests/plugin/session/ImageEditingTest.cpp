// Editing a viewpoint's picture with a script standing in for the user's editor, against the
// cloud peer: the edit itself, then the page function that runs it on a worker thread and tells
// the edit page on the main thread.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EditFixture.hpp"
#include "InheritedDescriptors.hpp"
#include "PeerProcess.hpp"
#include "ProcessTable.hpp"
#include "ScopedNames.hpp"
#include "StandIn/Host.hpp"
#include "Windows.hpp"
#include "connection/TlsTrust.hpp"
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

// The edit script, and the editor it starts, hold none of the host's descriptors (the sign-in
// listener's socket among them) but the script file that its interpreter reads.
TEST_F (ImageEditingTest, TheScriptAndTheEditorItStartsHoldNoneOfTheHostsDescriptors)
{
    ASSERT_TRUE (session->Listener ().Listening ()) << session->Listener ().StartError ();
    const std::filesystem::path listings = home / "listings";
    std::filesystem::create_directory (listings);
    const testsupport::ScopedEnv out ("DESCRIPTOR_LISTER_OUT", listings.string ());
    // The lister, as the editor, lists its own descriptors and the script's. Not the script's last
    // command, so that the shell stays its parent instead of becoming it.
    InstallScript (std::string (scripts::kLog) + "DESCRIPTOR_LISTER_PARENT=1 " + DESCRIPTOR_LISTER + "\nexit $?\n");
    Edit (30001);
    ASSERT_EQ (Runs ().size (), 1u);

    const std::vector<testsupport::Listing> found = testsupport::AwaitListings (listings, 1);
    ASSERT_EQ (found.size (), 1u);
    EXPECT_FALSE (found[0].parent.empty ()) << "the script reads itself through a descriptor";
    const struct stat script = testsupport::StatOf (ScriptPath ());
    std::vector<testsupport::Descriptor> held = found[0].own;
    held.insert (held.end (), found[0].parent.begin (), found[0].parent.end ());
    held.erase (std::remove_if (held.begin (), held.end (),
                                [&script] (const testsupport::Descriptor& d) {
                                    return d.device == script.st_dev && d.inode == script.st_ino;
                                }),
                held.end ());
    const std::vector<testsupport::Descriptor> shared = testsupport::SharedWith (held, testsupport::OwnDescriptors ());
    EXPECT_TRUE (shared.empty ()) << "held of the host's:" << testsupport::Describe (shared);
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

// One editor of scripts::kHeld, through the write end of its pipe.
class HeldEditor {
public:
    // Opened while the editor holds its pipe; not open when it has ended already.
    explicit HeldEditor (const std::filesystem::path& pipe) : writer (open (pipe.c_str (), O_WRONLY | O_NONBLOCK)) {}
    ~HeldEditor ()
    {
        if (writer >= 0)
            close (writer);
    }
    HeldEditor (const HeldEditor&) = delete;
    HeldEditor& operator= (const HeldEditor&) = delete;

    bool Open () const { return writer >= 0; }
    // The editor (the pipe's one reader) is still there.
    bool Running () const { return Open () && !Ended (0); }
    bool AwaitEnd () const { return Open () && Ended (static_cast<int> (kBound.count () * 1000)); }
    // The user saves and closes it; from any thread.
    void Close () const
    {
        if (Running ()) {
            EXPECT_EQ (write (writer, "saved\n", 6), 6);
        }
    }

private:
    bool Ended (int milliseconds) const
    {
        pollfd watched {writer, POLLOUT, 0};
        return poll (&watched, 1, milliseconds) == 1 && (watched.revents & POLLERR) != 0;
    }

    const int writer;
};

// After the bound, closes the editors for a main thread still inside a call that waits for one:
// the call then returns and the test fails instead of hanging.
class Watchdog {
public:
    explicit Watchdog (std::function<void ()> release)
        : thread ([this, release] {
              std::unique_lock<std::mutex> guard (lock);
              if (!changed.wait_for (guard, kBound, [this] { return done; })) {
                  fired = true;
                  release ();
              }
          })
    {}
    ~Watchdog ()
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            done = true;
        }
        changed.notify_all ();
        thread.join ();
    }
    bool Fired ()
    {
        std::lock_guard<std::mutex> guard (lock);
        return fired;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool fired = false;
    std::thread thread;
};

class EditorHeldOpen : public ImageEditingTest {
protected:
    void SetUp () override
    {
        ImageEditingTest::SetUp ();
        signal (SIGPIPE, SIG_IGN);  // a write to the pipe of an ended editor fails, no more
        std::filesystem::create_directory (holds);
        InstallScript (scripts::kHeld);
    }
    // The user closes what is still open: the case's end never waits for an editor.
    void TearDown () override
    {
        CloseAll ();
        ImageEditingTest::TearDown ();
    }
    // The k-th editor started (from 1), once it holds its pipe.
    const HeldEditor& Editor (std::size_t k)
    {
        EXPECT_TRUE (StandIn::RunUntil ([&] { return Runs ().size () >= k; }, kBound)) << "editor " << k;
        std::ifstream held (home / "held");
        std::vector<std::string> ids;
        for (std::string id; std::getline (held, id);)
            ids.push_back (id);
        while (editors.size () < k && editors.size () < ids.size ())
            editors.push_back (std::make_unique<HeldEditor> (holds / ids[editors.size ()]));
        EXPECT_GE (editors.size (), k);
        return *editors.at (k - 1);
    }
    void CloseAll () const
    {
        for (const auto& editor : editors)
            editor->Close ();
    }
    // Every worker's task has run, and what those posted.
    bool AllEnded ()
    {
        const bool ended = StandIn::RunUntil ([&] { return workers->Running () == 0; }, kBound);
        StandIn::RunPending ();
        return ended;
    }
    // The edit dialog of the issue is shown again and has closed (the recording window's show
    // returns at once): what the end of a dialog does with the edits.
    void EndTheDialog ()
    {
        EXPECT_TRUE (Call ("editIssue", new JS::Value (5001)).IsBool (true));
        StandIn::RunPending ();
    }
    bool Unlocked (GS::Int64 viewpointId) const
    {
        const auto state = AppState::getInstance ();
        const bool free = state->SetImageLock (viewpointId);
        if (free)
            state->ReleaseImageLock (viewpointId);
        return free;
    }

    const std::filesystem::path holds = home / "holds";
    const testsupport::ScopedEnv holdVariable {"EDIT_HOLD", holds.string ()};
    const testsupport::ScopedEnv heldVariable {"EDIT_HELD", (home / "held").string ()};
    std::vector<std::unique_ptr<HeldEditor>> editors;
    const std::shared_ptr<velmora::logic::EditImageWorkers> workers = velmora::logic::EditImageWorkers::getInstance ();
};

TEST_F (EditorHeldOpen, ASecondRequestWhileTheEditorIsOpenStartsNoSecondEditor)
{
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    Editor (1);
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    // Another viewpoint has an editor of its own.
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30002)).IsText (""));
    Editor (2);
    EXPECT_EQ (workers->Running (), 2u);
    CloseAll ();
    ASSERT_TRUE (AllEnded ());
    EXPECT_EQ (Runs ().size (), 2u);
    EXPECT_EQ (windows[3]->scripts.size (), 2u);
}

TEST_F (EditorHeldOpen, TheEndOfTheDialogLeavesTheEditorOpenAndDropsItsResult)
{
    struct Case {
        const char* name;
        const std::string& script;
    };
    const Case cases[] = {
        {"ends on the termination signal", scripts::kHeld},
        {"ignores the termination signal", scripts::kHeldIgnoringTerm},
    };
    const auto state = AppState::getInstance ();
    for (const Case& c : cases) {
        InstallScript (c.script);
        const GS::Int64 handles = StandIn::LiveHandleCount ();
        EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText ("")) << c.name;
        const HeldEditor& editor = Editor (Runs ().size () + 1);
        ASSERT_TRUE (editor.Open ()) << c.name;
        {
            Watchdog watchdog ([&] { editor.Close (); });
            EndTheDialog ();
            EXPECT_FALSE (watchdog.Fired ()) << c.name << ": the dialog's end waited for the editor";
        }
        EXPECT_TRUE (editor.Running ()) << c.name << ": the user's editor was ended";
        EXPECT_TRUE (Unlocked (30001)) << c.name;
        EXPECT_EQ (TempEntries ().size (), 1u) << c.name << ": the open editor's file was taken away";
        editor.Close ();  // the user saves after all
        ASSERT_TRUE (AllEnded ()) << c.name;
        EXPECT_EQ (state->GetAlteredVpImage (30001).first, nullptr) << c.name;
        EXPECT_TRUE (windows[3]->scripts.empty ()) << c.name;
        EXPECT_TRUE (TempEntries ().empty ()) << c.name;
        EXPECT_EQ (StandIn::LiveHandleCount (), handles) << c.name;
    }
}

TEST_F (EditorHeldOpen, AnAbandonedEditsLateResultLeavesANewerEditOfTheViewpointAlone)
{
    const auto state = AppState::getInstance ();
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    const HeldEditor& abandoned = Editor (1);
    EndTheDialog ();
    ASSERT_TRUE (abandoned.Running ());
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    const HeldEditor& newer = Editor (2);

    abandoned.Close ();
    ASSERT_TRUE (StandIn::RunUntil ([&] { return workers->Running () == 1; }, kBound));
    EXPECT_FALSE (state->SetImageLock (30001)) << "the newer edit's lock was released";
    EXPECT_EQ (state->GetAlteredVpImage (30001).first, nullptr);
    EXPECT_TRUE (windows[3]->scripts.empty ());

    newer.Close ();
    ASSERT_TRUE (AllEnded ());
    EXPECT_EQ (Bytes (state->GetAlteredVpImage (30001).first), ServicePicture ("vp-30001") + "drawn");
    ASSERT_EQ (windows[3]->scripts.size (), 1u);
    EXPECT_THAT (windows[3]->scripts[0].text, HasSubstr (R"("viewId":30001)"));
    EXPECT_TRUE (Unlocked (30001));
}

TEST_F (EditorHeldOpen, UnloadEndsEveryEditorWithinTheGraceAndASecond)
{
    using velmora::logic::EditImageWorkers;
    InstallScript (scripts::kHeldIgnoringTerm);
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    const HeldEditor& abandoned = Editor (1);
    {
        Watchdog watchdog ([&] { abandoned.Close (); });
        EndTheDialog ();
    }
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30002)).IsText (""));
    const HeldEditor& running = Editor (2);
    ASSERT_TRUE (abandoned.Running () && running.Running ());

    const auto start = std::chrono::steady_clock::now ();
    {
        Watchdog watchdog ([&] { CloseAll (); });
        EditImageWorkers::StopIfNeeded ();
        EXPECT_FALSE (watchdog.Fired ()) << "the unload waited for an editor without a bound";
    }
    EXPECT_LT (std::chrono::steady_clock::now () - start, EditImageWorkers::kUnloadGrace + std::chrono::seconds (1));
    // Killed, though they ignored the termination signal.
    EXPECT_TRUE (abandoned.AwaitEnd ());
    EXPECT_TRUE (running.AwaitEnd ());
    EXPECT_EQ (workers->Running (), 0u);
    StandIn::RunPending ();
    const auto state = AppState::getInstance ();
    EXPECT_EQ (state->GetAlteredVpImage (30001).first, nullptr);
    EXPECT_EQ (state->GetAlteredVpImage (30002).first, nullptr);
    EXPECT_TRUE (windows[3]->scripts.empty ());
    EXPECT_TRUE (TempEntries ().empty ());
    EXPECT_TRUE (Unlocked (30002));
}

// The page's text of a big picture takes seconds to make: the worker makes it, and the main
// thread only stores, unlocks and hands it over.
TEST_F (ImageEditingTest, ThePageTextIsMadeOnTheWorkerAndOnlyHandedOverOnTheMainThread)
{
    InstallScript (scripts::kDraws);
    const auto state = AppState::getInstance ();
    const auto workers = velmora::logic::EditImageWorkers::getInstance ();
    struct Made {
        int times = 0;
        bool onMainThread = true;
        std::string from;
    } made;
    struct Told {
        std::vector<std::string> texts;
        bool onMainThread = false;
        bool storedAndUnlocked = false;
    } told;
    ASSERT_TRUE (workers->Start (
        30001,
        [&made] (GS::Int64 viewpointId, const AppState::EditedImage& image) {
            ++made.times;
            made.onMainThread = StandIn::IsMainThread ();
            made.from = Bytes (image.first);
            return GS::UniString (("text of " + std::to_string (viewpointId)).c_str ());
        },
        [&] (const GS::UniString& text) {
            told.texts.push_back (text.ToUtf8 ());
            told.onMainThread = StandIn::IsMainThread ();
            const bool unlocked = state->SetImageLock (30001);
            if (unlocked)
                state->ReleaseImageLock (30001);
            told.storedAndUnlocked = unlocked && state->GetAlteredVpImage (30001).first != nullptr;
        }));
    ASSERT_TRUE (StandIn::RunUntil ([&] { return workers->Running () == 0; }, kBound));
    StandIn::RunPending ();
    EXPECT_EQ (made.times, 1);
    EXPECT_FALSE (made.onMainThread);
    EXPECT_EQ (made.from, Bytes (state->GetAlteredVpImage (30001).first));
    EXPECT_EQ (told.texts, std::vector<std::string> {"text of 30001"});
    EXPECT_TRUE (told.onMainThread);
    EXPECT_TRUE (told.storedAndUnlocked);
}

// The ids of this process's threads.
std::set<std::string> ThreadIds ()
{
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
        ids.insert (entry.path ().filename ().string ());
    return ids;
}

// The threads of now that were not among earlier.
std::set<std::string> StartedSince (const std::set<std::string>& earlier)
{
    std::set<std::string> started;
    for (const std::string& id : ThreadIds ())
        if (earlier.count (id) == 0)
            started.insert (id);
    return started;
}

// Looks at done () until it holds or the bound passes, without running the main thread's events.
bool AwaitWithoutEvents (const std::function<bool ()>& done)
{
    const auto deadline = std::chrono::steady_clock::now () + kBound;
    while (!done ()) {
        if (std::chrono::steady_clock::now () >= deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

// The processor time the calling thread has used so far.
std::chrono::nanoseconds ThreadCpuTime ()
{
    timespec used {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds (used.tv_sec) + std::chrono::nanoseconds (used.tv_nsec);
}

// The page function itself with a big picture: its base64 text is made on the worker, so the main
// thread, from running the worker's result to telling the page, spends less processor time than
// half an encoding of the picture (it only stores, unlocks and hands over; making the text there
// would cost a whole encoding and more, as the text is also converted and quoted).
TEST_F (ImageEditingTest, TheEditPagesTextOfABigPictureIsMadeOffTheMainThread)
{
    // The editor adds 2 MiB to the picture.
    InstallScript (std::string (scripts::kLog) + "head -c 2097152 /dev/zero >> \"$1\"\n");
    const auto state = AppState::getInstance ();
    StandIn::RunPending ();
    windows[3]->scripts.clear ();
    const std::set<std::string> before = ThreadIds ();
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30002)).IsText (""));
    const std::set<std::string> started = StartedSince (before);
    ASSERT_FALSE (started.empty ()) << "no thread was started for the edit";
    // The worker's last act is to post its result; the main thread runs nothing until then.
    ASSERT_TRUE (AwaitWithoutEvents ([&] {
        for (const std::string& id : ThreadIds ())
            if (started.count (id) != 0)
                return false;
        return true;
    })) << "the edit's thread did not end";

    const std::chrono::nanoseconds mainBefore = ThreadCpuTime ();
    std::chrono::nanoseconds mainUntilTold {-1};
    windows[3]->probe = [&] { mainUntilTold = ThreadCpuTime () - mainBefore; };
    StandIn::RunPending ();
    ASSERT_EQ (windows[3]->scripts.size (), 1u);
    ASSERT_GE (mainUntilTold.count (), 0);

    const std::string stored = Bytes (state->GetAlteredVpImage (30002).first);
    ASSERT_GT (stored.size (), 2097152u);
    const std::chrono::nanoseconds encodingBefore = ThreadCpuTime ();
    const std::string base64 = Base64Routines::Encode64 (stored);
    const std::chrono::nanoseconds oneEncoding = ThreadCpuTime () - encodingBefore;
    EXPECT_TRUE (windows[3]->scripts[0].text ==
                 R"(updateImage({"base64":"data:image/png;base64, )" + base64 + R"(","viewId":30002}))")
        << "the page was told another text";
    EXPECT_LT (mainUntilTold, oneEncoding / 2) << "the main thread made the page's text";
}

// A download that waits far beyond the unload's grace, on 127.0.0.2's peer, which accepts the
// connection and never begins the TLS handshake: only ending the wait lets the edit's thread go
// in time.
class DownloadWaits : public ImageEditingTest {
protected:
    void SetUp () override
    {
        velmora::httpClient::tls::SetNetworkTimeout (std::chrono::minutes (5));
        ImageEditingTest::SetUp ();
    }
    void TearDown () override
    {
        ImageEditingTest::TearDown ();
        velmora::httpClient::tls::SetNetworkTimeout (std::chrono::milliseconds (0));
    }
    // The cloud peer hands out image addresses at host.
    static testsupport::CloudPeerOptions PicturesAt (const std::string& host)
    {
        testsupport::CloudPeerOptions options;
        options.extraArgs = {"--public-url", "https://" + host};
        return options;
    }

    testsupport::PeerProcess stalling {{testsupport::NodeBinary (), testsupport::PeersDir () + "/tls-fixture.js",
                                        "--stall-handshake", "--host", "127.0.0.2", "--port", "443"}};
};

// An edit whose picture cannot be had: its address is the stalling peer's.
class DownloadStalled : public DownloadWaits {
protected:
    testsupport::CloudPeerOptions PeerOptions () const override { return PicturesAt ("127.0.0.2"); }
};

TEST_F (DownloadStalled, UnloadEndsTheDownloadsWaitAndJoinsTheEditsThread)
{
    using velmora::logic::EditImageWorkers;
    InstallScript (scripts::kDraws);
    ASSERT_TRUE (stalling.WaitForLine ("READY ", kBound));
    const std::set<std::string> before = ThreadIds ();
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    ASSERT_TRUE (stalling.WaitForLine ("CONNECTION ", kBound)) << "the download never reached its peer";
    // The edit's thread: the one thread started since that still runs.
    std::set<std::string> started;
    ASSERT_TRUE (AwaitWithoutEvents ([&] {
        started = StartedSince (before);
        return started.size () == 1;
    })) << started.size ()
        << " threads started for the edit still run";

    const auto start = std::chrono::steady_clock::now ();
    EditImageWorkers::StopIfNeeded ();
    EXPECT_LT (std::chrono::steady_clock::now () - start, EditImageWorkers::kUnloadGrace);
    EXPECT_EQ (ThreadIds ().count (*started.begin ()), 0u) << "the edit's thread outlived the unload";

    StandIn::RunPending ();
    EXPECT_TRUE (Runs ().empty ());
    EXPECT_EQ (AppState::getInstance ()->GetAlteredVpImage (30001).first, nullptr);
    EXPECT_TRUE (windows[3]->scripts.empty ());
    const auto state = AppState::getInstance ();
    EXPECT_TRUE (state->SetImageLock (30001)) << "the edit's lock was kept";
    state->ReleaseImageLock (30001);
}

// An edit whose picture address names a host (the cloud peer hands out image addresses there).
// Either the name is found at once, in the hosts file, and the peer at its address accepts the
// connection and never begins the TLS handshake; or it is not, and the case's one name server
// reads the query and never answers, or answers the A query and never the AAAA one (the lookup has
// read an answer and waits for the other). The unload ends the download's wait either way, and no
// thread that the edit started runs on, a name lookup's least of all.
enum class NameFrom {
    HostsFile,     // the download waits on the peer, not on the lookup
    SilentServer,  // silent-name-server.js
    AOnlyServer,   // answering-name-server.js, whose a-only names get an A record and no AAAA answer
};

struct PictureHost {
    const char* name;
    NameFrom from;
};

// Names the case after its host in the test's listing.
void PrintTo (const PictureHost& host, std::ostream* out)
{
    *out << host.name;
}

// Whether every UDP socket of the case's network namespace has read what it was sent: once the
// name server's answer is sent and read, the lookup has taken it in.
bool UdpQueuesRead ()
{
    for (const char* table : {"/proc/self/net/udp", "/proc/self/net/udp6"}) {
        std::ifstream sockets (table);
        std::string line;
        std::getline (sockets, line);  // the column names
        while (std::getline (sockets, line)) {
            std::istringstream fields (line);
            std::string slot, local, remote, state, queues;
            fields >> slot >> local >> remote >> state >> queues;  // queues: "tx:rx" in hex
            const std::size_t colon = queues.find (':');
            if (colon == std::string::npos || std::stoul (queues.substr (colon + 1), nullptr, 16) != 0)
                return false;
        }
    }
    return true;
}

class DownloadByName : public DownloadWaits, public ::testing::WithParamInterface<PictureHost> {
protected:
    testsupport::CloudPeerOptions PeerOptions () const override { return PicturesAt (GetParam ().name); }

    testsupport::ScopedNames names {"127.0.0.1 localhost\n127.0.0.2 pictures.test\n",
                                    testsupport::SilentNameServerConf ()};
    testsupport::PeerProcess nameServer {
        {testsupport::NodeBinary (),
         testsupport::PeersDir () +
             (GetParam ().from == NameFrom::AOnlyServer ? "/answering-name-server.js" : "/silent-name-server.js")}};
};

TEST_P (DownloadByName, UnloadEndsTheDownloadsWaitAndLeavesNoThreadOfTheEdit)
{
    using velmora::logic::EditImageWorkers;
    InstallScript (scripts::kDraws);
    ASSERT_TRUE (nameServer.WaitForLine ("READY ", kBound));
    ASSERT_TRUE (stalling.WaitForLine ("READY ", kBound));
    const std::set<std::string> before = ThreadIds ();
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    const std::string name = GetParam ().name;
    switch (GetParam ().from) {
    case NameFrom::HostsFile:
        ASSERT_TRUE (stalling.WaitForLine ("CONNECTION ", kBound)) << "the download never reached its peer";
        break;
    case NameFrom::SilentServer:
        ASSERT_TRUE (nameServer.WaitForLine ("QUERY " + name, kBound)) << "the download never asked for its host";
        break;
    case NameFrom::AOnlyServer:
        ASSERT_TRUE (nameServer.WaitForLine ("ANSWER " + name + " A ", kBound)) << "the A query was never answered";
        ASSERT_TRUE (nameServer.WaitForLine ("UNANSWERED " + name + " AAAA ", kBound)) << "no AAAA query came";
        ASSERT_TRUE (AwaitWithoutEvents (UdpQueuesRead)) << "the lookup never read the answer";
        break;
    }

    const auto start = std::chrono::steady_clock::now ();
    EditImageWorkers::StopIfNeeded ();
    // The unload's own grace: a wait it ends takes milliseconds, even under ASan, where a lookup
    // held in a read never returns at all.
    EXPECT_LT (std::chrono::steady_clock::now () - start, EditImageWorkers::kUnloadGrace);
    const std::set<std::string> left = StartedSince (before);
    EXPECT_TRUE (left.empty ()) << left.size () << " thread(s) started for the edit outlived the unload";

    StandIn::RunPending ();
    EXPECT_TRUE (Runs ().empty ());
    EXPECT_EQ (AppState::getInstance ()->GetAlteredVpImage (30001).first, nullptr);
    const auto state = AppState::getInstance ();
    EXPECT_TRUE (state->SetImageLock (30001)) << "the edit's lock was kept";
    state->ReleaseImageLock (30001);
}

INSTANTIATE_TEST_SUITE_P (Hosts, DownloadByName,
                          ::testing::Values (PictureHost {"pictures.test", NameFrom::HostsFile},
                                             PictureHost {"unanswered.test", NameFrom::SilentServer},
                                             PictureHost {"a-only.test", NameFrom::AOnlyServer}),
                          [] (const ::testing::TestParamInfo<PictureHost>& host) {
                              switch (host.param.from) {
                              case NameFrom::HostsFile:
                                  return std::string ("NameFoundAtOnce");
                              case NameFrom::SilentServer:
                                  return std::string ("NameServerSilent");
                              case NameFrom::AOnlyServer:
                                  break;
                              }
                              return std::string ("NameServerAnswersAAndNeverAAAA");
                          });

// The cloud peer's process: the test's child that runs cloud-peer.js.
pid_t PeerProcessId ()
{
    for (const testsupport::ProcessEntry& process : testsupport::Processes ())
        if (process.parent == getpid () && process.words.find ("cloud-peer.js") != std::string::npos)
            return process.pid;
    return -1;
}

// The bytes the peer has not read yet on each of its connections on port 443, by client address;
// connections not yet accepted count too.
std::map<std::string, unsigned long> PeerBacklog ()
{
    std::map<std::string, unsigned long> backlog;
    std::ifstream table ("/proc/self/net/tcp");
    std::string line;
    std::getline (table, line);  // the heading
    while (std::getline (table, line)) {
        std::istringstream fields (line);
        std::string slot, local, remote, connectionState, queues;
        fields >> slot >> local >> remote >> connectionState >> queues;
        const std::size_t colon = queues.find (':');
        if (local.size () > 5 && local.compare (local.size () - 5, 5, ":01BB") == 0 && connectionState == "01" &&
            colon != std::string::npos)
            backlog[remote] = std::stoul (queues.substr (colon + 1), nullptr, 16);
    }
    return backlog;
}

TEST_F (ImageEditingTest, AScriptSwappedInAfterTheCheckIsNotRun)
{
    InstallScript (scripts::kDraws);
    const std::string original = ServicePicture ("vp-30001");  // also: the peer is idle now
    const pid_t peerProcess = PeerProcessId ();
    ASSERT_GT (peerProcess, 0);
    std::map<std::string, unsigned long> before = PeerBacklog ();
    const auto workers = velmora::logic::EditImageWorkers::getInstance ();

    // The peer is held still: the edit waits for its first answer, after the script was checked.
    ASSERT_EQ (kill (peerProcess, SIGSTOP), 0);
    EXPECT_TRUE (Call ("editDialogModifyViewpointImage", new JS::Value (30001)).IsText (""));
    const bool waiting = StandIn::RunUntil (
        [&] {
            for (const auto& connection : PeerBacklog ()) {
                if (connection.second > before[connection.first])
                    return true;
            }
            return false;
        },
        kBound);
    // Meanwhile someone puts a folder of their own with another script in the script folder's place.
    std::filesystem::rename (ScriptFolder (), home / "checked");
    std::filesystem::create_directory (ScriptFolder ());
    chmod (ScriptFolder ().c_str (), 0700);
    InstallScript ("printf 'swapped|\\n' >> \"$EDIT_LOG\"\n");
    ASSERT_EQ (kill (peerProcess, SIGCONT), 0);
    ASSERT_TRUE (waiting) << "the edit never asked the peer";

    ASSERT_TRUE (StandIn::RunUntil ([&] { return workers->Running () == 0; }, kBound));
    StandIn::RunPending ();
    EXPECT_EQ (Runs (), std::vector<std::string> {(TempFolder () / "png").string () + "|png"});
    EXPECT_EQ (Bytes (AppState::getInstance ()->GetAlteredVpImage (30001).first), original + "drawn");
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
