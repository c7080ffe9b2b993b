// The application state on its own: page size, flags, image locks, the edited-image table's
// ownership of host handles, sign-out clearing, and the table used from worker threads while the
// main thread clears it.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BM.hpp"
#include "srv_AppState.hpp"
#include "StandIn/Host.hpp"

namespace {

using velmora::services::AppState;

// Allocates a host handle exactly the size of the bytes and copies them in with no terminator. The
// handle is owned by whoever receives it, normally the state through SaveVpImage or setImage. Each
// call adds one to StandIn::LiveHandleCount until that owner frees it, and the leak checks below
// count on this.
GSHandle HandleWith (const std::string& bytes)
{
    GSHandle handle = BMAllocateHandle (static_cast<GSSize> (bytes.size ()));
    std::memcpy (*handle, bytes.data (), bytes.size ());
    return handle;
}

// Reads the whole handle by its recorded size rather than up to a NUL, so comparisons are exact.
// An empty image gives "", which lets a missing entry and a freed one be checked the same way.
std::string BytesOf (const AppState::SharedImage& image)
{
    return image ? std::string (*image, static_cast<std::size_t> (BMGetHandleSize (image.get ()))) : std::string ();
}

// 0, 101 and -5 lie outside 1..100 and must be refused, leaving the constructor's 25. The bounds
// 100 and 1 must be taken.
TEST (AppStateTest, PageSizeAcceptsOneToHundredOnly)
{
    struct Case {
        GS::Int64 size;
        bool accepted;
    };
    for (const Case& c : {Case {0, false}, Case {101, false}, Case {-5, false}, Case {100, true}, Case {1, true}}) {
        // A fresh state per case, so a refused size is compared with the initial 25 rather than
        // with an earlier case's accepted value.
        AppState state (25);
        EXPECT_EQ (state.SetPageSize (c.size), c.accepted) << c.size;
        EXPECT_EQ (state.getPageSize (), c.accepted ? c.size : 25) << c.size;
    }
}

// The null GUID is what the host gives when no marker was made: it must not replace or become
// the pending marker that a cancelled creation deletes.
TEST (AppStateTest, TheNullGuidIsNeverThePendingMarker)
{
    AppState state (25);
    // Null first on an empty state, then a real marker, then null again. This checks that null is
    // neither stored nor left behind once a marker exists: it clears it.
    state.SetSphereObject (APINULLGuid);
    EXPECT_FALSE (state.get_sphereObject ().HasValue ());
    // Any non-null GUID serves here.
    const API_Guid marker = APIGuidFromString ("6A1C0D2E-0000-4000-8000-00000000A001");
    state.SetSphereObject (marker);
    ASSERT_TRUE (state.get_sphereObject ().HasValue ());
    EXPECT_EQ (state.get_sphereObject ().Get (), marker);
    state.SetSphereObject (APINULLGuid);
    EXPECT_FALSE (state.get_sphereObject ().HasValue ());
}

TEST (AppStateTest, ImageLockIsHeldOncePerViewpointAndReleasedWithTheTable)
{
    AppState state (25);
    // Locks are per viewpoint key: a second SetImageLock on 7 is refused while held, and 8 is
    // independent of it.
    EXPECT_TRUE (state.SetImageLock (7));
    EXPECT_FALSE (state.SetImageLock (7));
    EXPECT_TRUE (state.SetImageLock (8));
    state.ReleaseImageLock (7);
    EXPECT_TRUE (state.SetImageLock (7));

    // Releasing the edited-image table also drops every lock, so 7 and 8 can both be taken again,
    // and releasing 7 in between is a harmless no-op.
    state.ReleaseAlteredImages ();
    state.ReleaseImageLock (7);  // nothing left to release
    EXPECT_TRUE (state.SetImageLock (7));
    EXPECT_TRUE (state.SetImageLock (8));
}

TEST (AppStateTest, ViewpointKeysKeepSixtyFourBits)
{
    AppState state (25);
    // wide is 2^32 + 7 = 4294967303, whose low 32 bits equal 7. Kept as 32 bits, the two saves
    // would share one entry and the lock on 7 below would be refused.
    const GS::Int64 wide = (GS::Int64 (1) << 32) + 7;
    state.SaveVpImage (wide, HandleWith ("wide"), "wide.png");
    state.SaveVpImage (7, HandleWith ("narrow"), "narrow.png");
    const GS::Array<GS::Int64> keys = state.getAlteredVpImageKeys ();
    ASSERT_EQ (keys.GetSize (), 2u);
    // The first key must be the full 64-bit value, not one truncated to 7.
    EXPECT_EQ (keys[0], wide);
    EXPECT_EQ (BytesOf (state.GetAlteredVpImage (wide).first), "wide");
    EXPECT_EQ (BytesOf (state.GetAlteredVpImage (7).first), "narrow");

    EXPECT_TRUE (state.SetImageLock (wide));
    EXPECT_TRUE (state.SetImageLock (7));
}

TEST (AppStateTest, EditedImagesAreOwnedAndReleased)
{
    const GS::Int64 before = StandIn::LiveHandleCount ();
    {
        AppState state (25);
        // Saving twice under 7 must free the first handle. Only the second stays live, hence
        // before + 1.
        state.SaveVpImage (7, HandleWith ("first"), "a.png");
        state.SaveVpImage (7, HandleWith ("second"), "b.png");
        EXPECT_EQ (StandIn::LiveHandleCount (), before + 1) << "the replaced image was not released";
        ASSERT_EQ (state.getAlteredVpImageKeys ().GetSize (), 1u);
        {
            // In its own block so this copy's share of the image is gone before the live-handle
            // count at the release below is checked.
            const AppState::EditedImage entry = state.GetAlteredVpImage (7);
            EXPECT_EQ (BytesOf (entry.first), "second");
            EXPECT_EQ (entry.second, "b.png");
        }

        // A key never saved answers with a null image and an empty file name, not a failure.
        const AppState::EditedImage none = state.GetAlteredVpImage (8);
        EXPECT_EQ (none.first, nullptr);
        EXPECT_TRUE (none.second.IsEmpty ());

        state.SaveVpImage (8, HandleWith ("third"), "c.png");
        // Frees both remaining handles (7 and 8), bringing the count back to before.
        state.ReleaseAlteredImages ();
        EXPECT_TRUE (state.getAlteredVpImageKeys ().IsEmpty ());
        EXPECT_EQ (StandIn::LiveHandleCount (), before);

        // Choosing an issue or a set of issues starts without edited images, and frees them.
        state.SaveVpImage (9, HandleWith ("fourth"), "d.png");
        // Both setters must empty the table and free what it held. The count below shows that no
        // handle from "fourth" or "fifth" survived.
        state.SetActiveIssue (corvanta::models::Issue ());
        EXPECT_TRUE (state.getAlteredVpImageKeys ().IsEmpty ());
        state.SaveVpImage (9, HandleWith ("fifth"), "e.png");
        state.setCurrentIssueIds ({1, 2});
        EXPECT_TRUE (state.getAlteredVpImageKeys ().IsEmpty ());
        EXPECT_EQ (StandIn::LiveHandleCount (), before);

        // The snapshot belongs to the state too: replacing it frees the old one, handing the same
        // handle back keeps it.
        state.setImage (HandleWith ("snap1"));
        // After snap2 replaces snap1 and is then handed back as itself, exactly one handle is
        // live, and it still reads "snap2". So the replacement freed snap1, and the
        // self-assignment did not free snap2.
        state.setImage (HandleWith ("snap2"));
        state.setImage (state.getViewpointImage ());
        EXPECT_EQ (StandIn::LiveHandleCount (), before + 1);
        ASSERT_NE (state.getViewpointImage (), nullptr);
        EXPECT_EQ (std::string (*state.getViewpointImage (), 5), "snap2");
    }
    // Destroying the state must free the snapshot it still owns.
    EXPECT_EQ (StandIn::LiveHandleCount (), before) << "the state leaked its snapshot";
}

TEST (AppStateTest, ImageReadByAWorkerOutlivesReplacementAndClearing)
{
    AppState state (25);
    state.SaveVpImage (7, HandleWith ("being written"), "a.png");
    // A worker's copy of the entry, taken before the key is overwritten and the table cleared.
    const AppState::EditedImage held = state.GetAlteredVpImage (7);
    state.SaveVpImage (7, HandleWith ("newer"), "b.png");
    state.ClearState ();
    // The held copy keeps the first bytes readable after both the replacement and ClearState. The
    // table's entries are shared, not the table's alone.
    EXPECT_EQ (BytesOf (held.first), "being written");
}

TEST (AppStateTest, ClearStateForgetsTheSessionAndKeepsSettings)
{
    AppState state (25);
    ASSERT_TRUE (state.SetPageSize (40));
    state.setClippingAreaOnlyState (true);
    state.setIsInMultiEditMode (true);
    corvanta::models::Issue issue;
    issue.Id.Set (5001);
    state.SetActiveIssue (issue);
    state.setCurrentIssue (issue);
    state.setCurrentIssueIds ({5001, 5002});
    // Each of these is either session data (cleared) or a setting (kept); the checks after
    // ClearState sort them into the two groups.
    state.SetImageLock (3);
    API_Guid marker;
    // Setting time_low to 42 makes the marker non-null, so SetSphereObject keeps it.
    marker.time_low = 42;
    state.SetSphereObject (marker);
    state.SaveVpImage (3, HandleWith ("x"), "x.png");

    state.ClearState ();

    EXPECT_FALSE (state.getCurrentHub ().HasValue ());
    EXPECT_FALSE (state.getCurrentProject ().HasValue ());
    EXPECT_FALSE (state.getCurrentIssue ().HasValue ());
    EXPECT_TRUE (state.getCurrentIssueIds ().IsEmpty ());
    EXPECT_FALSE (state.getExtractedViewpoint ().HasValue ());
    EXPECT_TRUE (state.getAlteredVpImageKeys ().IsEmpty ());

    EXPECT_EQ (state.getPageSize (), 40);
    EXPECT_TRUE (state.getClippingAreaOnlyState ());
    EXPECT_TRUE (state.getIsInMultiEditMode ());
    // getCurrentIssue is cleared while getCurrentIssueX still holds issue 5001. ClearState treats
    // the two separately.
    ASSERT_TRUE (state.getCurrentIssueX ().HasValue ());
    EXPECT_EQ (state.getCurrentIssueX ()->Id.Get (), 5001);
    ASSERT_TRUE (state.get_sphereObject ().HasValue ());
    EXPECT_EQ (state.get_sphereObject ()->time_low, 42u);
    EXPECT_FALSE (state.SetImageLock (3)) << "sign-out keeps the image locks";

    // ClearState keeps the marker, so ResetSphereObject is the way to drop it.
    state.ResetSphereObject ();
    EXPECT_FALSE (state.get_sphereObject ().HasValue ());
}

// Two image-edit workers save and read their viewpoints' images while the main thread keeps
// clearing the table; the sanitizer builds catch a race or a use after free.
TEST (AppStateTest, WorkersUseTheImageTableWhileTheMainThreadClearsIt)
{
    const GS::Int64 before = StandIn::LiveHandleCount ();
    {
        AppState state (25);
        std::atomic<int> running {2};
        std::atomic<long> checkedReads {0};
        // Each round spins until it owns its viewpoint's lock, saves 64 copies of its fill
        // character, then reads every key present. Any image it finds must be 64 identical bytes.
        // A torn or freed buffer would show a wrong size or mixed bytes.
        auto worker = [&] (GS::Int64 viewpoint, char fill) {
            for (int round = 0; round < 400; ++round) {
                while (!state.SetImageLock (viewpoint)) {
                    std::this_thread::yield ();
                }
                state.SaveVpImage (viewpoint, HandleWith (std::string (64, fill)), "edited.png");
                for (GS::Int64 key : state.getAlteredVpImageKeys ()) {
                    const AppState::EditedImage image = state.GetAlteredVpImage (key);
                    // Null is allowed: the main thread may clear the table between listing the
                    // keys and fetching one.
                    if (image.first) {
                        const std::string bytes = BytesOf (image.first);
                        EXPECT_EQ (bytes.size (), 64u);
                        EXPECT_EQ (bytes.find_first_not_of (bytes[0]), std::string::npos);
                        ++checkedReads;
                    }
                }
                state.ReleaseImageLock (viewpoint);
            }
            // Lets the main loop stop only after both workers have finished all 400 rounds.
            --running;
        };
        std::thread first (worker, 1, 'a');
        std::thread second (worker, 2, 'b');
        // The main thread keeps emptying the table by each path that does so, racing the workers
        // the whole time.
        while (running.load () > 0) {
            state.ClearState ();
            state.ReleaseAlteredImages ();
            state.SetActiveIssue (corvanta::models::Issue ());
            state.getAlteredVpImageKeys ();
        }
        first.join ();
        second.join ();
        // At least one image must have been checked, or the loop proved nothing about concurrent
        // reads.
        EXPECT_GT (checkedReads.load (), 0);
    }
    // Every handle saved by the workers and the main thread must have been freed once the state is
    // gone.
    EXPECT_EQ (StandIn::LiveHandleCount (), before);
}

}  // namespace
