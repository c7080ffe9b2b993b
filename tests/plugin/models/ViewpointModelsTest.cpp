// Viewpoints and the view geometry they are made of.
#include <gtest/gtest.h>

#include "ServiceRecordText.hpp"
#include "models/ServiceModels.hpp"

namespace corvanta::tests {
namespace {

using namespace corvanta::models;

// Every member is present and already in the order Viewpoint writes them, so the same text serves
// as both input and expected output of a round trip.
const std::string FullViewpoint =
    R"({"Id":555,"IssueId":101,"ViewType":"ThreeD","Image":{"ThumbnailUrl":"https://t","Url":"https://u"},)"
    R"("PerspectiveCamera":{"CameraPosition":{"X":1.5,"Y":2.0,"Z":3.25},"CameraDirection":{"X":0.0,"Y":1.0,"Z":0.0},)"
    R"("CameraUpVector":{"X":0.0,"Y":0.0,"Z":1.0},"FieldOfView":0.75},)"
    R"("OrthogonalCamera":{"CameraPosition":{"X":1.0,"Y":2.0,"Z":3.0},"CameraDirection":{"X":0.0,"Y":0.0,"Z":-1.0},)"
    R"("CameraUpVector":{"X":0.0,"Y":1.0,"Z":0.0},"ViewToWorldScale":0.5,"Height":10.0,"Width":20.0},)"
    R"("Pinpoint":{"Name":"P1","Position":{"X":4.0,"Y":5.0,"Z":6.0},)"
    R"("Element1":{"IfcGuid":"2O2Fr$t4X7Zf8NOew3FLOH","OriginatingSystem":"Host","AuthoringToolId":"{8A1C}"},)"
    R"("Element2":{"IfcGuid":"3cUkl32yn9qRSPvBJVyWYp"}},)"
    R"("Source":"AddIn","ViewName":"3D","ModelName":"Tower","Comments":[{"Id":1,"Comment":"see here"}],)"
    R"("ViewUniqueId":"v-1","WasCreatedFromSheetInstance":false,)"
    R"("ViewStateSummary":{"ClipMode":"ClippingPlanes","ClippingPlanes":[{"Location":{"X":0.0,"Y":0.0,"Z":1.0},"Direction":{"X":0.0,"Y":0.0,"Z":-1.0}}],)"
    R"("HasHiddenElements":true,"HasSelectedElements":false},)"
    R"("ViewState":{"HiddenElements":[{"IfcGuid":"0hidden0000000000000000"}],"SelectedElements":[{"IfcGuid":"1selected000000000000000"}],)"
    R"("ClipMode":"ClippingPlanes","ClippingPlanes":[{"Location":{"X":0.0,"Y":0.0,"Z":1.0},"Direction":{"X":0.0,"Y":0.0,"Z":-1.0}}]}})";

// A section box fragment spliced into the summary and view state rows so each row can place it
// before or after the planes.
const std::string Box =
    R"({"Center":{"X":1.0,"Y":1.0,"Z":1.0},"Rotation":{"X":0.0,"Y":0.0,"Z":0.0},"Size":{"X":2.0,"Y":2.0,"Z":2.0}})";
// A single clipping plane array, spliced the same way as Box.
const std::string Planes = R"([{"Location":{"X":0.0,"Y":0.0,"Z":1.0},"Direction":{"X":0.0,"Y":0.0,"Z":1.0}}])";

// A parameterised fixture over TextCase rows whose converters are RoundTrip or RoundTripWithNulls
// instances.
class ViewpointText : public testing::TestWithParam<TextCase> {};

// The text written back must equal the expected text exactly, member order included.
TEST_P (ViewpointText, WritesWhatWasRead)
{
    const TextCase& c = GetParam ();
    EXPECT_EQ (c.convert (c.input), c.expected);
}

// These rows pin the member order of each record. With nulls written, every absent member becomes
// null except Comments, a list written as []. ViewStateSummary writes ClippingPlanes before
// SectionBox, while Viewstate writes SectionBox before ClippingPlanes, whatever order the input
// has. An orthogonal camera alone is reordered to ViewToWorldScale, Height, Width, and the absent
// perspective camera is left out.
INSTANTIATE_TEST_SUITE_P (
    Records, ViewpointText,
    testing::Values (
        TextCase {"ViewpointWithEveryField", &RoundTrip<Viewpoint>, FullViewpoint, FullViewpoint},
        TextCase {
            "DefaultViewpointWithNulls", &RoundTripWithNulls<Viewpoint>, "{}",
            R"({"Id":null,"IssueId":null,"ViewType":null,"Image":null,"PerspectiveCamera":null,"OrthogonalCamera":null,)"
            R"("Pinpoint":null,"Source":null,"ViewName":null,"ModelName":null,"Comments":[],"ViewUniqueId":null,)"
            R"("WasCreatedFromSheetInstance":null,"ViewStateSummary":null,"ViewState":null})"},
        TextCase {"SummaryPlanesBeforeBox", &RoundTrip<ViewStateSummary>,
                  R"({"HasSelectedElements":true,"SectionBox":)" + Box + R"(,"ClippingPlanes":)" + Planes +
                      R"(,"ClipMode":"SectionBox"})",
                  R"({"ClipMode":"SectionBox","ClippingPlanes":)" + Planes + R"(,"SectionBox":)" + Box +
                      R"(,"HasSelectedElements":true})"},
        TextCase {
            "ViewStateBoxBeforePlanes", &RoundTrip<Viewstate>,
            R"({"ClippingPlanes":)" + Planes + R"(,"SectionBox":)" + Box +
                R"(,"ClipMode":"SectionBox","SelectedElements":[{"IfcGuid":"b"}],"HiddenElements":[{"IfcGuid":"a"}]})",
            R"({"HiddenElements":[{"IfcGuid":"a"}],"SelectedElements":[{"IfcGuid":"b"}],"ClipMode":"SectionBox","SectionBox":)" +
                Box + R"(,"ClippingPlanes":)" + Planes + "}"},
        TextCase {"OrthogonalCameraAlone", &RoundTrip<Viewpoint>,
                  R"({"OrthogonalCamera":{"Width":20.0,"Height":10.0,"ViewToWorldScale":0.5}})",
                  R"({"OrthogonalCamera":{"ViewToWorldScale":0.5,"Height":10.0,"Width":20.0}})"}),
    TextCaseName);

// A vector type shaped like the host's Geometry::Vector3<double>.
struct Vector3 {
    // Lowercase x, y, z members like the host vector's, so Xyz's constructor from such a type can
    // be tested without host geometry.
    double x, y, z;
};

TEST (XyzRecord, ValueConstructorsSetEveryCoordinate)
{
    // A negative coordinate keeps its sign, and whole values are written with .0.
    EXPECT_EQ (ToText (Xyz (0.0, 1.5, -2.0)), R"({"X":0.0,"Y":1.5,"Z":-2.0})");
    // The vector constructor copies all three coordinates, zeros included, so every one is
    // written.
    EXPECT_EQ (ToText (Xyz (Vector3 {3.0, 0.0, 0.0})), R"({"X":3.0,"Y":0.0,"Z":0.0})");
    // A default Xyz sets no coordinate, so nothing is written.
    EXPECT_EQ (ToText (Xyz ()), "{}");
}

// Checks the parsed values themselves, not only the text written back, for the deepest nested
// members of FullViewpoint.
TEST (ViewpointRecord, ReadsPinpointAndViewState)
{
    const Viewpoint viewpoint = FromText<Viewpoint> (FullViewpoint);
    // The ASSERT ends the test if the pinpoint was not read, so the Get calls after it run only
    // when it was.
    ASSERT_TRUE (viewpoint.Pinpoint.HasValue ());
    EXPECT_EQ (viewpoint.Pinpoint.Get ().Position.Get ().Z.Get (), 6.0);
    EXPECT_TRUE (viewpoint.PerspectiveCamera.HasValue ());
    EXPECT_TRUE (viewpoint.OrthogonalCamera.HasValue ());
    const Viewstate state = viewpoint.ViewState.Get ();
    // The size is asserted before [0] is indexed. FullViewpoint's view state has exactly one
    // selected element.
    ASSERT_EQ (state.SelectedElements.Get ().GetSize (), 1u);
    EXPECT_EQ (state.SelectedElements.Get ()[0].IfcGuid.Get (), GS::UniString ("1selected000000000000000"));
    // The view state's single plane faces down (Z -1), as in FullViewpoint.
    EXPECT_EQ (state.ClippingPlanes.Get ()[0].Direction.Get ().Z.Get (), -1.0);
}

}  // namespace
}  // namespace corvanta::tests
