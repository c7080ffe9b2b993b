// The navigator as the add-on reads it: the pre-order walk of a map's items of one type, full
// names, and going to a view so that a capture after it shows that view.
#include <string>
#include <vector>

#include "ModelViewsFixture.hpp"
#include "modelviews/ext_NavigatorAccess.hpp"
#include "modelviews/ext_NavigatorView.hpp"

namespace modelviews_test {
namespace {

using velmora::extensions::NavigatorAccess;
using velmora::extensions::NavigatorView;

// Each n gives a distinct GUID, because n is added to time_low and all other fields are fixed; for
// example, Guid (4) has time_low 0x10004.
API_Guid Guid (int n)
{
    API_Guid guid {};
    guid.time_low = 0x10000u + static_cast<GS::UInt32> (n);
    guid.time_hi_and_version = 0x4000;
    return guid;
}

API_Guid Add (const API_Guid& parent, int n, API_NavigatorItemTypeID type, const std::string& name,
              API_NavigatorMapID map = API_PublicViewMap)
{
    Model::NavigatorItemSpec spec;
    spec.guid = Guid (n);
    spec.map = map;
    spec.type = type;
    spec.name = name;
    // A failed addition is reported together with the item's name, but the GUID is returned
    // anyway, so the test continues.
    EXPECT_TRUE (Model::AddNavigatorItem (parent, spec)) << name;
    return spec.guid;
}

std::vector<std::string> Names (const NavigatorAccess::NamedItems& items)
{
    std::vector<std::string> names;
    // Keeps only the names, in the order found, and drops the GUIDs.
    for (const auto& item : items)
        names.push_back (item.first.ToUtf8 ());
    return names;
}

std::vector<std::string> Find (API_NavigatorMapID map, API_NavigatorItemTypeID type)
{
    return Names (NavigatorAccess::FindAllWithinTree (map, type));
}

class NavigatorAccessTest : public ModelViewsTest {
protected:
    // View map:  Folder "3D" { Persp "P1" { Persp "P2", Axono "X1", Persp "P3" }, Folder "Deep" { Persp "P4" } },
    //            Persp "P5" (below the root, after the folder).
    void BuildViewMap ()
    {
        const API_Guid root = Model::NavigatorRoot (API_PublicViewMap);
        const API_Guid folder = Add (root, 1, API_FolderNavItem, "3D");
        const API_Guid p1 = Add (folder, 2, API_PerspectiveNavItem, "P1");
        Add (p1, 3, API_PerspectiveNavItem, "P2");
        Add (p1, 4, API_AxonometryNavItem, "X1");
        Add (p1, 5, API_PerspectiveNavItem, "P3");
        const API_Guid deep = Add (folder, 6, API_FolderNavItem, "Deep");
        Add (deep, 7, API_PerspectiveNavItem, "P4");
        // Added last under the root, so in pre-order P5 comes after the whole subtree of folder
        // "3D".
        Add (root, 8, API_PerspectiveNavItem, "P5");
    }
};

TEST_F (NavigatorAccessTest, ItemsOfTheTypeComeInPreOrderWithItemsBelowItemsOfTheirOwnType)
{
    BuildViewMap ();
    using Names = std::vector<std::string>;
    // P1 is followed by its children P2 and P3, with X1 skipped; the folder "Deep" is not listed,
    // yet P4 below it is, and P5 ends the list. Items of another type are left out, but the walk
    // still goes below them.
    EXPECT_EQ ((Names {"P1", "P2", "P3", "P4", "P5"}), Find (API_PublicViewMap, API_PerspectiveNavItem));
    EXPECT_EQ ((Names {"X1"}), Find (API_PublicViewMap, API_AxonometryNavItem));
    // The host's root of the view map is a folder too, but the walk starts from an item of type 0.
    EXPECT_EQ ((Names {"3D", "Deep"}), Find (API_PublicViewMap, API_FolderNavItem));
    // Passes the map as a named variable, and checks the GUID half of the pair as well as the
    // name.
    API_NavigatorMapID map = API_PublicViewMap;
    const auto found = NavigatorAccess::FindAllWithinTree (map, API_AxonometryNavItem);
    ASSERT_EQ (1u, found.GetSize ());
    EXPECT_EQ (Guid (4), found[0].second);
}

// The walk from an item lists that item first when it is of the type, then what lies below it.
TEST_F (NavigatorAccessTest, AWalkFromAnItemListsItFirstWhenItIsOfTheType)
{
    BuildViewMap ();
    struct Case {
        int start;
        API_NavigatorItemTypeID type;
        std::vector<std::string> found;
    };
    // Each case gives a start item by its GUID number, a type, and the names expected. The last
    // case starts at the leaf P4 and asks for folders, so nothing is found.
    const Case cases[] = {
        {2, API_PerspectiveNavItem, {"P1", "P2", "P3"}},  // P1
        {2, API_AxonometryNavItem, {"X1"}},
        {1, API_FolderNavItem, {"3D", "Deep"}},  // the folder "3D"
        {7, API_PerspectiveNavItem, {"P4"}},     // a leaf
        {7, API_FolderNavItem, {}},
    };
    for (const Case& c : cases) {
        const API_Guid start = Guid (c.start);
        // The start item is read fresh from the host for each case, so the walk gets the item as
        // the host reports it.
        API_NavigatorItem item {};
        ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorItem (&start, &item));
        EXPECT_EQ (c.found, Names (NavigatorAccess::FindRecursive (item, c.type))) << c.start << " " << c.type;
    }
}

TEST_F (NavigatorAccessTest, EmptyMapsUnreadableSetsAndChildrenGiveWhatCouldBeRead)
{
    BuildViewMap ();
    using Names = std::vector<std::string>;
    EXPECT_EQ (Names {}, Find (API_LayoutMap, API_LayoutNavItem));
    EXPECT_EQ (Names {}, Find (API_ProjectMap, API_PerspectiveNavItem));
    // A map id cast from a plain integer still gives an empty list rather than an error.
    EXPECT_EQ (Names {}, Find (static_cast<API_NavigatorMapID> (3), API_PerspectiveNavItem));

    StandIn::FailCall ("ACAPI_Navigator_GetNavigatorSet", APIERR_GENERAL);
    // When the navigator set cannot be read, the result is empty and no error is raised.
    EXPECT_EQ (Names {}, Find (API_PublicViewMap, API_PerspectiveNavItem));

    // The third children list asked for (P1's) cannot be read: P1 is listed, what lies below it not.
    StandIn::FailCall ("ACAPI_Navigator_GetNavigatorChildrenItems", APIERR_GENERAL, 3);
    // The children lists are asked for in pre-order: first the root's, then those of "3D", then
    // those of P1. Failing the third drops P2 and P3, while the walk goes on through "Deep" to P4,
    // and then to P5.
    EXPECT_EQ ((Names {"P1", "P4", "P5"}), Find (API_PublicViewMap, API_PerspectiveNavItem));
}

TEST_F (NavigatorAccessTest, AChainOfFoldersFarDeeperThanTheCallStackIsWalked)
{
    // The test expects the walk to finish on a single chain this deep. Only the bottom item has
    // the perspective type, so it is the one name found.
    constexpr int depth = 200000;
    API_Guid parent = Model::NavigatorRoot (API_PublicViewMap);
    for (int i = 1; i <= depth; ++i) {
        Model::NavigatorItemSpec spec;
        spec.guid = Guid (i);
        spec.type = i == depth ? API_PerspectiveNavItem : API_FolderNavItem;
        spec.name = i == depth ? "bottom" : "f";
        ASSERT_TRUE (Model::AddNavigatorItem (parent, spec));
        // Each new folder becomes the parent of the next one, so the items form one chain with no
        // siblings.
        parent = spec.guid;
    }
    EXPECT_EQ (std::vector<std::string> {"bottom"}, Find (API_PublicViewMap, API_PerspectiveNavItem));
}

TEST_F (NavigatorAccessTest, FullNamesJoinTheUserIdentifierAndTheNameWithOneBlank)
{
    struct Row {
        const char* userId;
        const char* name;
        const char* fullName;
    };
    // An empty user id gives the name alone, with no leading blank. An empty name still keeps the
    // blank after the user id ("A1 "), and two empty fields give "". The non-ASCII row must
    // survive the round trip through UTF-8.
    const Row rows[] = {{"A1", "Plan", "A1 Plan"},
                        {"", "Plan", "Plan"},
                        {"A1", "", "A1 "},
                        {"Ü-1", "Südansicht", "Ü-1 Südansicht"},
                        {"", "", ""}};
    int n = 100;
    for (const Row& row : rows) {
        Model::NavigatorItemSpec spec;
        spec.guid = Guid (++n);
        spec.type = API_PerspectiveNavItem;
        spec.name = row.name;
        spec.userId = row.userId;
        ASSERT_TRUE (Model::AddNavigatorItem (Model::NavigatorRoot (API_PublicViewMap), spec));
        API_NavigatorItem item {};
        ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorItem (&spec.guid, &item));
        EXPECT_EQ (std::string (row.fullName), NavigatorAccess::GetFullName (item).ToUtf8 ()) << row.name;
    }
    // Fields without their ending NUL are read no further than the fields.
    API_NavigatorItem full {};
    std::fill (std::begin (full.uiId), std::end (full.uiId), 'i');
    std::fill (std::begin (full.uName), std::end (full.uName), u'n');
    // Both arrays are filled to their end with no NUL, and the expected string assumes 256
    // elements in each.
    EXPECT_EQ (std::string (256, 'i') + " " + std::string (256, 'n'), NavigatorAccess::GetFullName (full).ToUtf8 ());
}

