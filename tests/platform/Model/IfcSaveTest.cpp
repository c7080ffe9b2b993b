// Saving as IFC: what the host writes is read back by an independent reader (web-ifc), and saves
// the host refuses write nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ACAPinc.h"
#include "IfcReader.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"

namespace {

using ::testing::UnorderedElementsAre;

// Builds two storeys and three elements: a wall with the default spec, a column with an explicit
// IFC identifier, and a zone hidden in 3D. The tests save these through the host's IFC export and
// read the file back.
class IfcSaveTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        StandIn::Model::Reset ();
        StandIn::ClearFailures ();
        // The apostrophes and non-ASCII bytes in this name must come back byte for byte from the
        // IFC reader, which the storey and product checks compare exactly.
        StandIn::Model::AddStory (0, 0.0, "Ground 'floor' \xC3\xA9");
        StandIn::Model::AddStory (1, 3.0, "First");
        StandIn::Model::ElementSpec spec;
        wall = StandIn::Model::AddElement (spec);
        // The spec is reused, so the column starts from the wall's defaults. The zone then
        // inherits the column's story 1.
        spec.type = API_ColumnID;
        spec.story = 1;
        spec.ifcId = APIGuidFromString ("0A1B2C3D-0000-4000-8000-00000000C0DE");
        column = StandIn::Model::AddElement (spec);
        spec.type = API_ZoneID;
        // The zone does not keep the column's explicit identifier.
        spec.ifcId = {};
        spec.shownIn3D = false;
        hiddenZone = StandIn::Model::AddElement (spec);
    }
    void TearDown () override
    {
        StandIn::ClearFailures ();
        StandIn::Model::Reset ();
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions returning void. Returns the element's IFC identifier in its 22-character text
    // form, the form the reader reports as a product's global id.
    static std::string IfcId (const API_Guid& guid)
    {
        API_Guid ifcId;
        API_Guid external;
        EXPECT_EQ (ACAPI_Element_GetIFCIdentifier (guid, &ifcId, &external), NoError);
        GS::UniString text;
        EXPECT_EQ (ACAPI_IFC_APIGuidToIFCGuid (ifcId, &text), NoError);
        return text.ToUtf8 ();
    }

    // Picks the translator whose name equals translatorName byte for byte, the last one if several
    // match. If none matches, the default identifier is sent, which the NoTranslator refusal
    // relies on.
    GSErrCode Save (const std::string& path, GS::Int32 subSet, const char* translatorName = "General Export",
                    API_FTypeID type = APIFType_IfcFile)
    {
        GS::Array<API_IFCTranslatorIdentifier> translators;
        EXPECT_EQ (ACAPI_IFC_GetIFCExportTranslatorsList (translators), NoError);
        API_SavePars_Ifc ifc;
        for (const API_IFCTranslatorIdentifier& translator : translators)
            if (translator.name.ToUtf8 () == translatorName)
                ifc.translatorIdentifier = translator;
        ifc.subSet = subSet;
        // The path is handed over as UTF-8, so scratch paths with non-ASCII characters keep them.
        IO::Location location (GS::UniString (path.c_str (), CC_UTF8));
        API_FileSavePars file;
        file.fileTypeID = type;
        // The save parameters point at this local location, which lives only until Save returns.
        file.file = &location;
        return ACAPI_ProjectOperation_Save (&file, &ifc, nullptr);
    }

    testsupport::ScratchFolder scratch;
    API_Guid wall;
    API_Guid column;
    API_Guid hiddenZone;
};

TEST_F (IfcSaveTest, TheViewsElementsAreProductsWithTheirGlobalIdsInTheirStoreys)
{
    const std::string path = (scratch.Path () / "export.ifc").string ();
    // The fixture leaves the 3D window current, so this save holds what the 3D view shows.
    ASSERT_EQ (Save (path, API_IFCSubSet_ShownInCurrentWindow), NoError);

    const testsupport::IfcContents ifc = testsupport::ReadIfc (path);
    ASSERT_TRUE (ifc.opened) << ifc.error;
    EXPECT_EQ (ifc.schema, "IFC4");
    EXPECT_EQ (ifc.projects, 1);
    EXPECT_EQ (ifc.sites, 1);
    EXPECT_EQ (ifc.buildings, 1);
    EXPECT_THAT (ifc.storeys, UnorderedElementsAre ("Ground 'floor' \xC3\xA9", "First"));
    // The 3D window is current: the zone hidden in 3D is not part of the view.
    EXPECT_THAT (ifc.products,
                 UnorderedElementsAre (testsupport::IfcProduct {"IFCWALL", IfcId (wall), "Ground 'floor' \xC3\xA9"},
                                       testsupport::IfcProduct {"IFCCOLUMN", IfcId (column), "First"}));
    ASSERT_EQ (StandIn::Model::IfcSaves ().size (), 1u);
    EXPECT_THAT (StandIn::Model::IfcSaves ()[0].globalIds, UnorderedElementsAre (IfcId (wall), IfcId (column)));

    // The whole model, and a plan window's view, hold the hidden zone too.
    StandIn::Model::SetCurrentWindow (APIWind_FloorPlanID);
    ASSERT_EQ (Save (path, API_IFCSubSet_ShownInCurrentWindow), NoError);
    EXPECT_EQ (testsupport::ReadIfc (path).products.size (), 3u);
    StandIn::Model::SetCurrentWindow (APIWind_3DModelID);
    ASSERT_EQ (Save (path, API_IFCSubSet_EntireModel), NoError);
    EXPECT_EQ (testsupport::ReadIfc (path).products.size (), 3u);
}

