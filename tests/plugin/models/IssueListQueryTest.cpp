// The issue-list query as the palette sends it, the result page it gets back, and the in-place
// change of one issue from the list.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PagePayloadText.hpp"
#include "models/PageModels.hpp"
#include "models/ServiceModels.hpp"

namespace velmora::tests {
namespace {

using velmora::webRequestModels::GetIssues;
using velmora::webRequestModels::GetProject;
using velmora::webRequestModels::QuickUpdateIssue;
using velmora::webRequestModels::ResponseIssues;

// ---- The query: what is read from the page's text, and which page it asks for. ----

struct QueryCase {
    // Row label. CaseName turns it into the generated test's name, so it must be unique in its
    // table and made only of letters, digits and underscores.
    const char* name;
    std::string query;
    std::string readBack;  // the query written again, absent values left out
    long page;             // the page asked of the service
};

// Lets googletest print a failing parameter by its row name rather than as raw bytes.
std::ostream& operator<< (std::ostream& out, const QueryCase& c)
{
    return out << c.name;
}

// Holds every query member once, already in the order the query writes them. A row uses it as both
// input and expected text, so any dropped, reordered or reformatted member fails. Its Page of 2 is
// also the page asked for.
const std::string allQueryFields =
    R"({"Hub":"hub-1","ProjectId":77,"Sort":"-CreationDate","Page":2,"AssignedToUserId":5,"PriorityId":6,)"
    R"("StatusId":7,"Filters_Term":"leak","Filters_Description":"roof","Filters_AssignedToUserIds":[1,2],)"
    R"("Filters_AuthorUserIds":[3],"Filters_IssueGroups":["Site","Design"],"Filters_PriorityIds":[4],)"
    R"("Filters_ProjectPhaseIds":[5],"Filters_ConfidentialityIds":[6],"Filters_ProjectZoneIds":[7],)"
    R"("Filters_StatusIds":[8,9],"Filters_DisciplineIds":[10],"Filters_TypeIds":[11],)"
    R"("Filters_CreationDateStart":"2024-01-01T00:00:00Z","Filters_CreationDateEnd":"2024-01-31T23:59:59Z",)"
    R"("Filters_DueDateStart":"2024-05-01T00:00:00Z","Filters_DueDateEnd":"2024-06-30T12:00:00Z",)"
    R"("Filters_CustomAttributes":[12,13]})";

// RequestedPage gives 1 for a missing, zero or negative Page, yet a stored 0 or -2 is still
// written back, so the clamp applies only when asking for a page. A truncated object, a Page given
// as text, lower-case keys and a date without a time all read as absent. A list keeps its rightly
// typed elements, so [1,"x",2] becomes [1,2]. A date-time without a zone is written with a
// trailing Z.
const QueryCase queryCases[] = {
    {"EmptyObjectSetsNoFilter", "{}", "{}", 1},
    {"MalformedTextGivesEmptyQuery", R"({"Page":3,)", "{}", 1},
    {"EveryFieldInDeclarationOrder", allQueryFields, allQueryFields, 2},
    {"MembersInAnyOrderAreWrittenInDeclarationOrder", R"({"Filters_TypeIds":[2],"Page":4,"Sort":"Title","Hub":"h"})",
     R"({"Hub":"h","Sort":"Title","Page":4,"Filters_TypeIds":[2]})", 4},
    {"MissingPageAsksForTheFirst", R"({"Sort":"Title","Filters_StatusIds":[1]})",
     R"({"Sort":"Title","Filters_StatusIds":[1]})", 1},
    {"PageZeroAsksForTheFirst", R"({"Page":0})", R"({"Page":0})", 1},
    {"NegativePageAsksForTheFirst", R"({"Page":-2})", R"({"Page":-2})", 1},
    {"PageAsTextIsNotRead", R"({"Page":"3"})", "{}", 1},
    {"SingleValueKeysMatchTheirExactCase", R"({"page":3,"sort":"Title","statusId":4})", "{}", 1},
    {"MistypedListElementsAreSkipped", R"({"Filters_IssueGroups":["a",5,"b"],"Filters_StatusIds":[1,"x",2]})",
     R"({"Filters_IssueGroups":["a","b"],"Filters_StatusIds":[1,2]})", 1},
    {"DateAloneIsNotRead", R"({"Filters_DueDateStart":"2024-05-01"})", "{}", 1},
    {"DateWithTimeIsRead", R"({"Filters_DueDateStart":"2024-05-01T00:00:00Z"})",
     R"({"Filters_DueDateStart":"2024-05-01T00:00:00Z"})", 1},
    {"DateWithoutZoneIsWrittenWithZ", R"({"Filters_CreationDateEnd":"2024-03-05T14:07:09"})",
     R"({"Filters_CreationDateEnd":"2024-03-05T14:07:09Z"})", 1},
};

class IssueListQueryRead : public testing::TestWithParam<QueryCase> {};

TEST_P (IssueListQueryRead, ReadsFieldsAndPage)
{
    // A query whose text fails to read is still returned, with every member absent.
    const GetIssues query = FromText<GetIssues> (GetParam ().query);
    // ToText leaves absent members out, which is why readBack omits whatever was not read.
    EXPECT_EQ (ToText (query), GetParam ().readBack);
    EXPECT_EQ (query.RequestedPage (), GetParam ().page);
}

INSTANTIATE_TEST_SUITE_P (Cases, IssueListQueryRead, testing::ValuesIn (queryCases), CaseName<QueryCase>);

// ---- The result page: the service's answer and paging header, as the palette receives them. ----

struct ResultPageCase {
    const char* name;
    std::string query;       // the palette's query
    std::string issues;      // the service's issue list
    std::string pagination;  // the service's "x-pagination" header
    // Passed straight through and written back as RequestedPageSize; neither the query nor the
    // header supplies it.
    long pageSize;
    std::string expected;
};

std::ostream& operator<< (std::ostream& out, const ResultPageCase& c)
{
    return out << c.name;
}

// CurrentPage is the query's RequestedPage, and a query without Page gives 1. TotalPageCount is
// the header's TotalPages. ReturnedIssues is the header's TotalCount, not the length of the list,
// so 27 is written for two issues. TotalProjectIssues and NextLink are not carried over. A header
// without totals leaves both numbers out, an empty list leaves Issues out, and Hub or ProjectId in
// the query change nothing.
const ResultPageCase resultPageCases[] = {
    {"NoIssuesLeavesIssuesOut", R"({"Page":1})", "[]", R"({"TotalCount":0,"TotalPages":0})", 25,
     R"({"CurrentPage":1,"TotalPageCount":0,"RequestedPageSize":25,"ReturnedIssues":0})"},
    {"IssuesInAnswerOrderThenFourNumbers", R"({"Page":2,"Sort":"-Number"})",
     R"([{"Id":9,"Title":"B","Status":{"Id":1,"Name":"Open"}},{"Id":3,"Title":"A"}])",
     R"({"TotalCount":27,"TotalProjectIssues":40,"TotalPages":2,"NextLink":null})", 25,
     R"({"Issues":[{"Id":9,"Title":"B","Status":{"Id":1,"Name":"Open"}},{"Id":3,"Title":"A"}],)"
     R"("CurrentPage":2,"TotalPageCount":2,"RequestedPageSize":25,"ReturnedIssues":27})"},
    {"QueryWithoutPageShowsTheFirst", R"({"Filters_Term":"x"})", R"([{"Id":1}])", R"({"TotalCount":1,"TotalPages":1})",
     10, R"({"Issues":[{"Id":1}],"CurrentPage":1,"TotalPageCount":1,"RequestedPageSize":10,"ReturnedIssues":1})"},
    {"HeaderWithoutTotalsLeavesThemOut", R"({"Page":1})", R"([{"Id":1}])", "{}", 25,
     R"({"Issues":[{"Id":1}],"CurrentPage":1,"RequestedPageSize":25})"},
    {"AnotherProjectInTheQueryChangesNothing", R"({"Hub":"other","ProjectId":999,"Page":1})", R"([{"Id":4}])",
     R"({"TotalCount":1,"TotalPages":1})", 25,
     R"({"Issues":[{"Id":4}],"CurrentPage":1,"TotalPageCount":1,"RequestedPageSize":25,"ReturnedIssues":1})"},
};

class IssueListResultPage : public testing::TestWithParam<ResultPageCase> {};

TEST_P (IssueListResultPage, IsWrittenAsThePaletteExpects)
{
    const ResultPageCase& c = GetParam ();
    const GetIssues query = FromText<GetIssues> (c.query);
    // The service's list is read as an array of issues in answer order, and the page keeps that
    // order.
    const GS::Array<corvanta::models::Issue> issues =
        Velmora::Json::Converter<corvanta::models::Issue>::ArrayFromString (GS::UniString (c.issues));
    // The x-pagination header text is read like a body; an empty object gives a header with no
    // totals.
    const auto paging = FromText<corvanta::models::XPagination> (c.pagination);

    // The current page comes from the query, never from the header, so the header's links cannot
    // move it.
    const ResponseIssues page = ResponseIssues::FromServicePage (issues, paging, query.RequestedPage (), c.pageSize);
    EXPECT_EQ (ToText (page), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, IssueListResultPage, testing::ValuesIn (resultPageCases), CaseName<ResultPageCase>);

// ---- The other two arguments of the palette. ----

struct SmallArgumentCase {
    const char* name;
    std::string issue;     // the issue as the service gives it (quick updates only)
    std::string argument;  // the page's argument
    std::string expected;  // GetProject read back, or the update body sent for the issue
};

std::ostream& operator<< (std::ostream& out, const SmallArgumentCase& c)
{
    return out << c.name;
}

// An issue as the service returns it: each member a quick update can replace is a nested object
// carrying an Id.
const std::string fullIssue =
    R"({"Id":5,"Title":"T","AssignedTo":{"Id":7},"Priority":{"Id":2},"Status":{"Id":3},"Type":{"Id":4}})";

// Title is copied, and the Ids of AssignedTo, Priority, Status and Type are flattened into
// AssignedToUserId, PriorityId, StatusId and TypeId; the issue's own Id is left out. An argument
// field given as a number replaces its counterpart, with the argument's AssignedTo landing in
// AssignedToUserId. A field the issue lacks is added, and one given as text or null leaves the
// issue's value in place.
const SmallArgumentCase quickUpdateCases[] = {
    {"OnlyIssueIdSendsTheIssueBackUnchanged", fullIssue, R"({"IssueId":5})",
     R"({"Title":"T","AssignedToUserId":7,"PriorityId":2,"StatusId":3,"TypeId":4})"},
    {"EveryFieldReplacesItsCounterpart", fullIssue,
     R"({"IssueId":5,"StatusId":30,"TypeId":40,"PriorityId":20,"AssignedTo":70})",
     R"({"Title":"T","AssignedToUserId":70,"PriorityId":20,"StatusId":30,"TypeId":40})"},
    {"StatusOnlyKeepsTheRest", fullIssue, R"({"IssueId":5,"StatusId":30})",
     R"({"Title":"T","AssignedToUserId":7,"PriorityId":2,"StatusId":30,"TypeId":4})"},
    {"FieldTheIssueLacksIsAdded", R"({"Id":5,"Title":"T"})", R"({"IssueId":5,"AssignedTo":8})",
     R"({"Title":"T","AssignedToUserId":8})"},
    {"MistypedFieldKeepsTheIssueValue", fullIssue, R"({"IssueId":5,"AssignedTo":"70","StatusId":null})",
     R"({"Title":"T","AssignedToUserId":7,"PriorityId":2,"StatusId":3,"TypeId":4})"},
};

class QuickUpdate : public testing::TestWithParam<SmallArgumentCase> {};

TEST_P (QuickUpdate, ReplacesOnlyPresentFields)
{
    const auto issue = FromText<corvanta::models::Issue> (GetParam ().issue);
    // The body starts as the issue's current values, so any field the argument omits is sent back
    // unchanged; it must be built before ApplyTo runs.
    corvanta::models::requests::put::Issue body (issue);
    // ApplyTo changes the body in place and overwrites only the fields the argument carries with
    // the right type.
    FromText<QuickUpdateIssue> (GetParam ().argument).ApplyTo (body);
    EXPECT_EQ (ToText (body), GetParam ().expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, QuickUpdate, testing::ValuesIn (quickUpdateCases), CaseName<SmallArgumentCase>);

// The issue column is unused and left empty. Hub and ProjectId come back with Hub first whatever
// the input order. A member of the wrong type stays absent, and an array instead of an object
// reads as nothing.
const SmallArgumentCase projectCases[] = {
    {"HubAndProject", "", R"({"ProjectId":12,"Hub":"hub-1"})", R"({"Hub":"hub-1","ProjectId":12})"},
    {"MistypedMembersStayAbsent", "", R"({"Hub":3,"ProjectId":"12"})", "{}"},
    {"NotAnObject", "", R"(["hub-1",12])", "{}"},
};

class ProjectArgument : public testing::TestWithParam<SmallArgumentCase> {};

TEST_P (ProjectArgument, ReadsHubAndProject)
{
    // RoundTrip reads the argument and writes it again with absent members left out.
    EXPECT_EQ (RoundTrip<GetProject> (GetParam ().argument), GetParam ().expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, ProjectArgument, testing::ValuesIn (projectCases), CaseName<SmallArgumentCase>);

}  // namespace
}  // namespace velmora::tests
