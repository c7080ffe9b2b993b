// KQ09 as another add-on calls it: the navigator item's view is opened and its elements are saved
// as IFC, which an independent reader opens; every way the export cannot be made is answered
// false with its reason and writes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CommandsFixture.hpp"
#include "IfcReader.hpp"
#include "StandIn/Model/Navigator.hpp"

namespace {

using commandcaller::Entry;
using commandstest::GuidEntry;
using commandstest::Result;
using ::testing::UnorderedElementsAre;

// Shared with ExportRefusalTest: story 0 named "Ground", three elements and a perspective view in
// the public view map, with the floor plan current when the command starts.
class ExportCommandTest : public commandstest::CommandsFixture {
protected:
    void SetUp () override
    {
        CommandsFixture::SetUp ();
        StandIn::Model::AddStory (0, 0.0, "Ground");
        StandIn::Model::ElementSpec spec;
        // The default spec gives the element that the success test expects as IFCWALL on "Ground".
        wall = StandIn::Model::AddElement (spec);
        spec.type = API_SlabID;
        // spec is reused, so hidden also keeps API_SlabID and differs from slab only in shownIn3D.
        slab = StandIn::Model::AddElement (spec);
        spec.shownIn3D = false;
        hidden = StandIn::Model::AddElement (spec);

        // Fixed so that the NavItemNotAPointer row can pass the same GUID as plain text and be
        // refused for the entry's kind alone.
        view.guid = APIGuidFromString ("7E57C0DE-0000-4000-8000-000000000001");
        view.type = API_PerspectiveNavItem;
        view.name = "Entrance";
        view.hasCamera = true;
        view.camera.isPersp = true;
        view.camera.persp = API_PerspectivePars {10.0, -18.0, 1.7, 10.0, 7.0, 1.7, 60.0, 0.0};
        // The command finds the item by view.guid; a row with another GUID gets "the navigator
        // item was not found".
        ASSERT_TRUE (StandIn::Model::AddNavigatorItem (StandIn::Model::NavigatorRoot (API_PublicViewMap), view));
        // A plan shows every element; the view's 3D window does not show the hidden one.
        StandIn::Model::SetCurrentWindow (APIWind_FloorPlanID);
        StandIn::ClearReports ();
    }

    // Converts a model GUID to the IFC GUID text that the reader reports for products. A failed
    // conversion is flagged, but the text is still returned.
    static std::string IfcId (const API_Guid& guid)
    {
        GS::UniString text;
        EXPECT_EQ (ACAPI_IFC_APIGuidToIFCGuid (guid, &text), NoError);
        return text.ToUtf8 ();
    }

    // Unwraps the single answer object of a KQ09 call. When it is missing or unset, this records a
    // failure and returns (false, ""), so the caller's comparison fails too instead of reading an
    // empty optional.
    std::tuple<bool, std::string> Answered (const commandcaller::Answer& answer)
    {
        EXPECT_EQ (answer.callError, NoError);
        EXPECT_EQ (answer.results.size (), 1u);
        if (answer.results.empty () || !answer.results[0].has_value ()) {
            ADD_FAILURE () << "the command left the answer unset";
            return {};
        }
        return *answer.results[0];
    }

