// Every record of the system written straight through the writer gives, byte for byte, the text
// its store into a document gives: the same members, in the same order, nulls where asked.
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "json/Json.hpp"
#include "models/ActionFlags.hpp"
#include "models/AttachmentModels.hpp"
#include "models/CatalogueModels.hpp"
#include "models/CommentModels.hpp"
#include "models/CommentRequestBody.hpp"
#include "models/EditIssuePayload.hpp"
#include "models/FetchRelay.hpp"
#include "models/HistoryModels.hpp"
#include "models/HostInfo.hpp"
#include "models/HubProjectModels.hpp"
#include "models/ImageModels.hpp"
#include "models/IssueForms.hpp"
#include "models/IssueListQuery.hpp"
#include "models/IssueListRequests.hpp"
#include "models/IssueModels.hpp"
#include "models/IssueRequestBodies.hpp"
#include "models/PaginationModels.hpp"
#include "models/PatchIssues.hpp"
#include "models/ProjectSettingsModels.hpp"
#include "models/SmallPagePayloads.hpp"
#include "models/UploadRequestBodies.hpp"
#include "models/UploadedModels.hpp"
#include "models/UserModels.hpp"
#include "models/ViewGeometryModels.hpp"
#include "models/ViewpointModels.hpp"
#include "models/ViewpointRequestBody.hpp"

namespace corvanta::tests {
namespace {

// Builds the reference text for a record. It makes an empty object document and lets the record
// add its own members through StoreWithinJsonObject. It then serialises the document with
// rapidjson's compact Writer, which adds no whitespace. The string is cut to GetSize so its length
// is exact.
template <typename Record>
std::string StoredThroughDocument (const Record& record, bool writeNulls)
{
    // A default Document is a null value, and StoreWithinJsonObject adds members to an object, so
    // the root must be made an object first; the document serves both as the target value and as
    // the owner of the allocator.
    rapidjson::Document document;
    document.SetObject ();
    record.StoreWithinJsonObject (&document, &document.GetAllocator (), writeNulls);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    // Accept walks members in the order they were added, so the text keeps the order in which
    // StoreWithinJsonObject stored them.
    document.Accept (writer);
    return std::string (buffer.GetString (), buffer.GetSize ());
}

// A record with no value set; a few records are only made from something else.
template <typename Record>
Record EmptyRecord ()
{
    // The branches are chosen at compile time, so a record type only has to support the
    // constructor its branch uses.
    if constexpr (std::is_default_constructible<Record>::value) {
        return Record ();
    } else if constexpr (std::is_constructible<Record, const rapidjson::Value*>::value) {
        // An object with no members, so a record read from it takes no value.
        const rapidjson::Value empty (rapidjson::kObjectType);
        return Record (&empty);
    } else {
        // Any other record in the list must be constructible from an Issue; a default Issue gives
        // it nothing to copy.
        return Record (corvanta::models::Issue ());
    }
}

// An empty typed fixture, so each TYPED_TEST runs once for every type in Records.
template <typename Record>
class RecordWritePath : public testing::Test {};

using Records = testing::Types<
    velmora::webmodels::requests::ViewpointActions, velmora::webmodels::response::UiActions,
    velmora::webmodels::response::IssueActions, velmora::webmodels::response::ViewpointActions,
    corvanta::models::IssueAttachment, corvanta::models::IdName, corvanta::models::ColorItem,
    corvanta::models::ColorWithOrder, corvanta::models::Status, corvanta::models::Team, corvanta::models::Comment,
    corvanta::models::requests::put::Comment, velmora::webmodels::requests::EditIssue,
    velmora::webmodels::requests::FetchRequest, velmora::webmodels::response::FetchRequest, corvanta::models::Change,
    corvanta::models::ChangeSet, corvanta::models::History, velmora::webmodels::response::AuthenticationTokenInfo,
    velmora::webmodels::response::ArchicadInfo, corvanta::models::Hub, corvanta::models::ShortProject,
    corvanta::models::ProjectCustomAttribute, corvanta::models::ProjectSystemAttributeNameTranslation,
    corvanta::models::ProjectSystemAttributeName, corvanta::models::Project, corvanta::models::Image,
    velmora::webmodels::requests::CreateIssue, velmora::webmodels::requests::UpdateIssue,
    velmora::webmodels::requests::EditIssueStoreState, velmora::webRequestModels::GetIssues,
    velmora::webRequestModels::ResponseIssues, velmora::webRequestModels::GetProject,
    velmora::webRequestModels::QuickUpdateIssue, corvanta::models::Confidentiality, corvanta::models::NotifyList,
    corvanta::models::CustomAttribute, corvanta::models::Issue, corvanta::models::requests::put::Confidentiality,
    corvanta::models::requests::put::NotifyList, corvanta::models::requests::put::CustomAttribute,
    corvanta::models::requests::put::Issue, corvanta::models::XPagination,
    corvanta::models::requests::patch::CustomAttribute, corvanta::models::requests::patch::PatchIssues,
    corvanta::models::ProjectSettingsCustomAttributeDefault, corvanta::models::ProjectSettings,
    velmora::webmodels::requests::IssueAccess, velmora::webmodels::requests::Comment,
    velmora::webmodels::requests::Attachment, velmora::webmodels::response::ImageEdited,
    velmora::webmodels::response::IdName, corvanta::models::requests::post::Model,
    corvanta::models::requests::post::SectionDefinition, corvanta::models::requests::post::Sheet,
    corvanta::models::Model, corvanta::models::ShortUser, corvanta::models::HubUser, corvanta::models::Xyz,
    corvanta::models::PerspectiveCamera, corvanta::models::OrthogonalCamera, corvanta::models::Element,
    corvanta::models::BcfComponent, corvanta::models::PinPoint, corvanta::models::ClippingPlane,
    corvanta::models::SectionBox, corvanta::models::Viewstate, corvanta::models::ViewStateSummary,
    corvanta::models::Viewpoint, corvanta::models::requests::put::Viewpoint>;
// The empty last argument keeps gtest's default naming, so each instance is named by its index in
// Records.
TYPED_TEST_SUITE (RecordWritePath, Records, );

// With nulls written every member of the record's field list appears, so the two texts agree only
// when the writer walks the same list in the same order.
TYPED_TEST (RecordWritePath, EmptyRecordWritesWhatItsStoreWrites)
{
    // One record is built and shared by both passes, so the only thing that differs between them
    // is the null setting.
    const TypeParam record = EmptyRecord<TypeParam> ();
    // The two paths take opposite flags: ToString takes skipNulls and StoreWithinJsonObject takes
    // writeNulls. So on the pass with writeNulls true, ToString receives false, and both paths
    // must write every member, absent ones as null.
    for (const bool writeNulls : {true, false}) {
        // Labels any failure with the pass it came from, since both passes use the same record.
        SCOPED_TRACE (writeNulls ? "nulls written" : "nulls left out");
        // The direct writer's UTF-8 text must equal the document text byte for byte, which checks
        // member names, order and null handling at once.
        EXPECT_EQ (Velmora::Json::Converter<TypeParam>::ToString (record, !writeNulls).ToUtf8 (),
                   StoredThroughDocument (record, writeNulls));
    }
}

}  // namespace
}  // namespace corvanta::tests
