/*
 * Tests the viewpoint snapshot. ViewpointImageExtractor has the host save a TIFF in the temporary
 * library folder and turns it into a PNG handle, leaving no file behind. PngImageGenerator's
 * export throws a message when reading or converting fails. The fixture points that folder at one
 * temporary directory for the whole run, sets a 160 × 120 drawing size and adds a box and a slab.
 * Tests compare decoded pictures with Model::Render and check saved settings, failures, reports,
 * left-over files and live handles. The last test checks that ViewpointLoader restores a captured
 * view to the same picture.
 */
#include <dirent.h>

#include "GSException.hpp"
#include "FileSystem.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "ModelViewsFixture.hpp"
#include "TempDir.hpp"
#include "modelviews/PngImageGenerator.hpp"
#include "StandIn/Host.hpp"

namespace modelviews_test {
namespace {

// The snapshot folder: the generator asks for it once, so it is one folder for the whole run.
const std::string& SnapshotFolder ()
{
    // Static, so the directory is made on first use and lives until the run ends.
    static testsupport::TempDir folder;
    return folder.Path ();
}

// Lists a folder's entries other than "." and "..". An empty list also results when the folder
// cannot be opened.
std::vector<std::string> FilesIn (const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir (path.c_str ())) {
        while (const dirent* entry = readdir (dir))
            if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                names.emplace_back (entry->d_name);
        closedir (dir);
    }
    return names;
}

class SnapshotTest : public ModelViewsTest {
protected:
    void SetUp () override
    {
        StandIn::SetSpecialFolder (API_TemporaryFolderInLibrary, GS::UniString (SnapshotFolder ()));
        ModelViewsTest::SetUp ();
        // Clears earlier reports, so each test sees only its own.
        StandIn::ClearReports ();
        Model::SetDrawSize (160, 120);
        // A 10 × 6 × 3 box on a slab just below z = 0 gives the view something besides background.
        Model::ElementSpec spec;
        spec.boxMin = {0, 0, 0};
        spec.boxMax = {10, 6, 3};
        Model::AddElement (spec);
        spec.type = API_SlabID;
        spec.boxMin = {-5, -5, -0.3};
        spec.boxMax = {20, 15, 0};
        Model::AddElement (spec);
    }

    // The snapshot's PNG, decoded; the handle is released.
    static Model::Picture Snapshot ()
    {
        ViewpointImageExtractor extractor;
        extractor.CreateViewpointImage ();
        GSHandle png = extractor.getImageHandle ();
        Model::Picture picture;
        EXPECT_NE (nullptr, png);
        if (png != nullptr) {
            // Copies the handle's bytes before decoding, so the handle can be freed straight
            // after.
            const std::vector<std::uint8_t> bytes (*png, *png + BMGetHandleSize (png));
            EXPECT_TRUE (Model::DecodePng (bytes, &picture));
            // Freeing the handle here keeps LiveHandleCount equal to handlesBefore.
            BMKillHandle (&png);
        }
        return picture;
    }

