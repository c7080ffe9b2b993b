// The multi-issue patch: issue ids and one replace operation per changed field.
#include <gtest/gtest.h>

#include "ServiceRecordText.hpp"
#include "models/ServiceModels.hpp"

namespace corvanta::tests {
namespace {

using corvanta::models::requests::patch::CustomAttribute;
using corvanta::models::requests::patch::PatchIssues;

// Builds a custom attribute that picks a predefined value by id. In the patch it is written with
// lower-case id and type, and the value id goes under Value.
CustomAttribute Predefined (long id, long valueId)
{
    CustomAttribute attribute;
    attribute.Id.Set (id);
    attribute.Type.Set ("Predefined");
    attribute.PredefinedValue.Set (valueId);
    return attribute;
}

// Builds a free-text custom attribute; its text is written under the same Value member that a
// predefined id uses.
CustomAttribute FreeText (long id, const char* text)
{
    CustomAttribute attribute;
    attribute.Id.Set (id);
    attribute.Type.Set ("text");
    attribute.TextValue.Set (text);
    return attribute;
}

struct PatchCase {
    const char* name;
    // Fills a fresh patch; the table's captureless lambdas convert to this pointer.
    void (*fill) (PatchIssues&);
    std::string expected;
};

std::ostream& operator<< (std::ostream& out, const PatchCase& c)
{
    return out << c.name;
}

// Names each generated test after its row.
std::string PatchCaseName (const testing::TestParamInfo<PatchCase>& param)
{
    return param.param.name;
}

class PatchText : public testing::TestWithParam<PatchCase> {};

TEST_P (PatchText, WritesOneOperationPerChangedField)
{
    // A fresh patch per row, so no row sees another row's fields.
    PatchIssues patch;
    GetParam ().fill (patch);
    EXPECT_EQ (ToText (patch), GetParam ().expected);
}

// An empty patch still writes an empty Operations array, while an unset IssueIds is left out. Each
// set field becomes one replace operation whose path is a slash and the field's name, and a list
// set to empty yields no operation. Operations follow declaration order, not call order:
// AssignedToUserId, DueDate, Group, LabelIds, PriorityId, PhaseId, StatusId, TeamIds, TypeId,
// ZoneId, CustomAttributes.
INSTANTIATE_TEST_SUITE_P (
    Patches, PatchText,
    testing::Values (
        PatchCase {"NothingSet", [] (PatchIssues&) {}, R"({"Operations":[]})"},
        PatchCase {"IdsOnly",
                   [] (PatchIssues& p) {
                       p.IssueIds.Set (GS::Array<long> {11, 12});
                   },
                   R"({"IssueIds":[11,12],"Operations":[]})"},
        PatchCase {"Phase", [] (PatchIssues& p) { p.Operations.PhaseId.Set (4); },
                   R"({"Operations":[{"op":"replace","path":"/PhaseId","value":4}]})"},
        PatchCase {"StatusAndLabelsInDeclarationOrder",
                   [] (PatchIssues& p) {
                       p.IssueIds.Set (GS::Array<long> {11, 12});
                       p.Operations.StatusId.Set (5);
                       p.Operations.LabelIds.Set (GS::Array<long> {3, 4});
                   },
                   R"({"IssueIds":[11,12],"Operations":[{"op":"replace","path":"/LabelIds","value":[3,4]},)"
                   R"({"op":"replace","path":"/StatusId","value":5}]})"},
        PatchCase {"EmptyListsChangeNothing",
                   [] (PatchIssues& p) {
                       p.Operations.LabelIds.Set (GS::Array<long> {});
                       p.Operations.TeamIds.Set (GS::Array<long> {});
                       p.Operations.CustomAttributes.Set (GS::Array<CustomAttribute> {});
                   },
                   R"({"Operations":[]})"},
        PatchCase {"CustomAttributesOfBothKinds",
                   [] (PatchIssues& p) {
                       // Add appends to a list that was never set, creating it.
                       p.Operations.CustomAttributes.Add (Predefined (7, 70));
                       p.Operations.CustomAttributes.Add (FreeText (8, "free"));
                   },
                   R"({"Operations":[{"op":"replace","path":"/CustomAttributes","value":[)"
                   R"({"id":7,"type":"Predefined","Value":70},{"id":8,"type":"text","Value":"free"}]}]})"},
        PatchCase {
            "EveryField",
            [] (PatchIssues& p) {
                // Set in reverse: the operations follow declaration order all the same.
                auto& o = p.Operations;
                o.CustomAttributes.Add (Predefined (7, 70));
                o.ZoneId.Set (10);
                o.TypeId.Set (9);
                o.TeamIds.Add (8);
                o.StatusId.Set (7);
                o.PhaseId.Set (6);
                o.PriorityId.Set (5);
                o.LabelIds.Add (4);
                o.Group.Set ("MEP");
                // Written as date-time text ending in Z.
                o.DueDate.Set (HostTime (2024, 3, 5, 14, 7, 9));
                o.AssignedToUserId.Set (2);
                // IssueIds is filled last, yet it is still written before Operations.
                p.IssueIds.Add (1);
            },
            R"({"IssueIds":[1],"Operations":[)"
            R"({"op":"replace","path":"/AssignedToUserId","value":2},)"
            R"({"op":"replace","path":"/DueDate","value":"2024-03-05T14:07:09Z"},)"
            R"({"op":"replace","path":"/Group","value":"MEP"},)"
            R"({"op":"replace","path":"/LabelIds","value":[4]},)"
            R"({"op":"replace","path":"/PriorityId","value":5},)"
            R"({"op":"replace","path":"/PhaseId","value":6},)"
            R"({"op":"replace","path":"/StatusId","value":7},)"
            R"({"op":"replace","path":"/TeamIds","value":[8]},)"
            R"({"op":"replace","path":"/TypeId","value":9},)"
            R"({"op":"replace","path":"/ZoneId","value":10},)"
            R"({"op":"replace","path":"/CustomAttributes","value":[{"id":7,"type":"Predefined","Value":70}]}]})"}),
    PatchCaseName);

// With nulls written, an unset IssueIds appears as [], but unset operations still produce nothing,
// because only set fields become operations. Each CustomAttribute writes all three of its members,
// so a default one gives null id, type and Value.
TEST (PatchIssuesRecord, WithNullsEveryOperationHoldsOneValue)
{
    PatchIssues patch;
    patch.Operations.StatusId.Set (5);
    patch.Operations.LabelIds.Add (4);
    patch.Operations.CustomAttributes.Add (Predefined (7, 70));
    patch.Operations.CustomAttributes.Add (FreeText (8, "free"));
    patch.Operations.CustomAttributes.Add (CustomAttribute ());
    EXPECT_EQ (ToText (patch, false), R"({"IssueIds":[],"Operations":[)"
                                      R"({"op":"replace","path":"/LabelIds","value":[4]},)"
                                      R"({"op":"replace","path":"/StatusId","value":5},)"
                                      R"({"op":"replace","path":"/CustomAttributes","value":[)"
                                      R"({"id":7,"type":"Predefined","Value":70},)"
                                      R"({"id":8,"type":"text","Value":"free"},)"
                                      R"({"id":null,"type":null,"Value":null}]}]})");
}

// The expected date text is taken from put::Issue's own output, which holds the patch to the same
// date format as the issue body without spelling the text out.
TEST (PatchIssuesRecord, DueDateTravelsAsTheDateTimeText)
{
    const int time = HostTime (2031, 12, 31, 23, 59, 58);
    PatchIssues patch;
    patch.Operations.DueDate.Set (time);
    corvanta::models::requests::put::Issue body;
    body.DueDate.Set (time);

    const std::string bodyText = ToText (body);  // {"DueDate":"..."}
    // Cuts the quoted value out of the body. It starts after the 11-character {"DueDate": prefix
    // and takes size minus 12, dropping the prefix and the closing brace. A 34-character body
    // gives 22 characters, quotes included.
    const std::string dateText = bodyText.substr (std::string (R"({"DueDate":)").size (), bodyText.size () - 12);
    EXPECT_EQ (ToText (patch), R"({"Operations":[{"op":"replace","path":"/DueDate","value":)" + dateText + "}]}");
}

// Copying a patch gives the copy its own operations: changing the copy's StatusId to 6 leaves the
// original's at 5.
TEST (PatchIssuesRecord, CopyCarriesTheOperations)
{
    PatchIssues patch;
    patch.Operations.StatusId.Set (5);
    PatchIssues copy = patch;
    copy.Operations.StatusId.Set (6);
    EXPECT_EQ (ToText (patch), R"({"Operations":[{"op":"replace","path":"/StatusId","value":5}]})");
    EXPECT_EQ (ToText (copy), R"({"Operations":[{"op":"replace","path":"/StatusId","value":6}]})");
}

// Loading reads each field from the bare value it is given, so the patch's own text reads back as
// nothing, while a bare array fills every list of integers.
TEST (PatchIssuesRecord, LoadReadsTheBareValue)
{
    // Reading an object as the bare value fills nothing, so only the empty Operations array comes
    // back.
    EXPECT_EQ (
        RoundTrip<PatchIssues> (R"({"IssueIds":[11],"Operations":[{"op":"replace","path":"/StatusId","value":5}]})"),
        R"({"Operations":[]})");

    // A bare JSON array with no wrapping object.
    const rapidjson::Document ids = ParseDocument ("[1,2]");
    PatchIssues patch;
    // The array lands in IssueIds and in the LabelIds and TeamIds operations; CustomAttributes and
    // the single-value fields stay unset.
    patch.LoadFromJsonValue (&ids);
    EXPECT_EQ (ToText (patch), R"({"IssueIds":[1,2],"Operations":[{"op":"replace","path":"/LabelIds","value":[1,2]},)"
                               R"({"op":"replace","path":"/TeamIds","value":[1,2]}]})");
}

// PatchRequest stores the JSON value by its shape: a number goes to value, an array to values.
// Writing a list request puts the array back under value.
TEST (PatchRequestRecord, ReadsBothValuesFromValueMember)
{
    const auto single =
        FromText<corvanta::models::PatchRequest<long>> (R"({"op":"replace","path":"/StatusId","value":5})");
    EXPECT_EQ (single.value.Get (), 5);
    EXPECT_TRUE (single.values.Get ().IsEmpty ());

    const auto list =
        FromText<corvanta::models::PatchRequest<long>> (R"({"op":"replace","path":"/LabelIds","value":[3,4]})");
    // The list form leaves the single value absent.
    EXPECT_FALSE (list.value.HasValue ());
    EXPECT_EQ (list.values.Get (), (GS::Array<long> {3, 4}));
    EXPECT_EQ (ToText (list), R"({"op":"replace","path":"/LabelIds","value":[3,4]})");
}

}  // namespace
}  // namespace corvanta::tests