TEST_F (NavigatorAccessTest, GoingToAViewMakesItsWindowAndCameraCurrentSoACaptureShowsIt)
{
    Model::NavigatorItemSpec view;
    view.guid = Guid (1);
    view.type = API_PerspectiveNavItem;
    view.name = "Entrance";
    view.hasCamera = true;
    view.camera.isPersp = true;
    // The camera is at (10, -18, 1.7) and the target at (10, 7, 1.7). The captured direction is
    // their difference: (10-10, 7-(-18), 1.7-1.7) = (0, 25, 0).
    view.camera.persp = API_PerspectivePars {10.0, -18.0, 1.7, 10.0, 7.0, 1.7, 60.0, 0.0};
    ASSERT_TRUE (Model::AddNavigatorItem (Model::NavigatorRoot (API_PublicViewMap), view));
    Model::NavigatorItemSpec story;
    story.guid = Guid (2);
    story.map = API_ProjectMap;
    story.type = API_StoryNavItem;
    story.name = "First Floor";
    story.story = 1;
    // Story 0 is at height 0 and story 1 at 3.2. The story item refers to story 1, so it must
    // become the current story.
    Model::AddStory (0, 0.0);
    Model::AddStory (1, 3.2);
    ASSERT_TRUE (Model::AddNavigatorItem (Model::NavigatorRoot (API_ProjectMap), story));
    const API_Guid folder = Add (Model::NavigatorRoot (API_PublicViewMap), 3, API_FolderNavItem, "Folder");

    // The test starts in the floor plan, so a switch to the 3D window can be seen.
    Model::SetCurrentWindow (APIWind_FloorPlanID);
    API_NavigatorItem item {};
    ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorItem (&view.guid, &item));
    EXPECT_TRUE (NavigatorView::LoadView (item));
    EXPECT_EQ (APIWind_3DModelID, Model::CurrentWindow ());
    const auto camera = Capture ().PerspectiveCamera.Get ();
    ExpectNear ({10.0, -18.0, 1.7}, camera.CameraPosition.Get ());
    ExpectNear ({0.0, 25.0, 0.0}, camera.CameraDirection.Get ());

    item = API_NavigatorItem {};
    ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorItem (&story.guid, &item));
    EXPECT_TRUE (NavigatorView::LoadView (item));
    EXPECT_EQ (APIWind_FloorPlanID, Model::CurrentWindow ());
    API_StoryInfo stories {};
    ASSERT_EQ (NoError, ACAPI_ProjectSetting_GetStorySettings (&stories, 0));
    EXPECT_EQ (1, stories.actStory);
    // Frees the handle that the story settings read returned in data, so the live handle count is
    // not left raised.
    BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));

    // A folder has no view, and a GUID of no item none either: the window stays.
    API_NavigatorItem none {};
    none.guid = Guid (99);
    item = API_NavigatorItem {};
    ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorItem (&folder, &item));
    // The story load left the floor plan current, so each failed load must leave the window there.
    for (const API_NavigatorItem& noView : {item, none}) {
        EXPECT_FALSE (NavigatorView::LoadView (noView));
        EXPECT_EQ (APIWind_FloorPlanID, Model::CurrentWindow ());
    }
}

}  // namespace
}  // namespace modelviews_test