    // The exception text of an export that must fail.
    static std::string FailingExportText ()
    {
        API_SavePars_Picture settings {};
        try {
            GSHandle png = PngImageGenerator::getInstance ().ExportCurrentImageAsPng (&settings);
            // Reached only when no exception was thrown; freeing the handle keeps the handle count
            // balanced.
            BMKillHandle (&png);
        } catch (const GS::GSException& e) {
            return e.GetMessage ();
        }
        // A text no real failure has, so EXPECT_EQ shows what went wrong.
        return "no exception";
    }
};

TEST_F (SnapshotTest, IsAPngOfTheViewAndLeavesNoFile)
{
    const Model::Picture picture = Snapshot ();
    EXPECT_EQ (Model::Render (), picture);
    EXPECT_EQ (160, picture.width);
    // The elements are in the picture, not only the background.
    EXPECT_NE (std::vector<std::uint8_t> (picture.rgb.size (), 235), picture.rgb);
    EXPECT_TRUE (FilesIn (SnapshotFolder ()).empty ());
    EXPECT_EQ (handlesBefore, StandIn::LiveHandleCount ());

    // A second snapshot must save to a different TIFF path inside the snapshot folder.
    Snapshot ();
    const auto saves = Model::PictureSaves ();
    ASSERT_EQ (2u, saves.size ());
    EXPECT_NE (saves[0].path, saves[1].path);
    EXPECT_EQ (SnapshotFolder (), saves[0].path.substr (0, SnapshotFolder ().size ()));
    EXPECT_EQ (".tiff", saves[0].path.substr (saves[0].path.size () - 5));
}

TEST_F (SnapshotTest, PictureSettingsDependOnTheWindow)
{
    Snapshot ();
    Model::SetCurrentWindow (APIWind_FloorPlanID);
    Snapshot ();
    const auto saves = Model::PictureSaves ();
    ASSERT_EQ (2u, saves.size ());
    for (const auto& save : saves) {
        EXPECT_EQ (2, save.settings.colorDepth);
        EXPECT_FALSE (save.settings.transparentBackground);
        EXPECT_TRUE (save.settings.smoothLines);
        EXPECT_TRUE (save.settings.keepWindowSize);
    }
    // Only the snapshot taken with the floor plan window current is cropped to the drawing.
    EXPECT_FALSE (saves[0].settings.cropToDrawing);
    EXPECT_TRUE (saves[1].settings.cropToDrawing);
}

TEST_F (SnapshotTest, ARefusedSaveGivesNoPictureAndNoError)
{
    StandIn::FailCall ("ACAPI_ProjectOperation_Save", APIERR_GENERAL, StandIn::EveryCall);
    ViewpointImageExtractor extractor;
    EXPECT_NO_THROW (extractor.CreateViewpointImage ());
    EXPECT_EQ (nullptr, extractor.getImageHandle ());
    // A refused save gives a null handle, with no exception and no report.
    EXPECT_TRUE (StandIn::Reports ().empty ());
    StandIn::ClearFailures ();
    StandIn::FailCall ("ACAPI_Database_GetCurrentDatabase", APIERR_GENERAL, StandIn::EveryCall);
    ViewpointImageExtractor noWindow;
    EXPECT_NO_THROW (noWindow.CreateViewpointImage ());
    EXPECT_EQ (nullptr, noWindow.getImageHandle ());
    // When the current database cannot be read, no picture is saved.
    EXPECT_TRUE (Model::PictureSaves ().empty ());
}

TEST_F (SnapshotTest, LaterFailuresThrowTheirTextAndLeaveNoFile)
{
    struct Case {
        Model::SaveBehaviour save;
        const char* failing;
        const char* text;
        bool reported;
    };
    // When the TIFF is missing or is a folder, the export throws "Failed to open temp tiff file"
    // and alerts once. Unreadable data or a failed conversion gives "failed to create png
    // conversion", with no report.
    const Case cases[] = {{Model::SaveBehaviour::WriteNothing, "", "Failed to open temp tiff file", true},
                          {Model::SaveBehaviour::WriteFolder, "", "Failed to open temp tiff file", true},
                          {Model::SaveBehaviour::WriteGarbage, "", "failed to create png conversion", false},
                          {Model::SaveBehaviour::Normal, "ACAPI_Conversion_ConvertMimePicture",
                           "failed to create png conversion", false}};
    for (const Case& c : cases) {
        StandIn::ClearReports ();
        StandIn::ClearFailures ();
        Model::SetSaveBehaviour (c.save);
        // An empty name means no host call is made to fail.
        if (*c.failing != '\0')
            StandIn::FailCall (c.failing, APIERR_GENERAL, StandIn::EveryCall);
        EXPECT_EQ (c.text, FailingExportText ());
        const auto reports = StandIn::Reports ();
        if (c.reported) {
            ASSERT_EQ (1u, reports.size ());
            EXPECT_EQ ("Failed to open source file", reports[0].text);
            EXPECT_TRUE (reports[0].alert);
        } else {
            EXPECT_TRUE (reports.empty ());
        }
        // Even after a failure the temporary file is gone and every handle is released.
        EXPECT_TRUE (FilesIn (SnapshotFolder ()).empty ()) << c.text;
        EXPECT_EQ (handlesBefore, StandIn::LiveHandleCount ()) << c.text;
    }
}

TEST_F (SnapshotTest, RestoringACaptureDrawsTheSamePicture)
{
    Model::SetGeoLocation (M_PI / 2 - 0.2, {3, 4, 0.5});
    SetPerspective ({-15, -12, 9}, {5, 3, 1}, 45.0, 8.0);
    Model::SetCuttingPlanes ({true, {{1, 0, 0, -6}}});
    const Model::Picture before = Snapshot ();
    // Captures the view after the first snapshot, while the perspective and cutting plane are
    // still set.
    const auto captured = Capture ();

    SetPerspective ({30, 30, 2}, {0, 0, 0}, 80.0, 0.0);
    Model::SetCuttingPlanes ({false, {}});
    // The changed camera and the removed cutting plane must show in the picture, or the restore
    // check below would prove nothing.
    EXPECT_FALSE (before == Snapshot ());

    ViewpointLoader::LoadViewpoint (AsServiceViewpoint (captured));
    EXPECT_EQ (before, Snapshot ());
}

}  // namespace
}  // namespace modelviews_test
