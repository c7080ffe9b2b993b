// Issue operations: the filtered, paged issue list, one issue with its viewpoints, update,
// creation with the first viewpoint, archiving and the multi-issue patch.
#include "connection/srv_CorvantaClient.hpp"

#include <utility>

#include "GSException.hpp"
#include "GSTime.hpp"
#include "connection/srv_CorvantaClientPaths.hpp"
#include "json/Json.hpp"

namespace velmora {
namespace services {

namespace {

using HTTP::MessageHeader::Method::Id;
using Pairs = GS::Array<GS::Pair<GS::UniString, GS::UniString>>;

// GetIssues matches this name without regard to case, so a header sent as "X-Pagination" is found
// too.
constexpr const char* kPagingHeader = "x-pagination";
// 23 bytes: the archive flag on a line of its own, no blanks, no final line end.
constexpr const char* kArchiveBody = "{\n\"ArchiveIssue\":true\n}";

// Appends one query pair. Pairs with the same key may repeat, and they keep the order in which
// they were pushed.
void Add (Pairs& pairs, const char* key, const GS::UniString& value)
{
    pairs.Push (GS::Pair<GS::UniString, GS::UniString> (key, value));
}

// Writes the number in decimal, so 250 becomes "250" and a negative value keeps its minus sign.
void AddNumber (Pairs& pairs, const char* key, long value)
{
    Add (pairs, key, GS::UniString (std::to_string (value)));
}

// A field that was never set adds no pair at all, so the service sees the filter as absent rather
// than as an empty string.
void AddText (Pairs& pairs, const char* key, const Velmora::Json::SimpleProperty<GS::UniString>& field)
{
    if (field.HasValue ()) {
        Add (pairs, key, field.Get ());
    }
}

// An unset number is left out, but a zero that was set is sent as "0".
void AddNumber (Pairs& pairs, const char* key, const Velmora::Json::SimpleProperty<long>& field)
{
    if (field.HasValue ()) {
        AddNumber (pairs, key, field.Get ());
    }
}

// Each element becomes a separate pair under the same key, so statusIds {2, 5} gives
// "filters.statusIds=2" and "filters.statusIds=5". An empty array adds nothing.
void AddNumbers (Pairs& pairs, const char* key, const Velmora::Json::ArrayProperty<long>& field)
{
    for (const long value : field.Get ()) {
        AddNumber (pairs, key, value);
    }
}

// The text counterpart of AddNumbers: one pair per element, duplicates included.
void AddTexts (Pairs& pairs, const char* key, const Velmora::Json::ArrayProperty<GS::UniString>& field)
{
    for (const GS::UniString& value : field.Get ()) {
        Add (pairs, key, value);
    }
}

// The date filters travel as ISO 8601 text without the closing "Z".
void AddDate (Pairs& pairs, const char* key, const Velmora::Json::SimpleProperty<int>& field)
{
    // An unset date adds nothing, like the other single-value fields.
    if (field.HasValue ()) {
        Add (pairs, key, TIGetISO8601TimeString (field.Get (), false));
    }
}

// The query pairs of the issue list, in the order the service documents them.
Pairs IssueListQuery (long startRecord, long pageSize, const velmora::webRequestModels::GetIssues& query)
{
    // The two paging pairs always come first. Every other pair appears only when its field is set
    // or its array is non-empty.
    Pairs pairs;
    AddNumber (pairs, "startRecord", startRecord);
    AddNumber (pairs, "returnCount", pageSize);
    AddText (pairs, "sort", query.Sort);
    AddNumber (pairs, "assignedToUserId", query.AssignedToUserId);
    AddNumber (pairs, "priorityId", query.PriorityId);
    AddNumber (pairs, "statusId", query.StatusId);
    AddText (pairs, "filters.term", query.Filters_Term);
    AddText (pairs, "filters.description", query.Filters_Description);
    AddNumbers (pairs, "filters.assignedToUserIds", query.Filters_AssignedToUserIds);
    AddNumbers (pairs, "filters.authorUserIds", query.Filters_AuthorUserIds);
    AddTexts (pairs, "filters.issueGroups", query.Filters_IssueGroups);
    AddNumbers (pairs, "filters.priorityIds", query.Filters_PriorityIds);
    AddNumbers (pairs, "filters.projectPhaseIds", query.Filters_ProjectPhaseIds);
    AddNumbers (pairs, "filters.confidentialityIds", query.Filters_ConfidentialityIds);
    AddNumbers (pairs, "filters.projectZoneIds", query.Filters_ProjectZoneIds);
    AddNumbers (pairs, "filters.statusIds", query.Filters_StatusIds);
    AddNumbers (pairs, "filters.disciplineIds", query.Filters_DisciplineIds);
    AddNumbers (pairs, "filters.typeIds", query.Filters_TypeIds);
    AddDate (pairs, "filters.creationDateStart", query.Filters_CreationDateStart);
    AddDate (pairs, "filters.creationDateEnd", query.Filters_CreationDateEnd);
    AddDate (pairs, "filters.dueDateStart", query.Filters_DueDateStart);
    AddDate (pairs, "filters.dueDateEnd", query.Filters_DueDateEnd);
    AddNumbers (pairs, "filters.customAttributes", query.Filters_CustomAttributes);
    return pairs;
}

// (page - 1) * pageSize + 1; false when that does not fit a 64-bit integer.
bool StartRecord (long page, long pageSize, long& startRecord)
{
    // The checks short-circuit, so an overflow in the subtraction or the product leaves
    // startRecord untouched. For example, page 3 of size 50 gives an offset of 2, then 100, then a
    // startRecord of 101.
    long offset = 0;
    return !__builtin_sub_overflow (page, 1L, &offset) && !__builtin_mul_overflow (offset, pageSize, &offset) &&
           !__builtin_add_overflow (offset, 1L, &startRecord);
}

// Serialises the request record through its JSON converter and hands the text over as UTF-8 bytes
// for the request body.
template <typename T>
std::string JsonBody (const T& record)
{
    return Velmora::Json::Converter<T>::ToString (record, true).ToUtf8 ();
}

}  // namespace

GS::Optional<CorvantaClient::IssuePage> CorvantaClient::GetIssues (const GS::UniString& hub, long project,
                                                                   long pageSize, long page,
                                                                   const velmora::webRequestModels::GetIssues& query)
{
    const GS::UniString token = Token ();
    long startRecord = 0;
    // Page arithmetic that overflows is recorded as an error, and nothing is sent.
    if (!StartRecord (page, pageSize, startRecord)) {
        RecordError ("Page " + GS::UniString (std::to_string (page)) + " of size " +
                     GS::UniString (std::to_string (pageSize)) + " is out of range");
        return GS::NoValue;
    }
    // The include of viewpoints and clash groups is written into the address itself. The filter
    // pairs are passed to the call separately.
    const GS::UniString address =
        Address (corvantaPaths::Issues (hub, project) + "?additionalIncludes=Viewpoints,ClashGroup");
    // The call fills this with the answer's header pairs, which are searched below for the paging
    // data.
    Pairs headers;
    BytesResponse response =
        ClientGetWithHeaders (token, address, IssueListQuery (startRecord, pageSize, query), headers);

    // Points into headers, so it stays valid only while headers is unchanged. The first matching
    // header wins.
    const GS::Pair<GS::UniString, GS::UniString>* paging = nullptr;
    for (const auto& header : headers) {
        if (header.first.IsEqual (kPagingHeader, GS::CaseInsensitive)) {
            paging = &header;
            break;
        }
    }
    // The header check comes before the status check, so an answer without the paging header is
    // reported as missing it, whatever its status code.
    if (paging == nullptr) {
        RecordError ("No x-pagination returned");
        return GS::NoValue;
    }
    // Only 200 counts. Any other code, including other 2xx codes, is recorded together with its
    // body.
    if (response.first != 200) {
        RecordStatus (response.first, response.second);
        return GS::NoValue;
    }
    // The paging header's value is itself JSON and is parsed into XPagination. The body is moved
    // into the parser as an array of issues.
    return IssuePage (Velmora::Json::Converter<corvanta::models::XPagination>::FromString (paging->second),
                      Velmora::Json::Converter<corvanta::models::Issue>::ArrayFromString (std::move (response.second)));
}

GS::Optional<corvanta::models::Issue> CorvantaClient::GetIssue (const GS::UniString& hub, long project, long issue)
{
    // The same token serves the issue request and every viewpoint request that follows.
    const GS::UniString token = Token ();
    BytesResponse response = ClientGet (token, corvantaPaths::Issue (hub, project, issue));
    if (response.first != 200) {
        RecordStatus (response.first, response.second);
        return GS::NoValue;
    }
    corvanta::models::Issue result =
        Velmora::Json::Converter<corvanta::models::Issue>::FromString (std::move (response.second));
    GS::Array<corvanta::models::Viewpoint> viewpoints;
    // The listed viewpoints are replaced by full copies, fetched with one request each. Entries
    // without an id are skipped, and one whose fetch gives no value is dropped without failing the
    // issue, so the result may hold fewer viewpoints than were listed.
    for (const corvanta::models::Viewpoint& listed : result.Viewpoints.Get ()) {
        if (!listed.Id.HasValue ()) {
            continue;
        }
        GS::Optional<corvanta::models::Viewpoint> fetched =
            FetchViewpoint (token, hub, project, issue, listed.Id.Get ());
        if (fetched.HasValue ()) {
            viewpoints.Push (fetched.Get ());
        }
    }
    // Set even when nothing was fetched, so an issue whose viewpoint fetches all failed comes back
    // with an empty list rather than the listed entries.
    result.Viewpoints.Set (viewpoints);
    return result;
}

GS::Optional<corvanta::models::Issue> CorvantaClient::UpdateIssue (const GS::UniString& hub, long project, long issue,
                                                                   const corvanta::models::requests::put::Issue& body)
{
    // The PUT sends the whole request record. On 200 the answer body is read as the updated issue.
    const Response response =
        JsonExchange (Token (), corvantaPaths::Issue (hub, project, issue), JsonVerb::Put, JsonBody (body));
    if (response.first != 200) {
        RecordStatus (response.first, response.second);
        return GS::NoValue;
    }
    return Velmora::Json::Converter<corvanta::models::Issue>::FromString (response.second);
}

GS::Optional<corvanta::models::Issue> CorvantaClient::CreateIssue (
    const GS::UniString& hub, long project, const corvanta::models::requests::put::Issue& body,
    GS::Optional<corvanta::models::requests::put::Viewpoint> viewpoint, char** snapshot)
{
    const GS::UniString token = Token ();
    // Creation expects 201. Any other code, 200 included, is recorded and gives no value, and then
    // no viewpoint is sent.
    const Response response =
        JsonExchange (token, corvantaPaths::Issues (hub, project), JsonVerb::Post, JsonBody (body));
    if (response.first != 201) {
        RecordStatus (response.first, response.second);
        return GS::NoValue;
    }
    corvanta::models::Issue created = Velmora::Json::Converter<corvanta::models::Issue>::FromString (response.second);
    // The viewpoint is posted under the new issue, so it needs the id from the answer. An answer
    // without an id skips the upload silently, and snapshot is passed on to SendViewpoint
    // unchanged.
    if (viewpoint.HasValue () && created.Id.HasValue ()) {
        // The issue exists whatever becomes of its viewpoint, so a failed upload, raised or answered,
        // must not turn the creation into a failure (the caller would create it again).
        try {
            SendViewpoint (token, corvantaPaths::Viewpoints (hub, project, created.Id.Get ()), Id::Post,
                           viewpoint.Get (), snapshot);
        } catch (const GS::GSException& exception) {
            RecordError (GS::UniString ("Viewpoint upload failed: ") + exception.GetMessage ());
        }
    }
    return created;
}

bool CorvantaClient::ArchiveIssue (const GS::UniString& hub, long project, long issue)
{
    // Sends the fixed body with PATCH. The result only says whether the status was 200, and this
    // method itself records nothing on failure.
    return JsonExchange (Token (), corvantaPaths::Issue (hub, project, issue), JsonVerb::Patch, kArchiveBody).first ==
           200;
}

bool CorvantaClient::UpdateIssues (const GS::UniString& hub, long project,
                                   corvanta::models::requests::patch::PatchIssues patch)
{
    // The whole patch is serialised into one body sent to the issue list path. As with
    // ArchiveIssue, only a 200 answer gives true.
    return JsonExchange (Token (), corvantaPaths::Issues (hub, project), JsonVerb::Patch, JsonBody (patch)).first ==
           200;
}

}  // namespace services
}  // namespace velmora