// One refused save. name labels the row in test names and output, and error is the code the save
// must return.
struct RefusedSave {
    const char* name;
    GS::Int32 subSet;
    const char* translator;
    API_FTypeID type;
    GSErrCode error;
};

// gtest prints a parameter with PrintTo when a case fails. This prints only the row's name instead
// of the struct's raw bytes.
void PrintTo (const RefusedSave& row, std::ostream* os)
{
    *os << row.name;
}

// Inherits IfcSaveTest's SetUp and TearDown, so every row starts from the same model.
class IfcSaveRefusalTest : public IfcSaveTest, public ::testing::WithParamInterface<RefusedSave> {};

TEST_P (IfcSaveRefusalTest, WritesNothing)
{
    const RefusedSave& row = GetParam ();
    // Only the HostFailure row injects a failure. The other rows must be refused by the host's own
    // checks on their parameters.
    if (row.error == APIERR_GENERAL)
        StandIn::FailCall ("ACAPI_ProjectOperation_Save", APIERR_GENERAL);
    const std::string path = (scratch.Path () / "export.ifc").string ();
    EXPECT_EQ (Save (path, row.subSet, row.translator, row.type), row.error);
    // Each test gets its own scratch folder, so any file here was written by this refused save.
    EXPECT_FALSE (std::filesystem::exists (path));
}

// The last argument names each instantiation after its row, so row names must stay unique and be
// valid test-name characters.
INSTANTIATE_TEST_SUITE_P (
    Rows, IfcSaveRefusalTest,
    ::testing::Values (RefusedSave {"NoTranslator", 1, "no such translator", APIFType_IfcFile, APIERR_BADPARS},
                       RefusedSave {"UnknownSubset", 3, "General Export", APIFType_IfcFile, APIERR_BADPARS},
                       RefusedSave {"NotTheIfcFileType", 1, "General Export", APIFType_TIFFFile, APIERR_BADPARS},
                       RefusedSave {"HostFailure", 1, "General Export", APIFType_IfcFile, APIERR_GENERAL}),
    [] (const ::testing::TestParamInfo<RefusedSave>& row) { return std::string (row.param.name); });

TEST_F (IfcSaveTest, ATranslatorListIsTheHostsOwn)
{
    // Replaces the host's list. The lowercase name shows that Save's exact comparison would not
    // find "General Export" in this list.
    StandIn::Model::SetIfcTranslators ({"Reference", "general export"});
    GS::Array<API_IFCTranslatorIdentifier> translators;
    ASSERT_EQ (ACAPI_IFC_GetIFCExportTranslatorsList (translators), NoError);
    ASSERT_EQ (translators.GetSize (), 2u);
    EXPECT_EQ (translators[1].name.ToUtf8 (), "general export");
    // A translator the host does not list under that number and name is refused.
    API_SavePars_Ifc ifc;
    // Takes the first listed entry and gives it a name that no entry in the list carries. The pair
    // of number and name then matches nothing the host listed.
    ifc.translatorIdentifier = translators[0];
    ifc.translatorIdentifier.name = "General Export";
    ifc.subSet = API_IFCSubSet_EntireModel;
    IO::Location location (GS::UniString ((scratch.Path () / "x.ifc").string ().c_str (), CC_UTF8));
    API_FileSavePars file;
    file.fileTypeID = APIFType_IfcFile;
    file.file = &location;
    // The save must be refused on the translator alone, since the subset, file type and location
    // are valid here.
    EXPECT_EQ (ACAPI_ProjectOperation_Save (&file, &ifc, nullptr), APIERR_BADPARS);
}

}  // namespace
