// Markers on a fresh model with an embedded library in a temporary folder, a tracker with markers
// on and an empty table, and issues built from (viewpoint id, pinpoint) pairs.
#ifndef TESTS_MODELVIEWS_MARKERFIXTURE_HPP
#define TESTS_MODELVIEWS_MARKERFIXTURE_HPP

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ModelViewsFixture.hpp"
#include "modelviews/srv_SphereLib.hpp"
#include "modelviews/srv_SphereTracker.hpp"

namespace modelviews_test {

using velmora::services::SphereLib;
using velmora::services::SphereTracker;

struct PinnedViewpoint {
    long id;
    std::optional<Geometry::Coord3D> pinpoint;  // none: a viewpoint without a pinpoint
};

inline corvanta::models::Issue MakeIssue (long id, const std::vector<PinnedViewpoint>& viewpoints)
{
    corvanta::models::Issue issue;
    issue.Id.Set (id);
    GS::Array<corvanta::models::Viewpoint> list;
    for (const PinnedViewpoint& v : viewpoints) {
        corvanta::models::Viewpoint viewpoint;
        viewpoint.Id.Set (v.id);
        if (v.pinpoint.has_value ()) {
            corvanta::models::PinPoint pin;
            pin.Position.Set (Xyz (v.pinpoint->x, v.pinpoint->y, v.pinpoint->z));
            viewpoint.Pinpoint.Set (pin);
        }
        list.Push (viewpoint);
    }
    issue.Viewpoints.Set (list);
    return issue;
}

class MarkerTest : public ModelViewsTest {
protected:
    void SetUp () override
    {
        ModelViewsTest::SetUp ();
        char pattern[] = "/tmp/marker-library-XXXXXX";
        ASSERT_NE (nullptr, mkdtemp (pattern));
        library = pattern;
        Model::SetEmbeddedLibrary (library);
        StandIn::ClearPointInput ();
        tracker = SphereTracker::getInstance ();
        tracker->SetGlobalCreateSphereState (true);
        SphereTracker::ResetOnDocumentChange ();  // an empty model: an empty table
        StandIn::ClearJournal ();
    }
    void TearDown () override
    {
        ModelViewsTest::TearDown ();
        SphereTracker::ResetOnDocumentChange ();
        std::filesystem::remove_all (library);
    }

    // How many journalled calls of the host function there were.
    static int Calls (const std::string& name)
    {
        int count = 0;
        for (const std::string& call : StandIn::Journal ())
            count += call.compare (0, name.size (), name) == 0 &&
                     (call.size () == name.size () || call[name.size ()] == ' ');
        return count;
    }

    std::string library;
    std::shared_ptr<SphereTracker> tracker;
};

}  // namespace modelviews_test

#endif