    StandIn::Model::NavigatorItemSpec view;
    API_Guid wall;
    API_Guid slab;
    API_Guid hidden;
};

// The list holds "general export" in lower case and the save uses it, so the lookup of "General
// Export" ignores case; the NoGeneralExportTranslator row shows that a longer name does not match.
TEST_F (ExportCommandTest, ExportsTheItemsViewToAnIfcFileThatStaysWhereItWasWritten)
{
    StandIn::Model::SetIfcTranslators ({"Reference", "general export"});
    const auto answer = Answered (Call (corvanta::KQ09, {Result (), GuidEntry (view.guid)}));
    EXPECT_EQ (answer, std::make_tuple (true, std::string ("true")));
    // The command leaves the view's 3D window current, while the fixture started from the floor
    // plan.
    EXPECT_EQ (StandIn::Model::CurrentWindow (), APIWind_3DModelID);

    ASSERT_EQ (StandIn::Model::IfcSaves ().size (), 1u);
    const StandIn::Model::IfcSave save = StandIn::Model::IfcSaves ()[0];
    EXPECT_EQ (save.translator, "general export");
    EXPECT_EQ (std::filesystem::path (save.path).filename (), "export.ifc");
    // The file must still exist after the call has returned.
    ASSERT_TRUE (std::filesystem::is_regular_file (save.path));
    const testsupport::IfcContents ifc = testsupport::ReadIfc (save.path);
    ASSERT_TRUE (ifc.opened) << ifc.error;
    EXPECT_EQ (ifc.schema, "IFC4");
    EXPECT_THAT (ifc.products, UnorderedElementsAre (testsupport::IfcProduct {"IFCWALL", IfcId (wall), "Ground"},
                                                     testsupport::IfcProduct {"IFCSLAB", IfcId (slab), "Ground"}));
    EXPECT_TRUE (StandIn::Reports ().empty ());
    // The command leaves its output in place, so the test removes the file's directory itself.
    std::filesystem::remove_all (std::filesystem::path (save.path).parent_path ());
}

struct ExportRefusal {
    const char* name;
    std::vector<Entry> entries;  // a navItem of {view} is filled in
    std::vector<std::string> translators;
    // The host function that StandIn::FailCall makes fail with APIERR_GENERAL for this row, or
    // nullptr for none.
    const char* failingCall;
    std::string text;
    bool reported;  // the failure is in the host's report window
};

void PrintTo (const ExportRefusal& row, std::ostream* os)
{
    *os << row.name;
}

// Inherits ExportCommandTest's SetUp, so every row meets the same elements and view.
class ExportRefusalTest : public ExportCommandTest, public ::testing::WithParamInterface<ExportRefusal> {};

TEST_P (ExportRefusalTest, AnswersFalseWithItsReasonAndWritesNothing)
{
    const ExportRefusal& row = GetParam ();
    StandIn::Model::SetIfcTranslators (row.translators);
    if (row.failingCall != nullptr)
        StandIn::FailCall (row.failingCall, APIERR_GENERAL);
    // The rows are built before SetUp creates view, so any Guid entry still holding APINULLGuid is
    // set to view.guid here; other GUIDs stay as written.
    std::vector<Entry> entries = row.entries;
    for (Entry& entry : entries)
        if (entry.kind == Entry::Kind::Guid && entry.guid == APINULLGuid)
            entry.guid = view.guid;

    EXPECT_EQ (Answered (Call (corvanta::KQ09, entries)), std::make_tuple (false, row.text));
    EXPECT_TRUE (StandIn::Model::IfcSaves ().empty ());
    // Only rows marked reported may leave a report (here just SaveFails); the other refusals
    // answer without one.
    EXPECT_EQ (StandIn::Reports ().empty (), !row.reported);
    if (row.reported) {
        ASSERT_EQ (StandIn::Reports ().size (), 1u);
        EXPECT_EQ (StandIn::Reports ()[0].text, row.text);
        EXPECT_TRUE (StandIn::Reports ()[0].alert);
    }
}

// One matching translator, so a row that keeps this list fails only for its own reason.
const std::vector<std::string> kTranslators = {"General Export"};
const Entry kNavItem = GuidEntry (APINULLGuid);

// TranslatorListFails gets the same text as a missing name, and SaveFails' text ends with the
// host's error code.
INSTANTIATE_TEST_SUITE_P (
    Rows, ExportRefusalTest,
    ::testing::Values (
        ExportRefusal {
            "NoNavItem", {Result ()}, kTranslators, nullptr, "no navigator item specified (\"navItem\")", false},
        ExportRefusal {"NavItemNotAPointer",
                       {Result (), {"navItem", Entry::Kind::String, "7E57C0DE-0000-4000-8000-000000000001", {}, 0}},
                       kTranslators,
                       nullptr,
                       "no navigator item specified (\"navItem\")",
                       false},
        ExportRefusal {"UnknownItem",
                       {Result (), GuidEntry (APIGuidFromString ("00000000-0000-4000-8000-0000000000FF"))},
                       kTranslators,
                       nullptr,
                       "the navigator item was not found",
                       false},
        ExportRefusal {"ViewCannotBeOpened",
                       {Result (), kNavItem},
                       kTranslators,
                       "ACAPI_View_GoToView",
                       "the navigator item's view could not be opened",
                       false},
        ExportRefusal {"NoGeneralExportTranslator",
                       {Result (), kNavItem},
                       {"Reference", "General Export 2"},
                       nullptr,
                       "no IFC translator named \"General Export\"",
                       false},
        ExportRefusal {"TranslatorListFails",
                       {Result (), kNavItem},
                       kTranslators,
                       "ACAPI_IFC_GetIFCExportTranslatorsList",
                       "no IFC translator named \"General Export\"",
                       false},
        ExportRefusal {"SaveFails",
                       {Result (), kNavItem},
                       kTranslators,
                       "ACAPI_ProjectOperation_Save",
                       "Error in APIDo_SaveID (ifc): " + std::to_string (APIERR_GENERAL),
                       true}),
    [] (const ::testing::TestParamInfo<ExportRefusal>& row) { return std::string (row.param.name); });

}  // namespace
