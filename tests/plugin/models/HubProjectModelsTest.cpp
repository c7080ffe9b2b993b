// Hubs and projects built from the service's JSON values and written to the pages.
#include <gtest/gtest.h>

#include "ServiceRecordText.hpp"
#include "models/ServiceModels.hpp"

namespace corvanta::tests {
namespace {

using namespace corvanta::models;

// Builds the record from the answer's JSON value, as the service client does, and writes it.
template <typename T, bool skipNulls = true>
std::string BuiltFromValue (const std::string& json)
{
    // Parses the text and passes the document's address to the record's constructor, the way the
    // service client builds records. With skipNulls false, unset members are written as null and
    // empty lists as [].
    const rapidjson::Document document = ParseDocument (json);
    return ToText (T (&document), skipNulls);
}

// Every project member is set, and the ProjectWithEveryField row expects this same text back, so
// its member order must equal the writer's order. Changing that order means changing this text
// too.
const std::string FullProject =
    R"({"Id":7,"Name":"Tower","CreationDate":"2024-01-02T03:04:05Z","Author":{"Id":1,"UserName":"ann"},)"
    R"("Image":{"ThumbnailUrl":"https://t","Url":"https://t"},"TotalIssues":42,"ProjectSettings":{"DefaultDueDateDays":14},)"
    R"("IssuesGroups":["MEP","Structure"],"Disciplines":[{"Id":3,"Name":"Arch"}],)"
    R"("Priorities":[{"Id":6,"Name":"High","Order":1,"Color":"red"}],)"
    R"("Statuses":[{"Id":8,"Name":"Open","Color":"white","TeamsAllowedForStatus":[{"Id":9,"Name":"Site"}]}],)"
    R"("Types":[{"Id":10,"Name":"Clash","Color":"blue"}],"Phases":[{"Id":4,"Name":"Design","Color":"green"}],)"
    R"("Zones":[{"Id":5,"Name":"North","Color":"grey"}],"Users":[{"Id":1,"UserName":"ann"}],"Teams":[{"Id":9,"Name":"Site"}],)"
    R"("ProjectCustomAttributes":[{"Id":11,"Name":"Cost","ProjectCustomAttributeTextValues":["a","b"],)"
    R"("ProjectCustomAttributeValues":[{"Id":12,"Name":"Low","Color":"grey"}],"Type":"Predefined"}],)"
    R"("ProjectSystemAttributeNames":[{"Type":"Status","Translations":[{"Language":"de","Name":"Zustand"}]}]})";

// The settings as a naive dump would write them: the team and type flags among the other flags.
const std::string SettingsFlagsTogether =
    R"({"ProjectSettings":{"DefaultDueDateDays":14,"ClosedProjectIssueStatusId":2,"DefaultProjectPhaseId":3,)"
    R"("DefaultProjectZoneId":4,"DefaultProjectIssueLabelId":5,"DefaultProjectIssuePriorityId":6,)"
    R"("DefaultProjectIssueStatusId":7,"DefaultProjectIssueTypeId":8,"DefaultColorCustomAttributeId":9,)"
    R"("DefaultColorAttributeProperty":"Priority","IssueMandatoryAttributesZone":true,"IssueMandatoryAttributesPhase":false,)"
    R"("IssueMandatoryAttributesAssignedTo":true,"IssueMandatoryAttributesPriority":false,"IssueMandatoryAttributesLabel":true,)"
    R"("IssueMandatoryAttributesIssueGroup":false,"IssueMandatoryAttributesDueDate":true,"IssueMandatoryAttributesNotify":false,)"
    R"("IssueMandatoryAttributesStatus":true,"IssueMandatoryAttributesTeam":true,"IssueMandatoryAttributesType":false,)"
    R"("IssueMandatoryCustomAttributeId":[11,12],"DefaultProjectCustomAttributes":[{"CustomAttributeValueId":21,"CustomAttributeId":11}]}})";

// Differs from the text above only in order. IssueMandatoryCustomAttributeId comes before the team
// and type flags, and each default custom attribute writes CustomAttributeId before
// CustomAttributeValueId.
const std::string SettingsInOutputOrder =
    R"({"ProjectSettings":{"DefaultDueDateDays":14,"ClosedProjectIssueStatusId":2,"DefaultProjectPhaseId":3,)"
    R"("DefaultProjectZoneId":4,"DefaultProjectIssueLabelId":5,"DefaultProjectIssuePriorityId":6,)"
    R"("DefaultProjectIssueStatusId":7,"DefaultProjectIssueTypeId":8,"DefaultColorCustomAttributeId":9,)"
    R"("DefaultColorAttributeProperty":"Priority","IssueMandatoryAttributesZone":true,"IssueMandatoryAttributesPhase":false,)"
    R"("IssueMandatoryAttributesAssignedTo":true,"IssueMandatoryAttributesPriority":false,"IssueMandatoryAttributesLabel":true,)"
    R"("IssueMandatoryAttributesIssueGroup":false,"IssueMandatoryAttributesDueDate":true,"IssueMandatoryAttributesNotify":false,)"
    R"("IssueMandatoryAttributesStatus":true,"IssueMandatoryCustomAttributeId":[11,12],"IssueMandatoryAttributesTeam":true,)"
    R"("IssueMandatoryAttributesType":false,"DefaultProjectCustomAttributes":[{"CustomAttributeId":11,"CustomAttributeValueId":21}]}})";

class HubProjectText : public testing::TestWithParam<TextCase> {};

TEST_P (HubProjectText, WritesWhatWasRead)
{
    const TextCase& c = GetParam ();
    // The expected text must match exactly, so reading must keep every member and writing must put
    // them in the expected order.
    EXPECT_EQ (c.convert (c.input), c.expected);
}

// The rows fix the id types: a hub's Id is read only as text and a project's only as a number. A
// mistyped Id is left out while the other members stay. A short project's image with only Url is
// written with ThumbnailUrl set to the same address. Written with nulls, a project without
// settings has null scalars and objects but [] for each list.
INSTANTIATE_TEST_SUITE_P (
    Records, HubProjectText,
    testing::Values (
        TextCase {
            "Hub", &BuiltFromValue<Hub>,
            R"({"Id":"hub-1","Name":"Studio","CreationDate":"2023-11-30T10:00:00Z","Author":{"Id":1},"Image":{"ThumbnailUrl":"https://t"}})",
            R"({"Id":"hub-1","Name":"Studio","CreationDate":"2023-11-30T10:00:00Z","Author":{"Id":1},"Image":{"ThumbnailUrl":"https://t"}})"},
        TextCase {"HubIdNumberNotRead", &BuiltFromValue<Hub>, R"({"Id":5,"Name":"Studio"})", R"({"Name":"Studio"})"},
        TextCase {"ShortProject", &BuiltFromValue<ShortProject>,
                  R"({"Image":{"Url":"https://u"},"Name":"Tower","Id":7})",
                  R"({"Id":7,"Name":"Tower","Image":{"ThumbnailUrl":"https://u","Url":"https://u"}})"},
        TextCase {"ShortProjectIdTextNotRead", &BuiltFromValue<ShortProject>, R"({"Id":"7","Name":"Tower"})",
                  R"({"Name":"Tower"})"},
        TextCase {"ProjectWithEveryField", &BuiltFromValue<Project>, FullProject, FullProject},
        TextCase {"ProjectIdTextNotRead", &BuiltFromValue<Project>, R"({"Id":"7","TotalIssues":3})",
                  R"({"TotalIssues":3})"},
        TextCase {"SettingsTeamAndTypeAfterMandatoryList", &BuiltFromValue<Project>, SettingsFlagsTogether,
                  SettingsInOutputOrder},
        TextCase {
            "CustomAttributeTextValuesFirstKindLast", &BuiltFromValue<Project>,
            R"({"ProjectCustomAttributes":[{"Type":"Text","ProjectCustomAttributeValues":[{"Id":1}],"ProjectCustomAttributeTextValues":["x"],"Name":"Note","Id":3}]})",
            R"({"ProjectCustomAttributes":[{"Id":3,"Name":"Note","ProjectCustomAttributeTextValues":["x"],"ProjectCustomAttributeValues":[{"Id":1}],"Type":"Text"}]})"},
        TextCase {"ProjectWithoutSettings", &BuiltFromValue<Project>, R"({"Id":7})", R"({"Id":7})"},
        TextCase {
            "ProjectWithoutSettingsWithNulls", &BuiltFromValue<Project, false>, R"({"Id":7})",
            R"({"Id":7,"Name":null,"CreationDate":null,"Author":null,"Image":null,"TotalIssues":null,"ProjectSettings":null,)"
            R"("IssuesGroups":[],"Disciplines":[],"Priorities":[],"Statuses":[],"Types":[],"Phases":[],"Zones":[],"Users":[],)"
            R"("Teams":[],"ProjectCustomAttributes":[],"ProjectSystemAttributeNames":[]})"}),
    TextCaseName);

TEST (ProjectRecord, ValueThatIsNoObjectGivesEmptyRecord)
{
    // Values that parse but are not objects must give empty records for all three types.
    // SCOPED_TRACE adds the input to any failure message.
    for (const char* json : {"null", "[1,2]", "\"project\"", "42"}) {
        SCOPED_TRACE (json);
        const rapidjson::Document document = ParseDocument (json);
        EXPECT_EQ (ToText (Project (&document)), "{}");
        EXPECT_EQ (ToText (Hub (&document)), "{}");
        EXPECT_EQ (ToText (ShortProject (&document)), "{}");
    }
    // A null pointer must give an empty record, the same as a non-object value.
    EXPECT_EQ (ToText (Project (nullptr)), "{}");
}

TEST (ProjectRecord, BuiltFromValueEqualsDefaultRecordLoaded)
{
    const rapidjson::Document document = ParseDocument (R"({"Id":"hub-1","Name":"Studio"})");
    Hub loaded;
    loaded.LoadFromJsonValue (&document);
    // Constructing from the value must give the same text as loading a default record, so the
    // constructor and LoadFromJsonValue read the same members.
    EXPECT_EQ (ToText (Hub (&document)), ToText (loaded));

    // A list of hubs as the pages receive it.
    EXPECT_EQ (Velmora::Json::Converter<Hub>::ToString (GS::Array<Hub> {Hub (&document), Hub ()}).ToUtf8 (),
               R"([{"Id":"hub-1","Name":"Studio"},{}])");
}

}  // namespace
}  // namespace corvanta::tests
