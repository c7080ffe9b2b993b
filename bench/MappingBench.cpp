// Cost of the record mapping against plain RapidJSON on a realistic issue-list page: 100 issues,
// each with its users, catalogue entries and two viewpoints (camera, clipping planes, components).
// The load's anchors: the page mapped by hand with RapidJSON into the same fields and host texts
// (HandWrittenIssues.hpp), and the bare DOM parse.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "HandWrittenIssues.hpp"
#include "json/Json.hpp"
#include "models/ServiceModels.hpp"

namespace {

// glibc gives the top of its heap back to the system whenever enough of it is free, and maps large
// blocks afresh each time. Whether an iteration crosses those thresholds depends on where earlier
// blocks happen to lie, not on the code measured, and each crossing costs thousands of page faults
// (on this machine more than the whole of the work). Fixed thresholds keep freed memory in the
// process so the figures compare the work done; CORVANTA_BENCH_DEFAULT_MALLOC=1 measures with
// glibc's own policy instead.
const bool fixedMallocThresholds = [] {
    if (std::getenv ("CORVANTA_BENCH_DEFAULT_MALLOC") != nullptr)
        return false;
    mallopt (M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt (M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    return true;
}();

// Which heap policy a figure was measured under; run the default policy in a process of its own,
// one benchmark per process, or the heap left by earlier benchmarks decides the figure.
void LabelHeapPolicy (benchmark::State& state)
{
    state.SetLabel (fixedMallocThresholds ? "pinned heap thresholds" : "glibc default heap policy");
}

// Heap blocks made through operator new: the records' texts, lists and nested values. (The JSON
// library's pool takes its few large chunks from malloc directly and is not counted.)
std::atomic<std::uint64_t> heapBlocks {0};

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void String (Writer& w, const char* key, const std::string& value)
{
    w.Key (key);
    w.String (value.c_str (), static_cast<rapidjson::SizeType> (value.size ()));
}

void Int (Writer& w, const char* key, long value)
{
    w.Key (key);
    w.Int64 (value);
}

void Double (Writer& w, const char* key, double value)
{
    w.Key (key);
    w.Double (value);
}

void User (Writer& w, const char* key, int id)
{
    w.Key (key);
    w.StartObject ();
    Int (w, "Id", id);
    String (w, "UserName", "user" + std::to_string (id));
    String (w, "Email", "user" + std::to_string (id) + "@example.com");
    String (w, "FirstName", "Zoë");
    String (w, "LastName", "Lindqvist-" + std::to_string (id));
    String (w, "AvatarUrl", "https://cdn.example.com/avatars/" + std::to_string (id) + ".png");
    w.EndObject ();
}

void ColorItem (Writer& w, const char* key, long id, const char* name, bool withOrder = false)
{
    if (key != nullptr)
        w.Key (key);
    w.StartObject ();
    Int (w, "Id", id);
    String (w, "Name", name);
    if (withOrder)
        Int (w, "Order", id % 5);
    String (w, "Color", "#3a7bd5");
    w.EndObject ();
}

void IdName (Writer& w, long id, const char* name)
{
    w.StartObject ();
    Int (w, "Id", id);
    String (w, "Name", name);
    w.EndObject ();
}

void Team (Writer& w, long id)
{
    w.StartObject ();
    w.Key ("Team");
    IdName (w, id, "Site team");
    w.EndObject ();
}

void Xyz (Writer& w, const char* key, double x, double y, double z)
{
    w.Key (key);
    w.StartObject ();
    Double (w, "X", x);
    Double (w, "Y", y);
    Double (w, "Z", z);
    w.EndObject ();
}

void Component (Writer& w, int n)
{
    w.StartObject ();
    String (w, "IfcGuid", "3cUkl32yn9qRSPvBJV" + std::to_string (1000 + n));
    String (w, "OriginatingSystem", "Corvanta Connector");
    String (w, "AuthoringToolId", "{8A1C44D2-6E0B-4F6A-9C1D-" + std::to_string (100000000000 + n) + "}");
    w.EndObject ();
}

void Planes (Writer& w)
{
    w.Key ("ClippingPlanes");
    w.StartArray ();
    for (int i = 0; i < 2; ++i) {
        w.StartObject ();
        Xyz (w, "Location", 12.5 * i, 3.25, 7.0);
        Xyz (w, "Direction", 0.0, i == 0 ? 1.0 : -1.0, 0.0);
        w.EndObject ();
    }
    w.EndArray ();
}

void Viewpoint (Writer& w, long issueId, long id)
{
    w.StartObject ();
    Int (w, "Id", id);
    Int (w, "IssueId", issueId);
    String (w, "ViewType", "ThreeD");
    w.Key ("Image");
    w.StartObject ();
    String (w, "ThumbnailUrl", "https://files.example.com/thumbs/" + std::to_string (id) + ".png?sig=abcdef0123456789");
    String (w, "ThumbnailUrlExpiration", "2024-03-05T15:07:09Z");
    String (w, "Id", "img-" + std::to_string (id));
    String (w, "Name", "snapshot.png");
    Int (w, "Size", 184320);
    String (w, "Date", "2024-03-05T14:07:09Z");
    String (w, "Url", "https://files.example.com/full/" + std::to_string (id) + ".png?sig=abcdef0123456789");
    String (w, "UrlExpiration", "2024-03-05T15:07:09Z");
    w.EndObject ();
    w.Key ("PerspectiveCamera");
    w.StartObject ();
    Xyz (w, "CameraPosition", 10.5, -4.25, 1.7);
    Xyz (w, "CameraDirection", 0.70710678, 0.70710678, 0.0);
    Xyz (w, "CameraUpVector", 0.0, 0.0, 1.0);
    Double (w, "FieldOfView", 1.0471975511965976);
    w.EndObject ();
    w.Key ("Pinpoint");
    w.StartObject ();
    String (w, "Name", "Pinpoint");
    Xyz (w, "Position", 11.0, -3.5, 2.25);
    w.Key ("Element1");
    Component (w, static_cast<int> (id));
    w.EndObject ();
    String (w, "Source", "Archicad");
    String (w, "ViewName", "Generic Perspective");
    String (w, "ModelName", "Tower A");
    w.Key ("Comments");
    w.StartArray ();
    w.StartObject ();
    Int (w, "Id", id * 10);
    User (w, "Author", 3);
    String (w, "CreationDate", "2024-03-05T14:09:00Z");
    String (w, "Comment", "Duct runs through the beam here; please check the opening.");
    String (w, "UniqueId", "c-" + std::to_string (id));
    w.EndObject ();
    w.EndArray ();
    String (w, "ViewUniqueId", "view-" + std::to_string (id));
    w.Key ("WasCreatedFromSheetInstance");
    w.Bool (false);
    w.Key ("ViewStateSummary");
    w.StartObject ();
    String (w, "ClipMode", "ClippingPlanes");
    Planes (w);
    w.Key ("HasHiddenElements");
    w.Bool (true);
    w.Key ("HasSelectedElements");
    w.Bool (true);
    w.EndObject ();
    w.Key ("ViewState");
    w.StartObject ();
    for (const char* list : {"HiddenElements", "SelectedElements"}) {
        w.Key (list);
        w.StartArray ();
        for (int c = 0; c < 5; ++c)
            Component (w, static_cast<int> (id) * 10 + c);
        w.EndArray ();
    }
    String (w, "ClipMode", "ClippingPlanes");
    Planes (w);
    w.EndObject ();
    w.EndObject ();
}

void Issue (Writer& w, long id)
{
    w.StartObject ();
    Int (w, "Id", id);
    Int (w, "ProjectId", 42);
    String (w, "Title", "Clash between duct and beam on level " + std::to_string (id % 12) + " – façade side");
    Int (w, "Number", id - 1000);
    String (w, "Description",
            "The supply duct crosses the steel beam at grid C/4. Coordinate a new opening with the structural "
            "engineer or reroute the duct below the beam; see the attached viewpoints.");
    String (w, "Group", "MEP coordination");
    User (w, "Author", 1);
    User (w, "AssignedTo", 2);
    User (w, "LastModificationAuthor", 1);
    String (w, "LastModificationDate", "2024-03-06T08:15:00Z");
    String (w, "DueDate", "2024-04-01T00:00:00Z");
    String (w, "CreationDate", "2024-03-05T14:07:09Z");
    String (w, "ClosingDate", "2024-05-01T12:30:00.123Z");
    Int (w, "DefaultViewpointId", id * 10);
    w.Key ("Disciplines");
    w.StartArray ();
    IdName (w, 3, "Mechanical");
    IdName (w, 4, "Structure");
    w.EndArray ();
    ColorItem (w, "ProjectPhase", 5, "Design development");
    ColorItem (w, "ProjectZone", 6, "Tower north");
    ColorItem (w, "Priority", 7, "High", true);
    w.Key ("Status");
    w.StartObject ();
    Int (w, "Id", 8);
    String (w, "Name", "Open");
    String (w, "Color", "#ff0000");
    w.Key ("TeamsAllowedForStatus");
    w.StartArray ();
    IdName (w, 9, "Site team");
    IdName (w, 10, "Design team");
    w.EndArray ();
    w.EndObject ();
    ColorItem (w, "Type", 11, "Clash");
    w.Key ("Confidentiality");
    w.StartObject ();
    w.Key ("Teams");
    w.StartArray ();
    Team (w, 9);
    Team (w, 10);
    w.EndArray ();
    w.EndObject ();
    w.Key ("NotifyList");
    w.StartObject ();
    w.Key ("TeamsToNotify");
    w.StartArray ();
    Team (w, 9);
    Team (w, 10);
    w.EndArray ();
    w.Key ("UsersToNotify");
    w.StartArray ();
    for (int u = 1; u <= 3; ++u) {
        w.StartObject ();
        Int (w, "Id", u);
        String (w, "UserName", "user" + std::to_string (u));
        String (w, "Email", "user" + std::to_string (u) + "@example.com");
        w.EndObject ();
    }
    w.EndArray ();
    w.EndObject ();
    w.Key ("CustomAttributes");
    w.StartArray ();
    w.StartObject ();
    Int (w, "Id", 12);
    String (w, "Name", "Cost impact");
    w.Key ("IsMandatory");
    w.Bool (true);
    w.Key ("PredefinedValues");
    w.StartArray ();
    ColorItem (w, nullptr, 13, "Low");
    w.EndArray ();
    w.EndObject ();
    w.StartObject ();
    Int (w, "Id", 14);
    String (w, "Name", "Reference");
    w.Key ("IsMandatory");
    w.Bool (false);
    String (w, "TextValue", "RFI-" + std::to_string (id));
    w.EndObject ();
    w.EndArray ();
    String (w, "CreationSource", "Archicad");
    w.Key ("Viewpoints");
    w.StartArray ();
    Viewpoint (w, id, id * 10);
    Viewpoint (w, id, id * 10 + 1);
    w.EndArray ();
    w.EndObject ();
}

const std::string& PageUtf8 ()
{
    static const std::string text = [] {
        rapidjson::StringBuffer buffer;
        Writer w (buffer);
        w.StartArray ();
        for (long id = 1001; id <= 1100; ++id)
            Issue (w, id);
        w.EndArray ();
        return std::string (buffer.GetString (), buffer.GetSize ());
    }();
    return text;
}

const GS::UniString& PageText ()
{
    static const GS::UniString text (PageUtf8 ());
    return text;
}

// With --benchmark_repetitions, the fastest repetition is the figure least disturbed by other load
// on the machine.
double Fastest (const std::vector<double>& runs)
{
    return *std::min_element (runs.begin (), runs.end ());
}

using IssueConverter = Velmora::Json::Converter<corvanta::models::Issue>;

// Each measured operation is a function of its own, kept out of line, so that a profiler sees one
// call per iteration and nothing of the set-up:
//   valgrind --tool=callgrind --toggle-collect='*MapLoad*' corvanta_bench --benchmark_filter=Load_Mapping
#define BENCH_OUT_OF_LINE __attribute__ ((noinline))

// The service client hands its body over, to be decoded in place; here the handed-over copy is
// made within the measured call, a cost the client does not have.
BENCH_OUT_OF_LINE GS::Array<corvanta::models::Issue> MapLoad (const std::string& bytes)
{
    return IssueConverter::ArrayFromString (std::string (bytes));
}

BENCH_OUT_OF_LINE GS::Array<corvanta::models::Issue> MapLoadHostText (const GS::UniString& text)
{
    return IssueConverter::ArrayFromString (text);
}

// The same handed-over copy, mapped by hand.
BENCH_OUT_OF_LINE GS::Array<handwritten::Issue> HandLoad (const std::string& bytes)
{
    return handwritten::LoadIssues (std::string (bytes));
}

BENCH_OUT_OF_LINE void RawLoad (const std::string& bytes, rapidjson::Document& document)
{
    document.Parse (bytes.c_str ());
}

BENCH_OUT_OF_LINE GS::UniString MapStore (const GS::Array<corvanta::models::Issue>& issues)
{
    return IssueConverter::ToString (issues);
}

BENCH_OUT_OF_LINE void RawStore (const rapidjson::Document& document, rapidjson::StringBuffer& buffer)
{
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    document.Accept (writer);
}

void ReportBytes (benchmark::State& state)
{
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations ()) * static_cast<int64_t> (PageUtf8 ().size ()));
}

// The page read into 100 issue records from its UTF-8 bytes, as the service client hands it over.
void BM_Load_Mapping (benchmark::State& state)
{
    const std::string& bytes = PageUtf8 ();
    const std::uint64_t blocksBefore = heapBlocks.load ();
    for (auto _ : state) {
        GS::Array<corvanta::models::Issue> issues = MapLoad (bytes);
        benchmark::DoNotOptimize (issues);
        if (issues.GetSize () != 100)
            state.SkipWithError ("page did not read as 100 issues");
    }
    ReportBytes (state);
    LabelHeapPolicy (state);
    state.counters["blocks/page"] =
        static_cast<double> (heapBlocks.load () - blocksBefore) / static_cast<double> (state.iterations ());
}
BENCHMARK (BM_Load_Mapping)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", Fastest);

// Whether the hand-written mapping read what the records read, down to the deepest lists: the
// anchor must do the same work.
bool ReadAlike (const GS::Array<corvanta::models::Issue>& records, const GS::Array<handwritten::Issue>& hand)
{
    if (records.GetSize () != hand.GetSize ())
        return false;
    for (GS::UIndex i = 0; i < records.GetSize (); ++i) {
        const corvanta::models::Issue& r = records[i];
        const handwritten::Issue& h = hand[i];
        const auto& viewpoints = r.Viewpoints.Get ();
        if (r.Title.Get () != h.title || r.Description.Get () != h.description ||
            r.AssignedTo.GetConstRef ().LastName.Get () != h.assignedTo->lastName ||
            r.ClosingDate.Get () != h.closingDate || r.Priority.GetConstRef ().Order.Get () != h.priority->order ||
            r.Status.GetConstRef ().TeamsAllowedForStatus.Get ()[1].Name.Get () !=
                h.status->teamsAllowedForStatus[1].name ||
            r.NotifyList.GetConstRef ().UsersToNotify.Get ()[2].Email.Get () != h.usersToNotify[2].email ||
            r.CustomAttributes.Get ()[1].TextValue.Get () != h.customAttributes[1].textValue ||
            viewpoints.GetSize () != h.viewpoints.GetSize ())
            return false;
        for (GS::UIndex v = 0; v < viewpoints.GetSize (); ++v) {
            const corvanta::models::Viewpoint& rv = viewpoints[v];
            const handwritten::Viewpoint& hv = h.viewpoints[v];
            if (rv.Image.GetConstRef ().Url.Get () != hv.image->url ||
                rv.Image.GetConstRef ().UrlExpiration.Get () != hv.image->urlExpiration ||
                rv.PerspectiveCamera.GetConstRef ().FieldOfView.Get () != hv.perspectiveCamera->fieldOfView ||
                rv.Pinpoint.GetConstRef ().Element1.GetConstRef ().AuthoringToolId.Get () !=
                    hv.pinpoint->element1->authoringToolId ||
                rv.Comments.Get ()[0].Author.GetConstRef ().Email.Get () != hv.comments[0].author.email ||
                rv.ViewState.GetConstRef ().SelectedElements.Get ()[4].IfcGuid.Get () !=
                    hv.viewState->selectedElements[4].ifcGuid ||
                rv.ViewStateSummary.GetConstRef ().ClippingPlanes.Get ()[1].Direction.GetConstRef ().Y.Get () !=
                    hv.viewStateSummary->clippingPlanes[1].direction.y)
                return false;
        }
    }
    return true;
}

// The anchor of BM_Load_Mapping: the same handed-over bytes mapped by hand into the same fields
// and host texts.
void BM_Load_HandWritten (benchmark::State& state)
{
    const std::string& bytes = PageUtf8 ();
    if (!ReadAlike (IssueConverter::ArrayFromString (bytes), handwritten::LoadIssues (bytes))) {
        state.SkipWithError ("the hand-written mapping did not read what the records read");
        return;
    }
    const std::uint64_t blocksBefore = heapBlocks.load ();
    for (auto _ : state) {
        GS::Array<handwritten::Issue> issues = HandLoad (bytes);
        benchmark::DoNotOptimize (issues);
    }
    ReportBytes (state);
    LabelHeapPolicy (state);
    state.counters["blocks/page"] =
        static_cast<double> (heapBlocks.load () - blocksBefore) / static_cast<double> (state.iterations ());
}
BENCHMARK (BM_Load_HandWritten)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", Fastest);

// The same page read from host text (a caller that holds the page as host text).
void BM_Load_MappingFromHostText (benchmark::State& state)
{
    const GS::UniString& text = PageText ();
    for (auto _ : state) {
        GS::Array<corvanta::models::Issue> issues = MapLoadHostText (text);
        benchmark::DoNotOptimize (issues);
        if (issues.GetSize () != 100)
            state.SkipWithError ("page did not read as 100 issues");
    }
    ReportBytes (state);
}
BENCHMARK (BM_Load_MappingFromHostText)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", Fastest);

// The same bytes parsed into a RapidJSON DOM and nothing more.
void BM_Load_RawDom (benchmark::State& state)
{
    const std::string& bytes = PageUtf8 ();
    for (auto _ : state) {
        rapidjson::Document document;
        RawLoad (bytes, document);
        benchmark::DoNotOptimize (document);
    }
    ReportBytes (state);
    LabelHeapPolicy (state);
}
BENCHMARK (BM_Load_RawDom)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", Fastest);

// The share of the load that is the host text's conversion to UTF-8.
void BM_Load_HostTextToUtf8 (benchmark::State& state)
{
    const GS::UniString& text = PageText ();
    for (auto _ : state) {
        std::string bytes = text.ToUtf8 ();
        benchmark::DoNotOptimize (bytes);
    }
    ReportBytes (state);
}
BENCHMARK (BM_Load_HostTextToUtf8)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", Fastest);

// The 100 issue records written as the page's JSON text.
void BM_Store_Mapping (benchmark::State& state)
{
    const GS::Array<corvanta::models::Issue> issues = IssueConverter::ArrayFromString (PageText ());
    for (auto _ : state) {
        GS::UniString text = MapStore (issues);
        benchmark::DoNotOptimize (text);
    }
    ReportBytes (state);
    LabelHeapPolicy (state);
}
BENCHMARK (BM_Store_Mapping)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", Fastest);

// The parsed DOM of the same page written by RapidJSON's compact writer.
void BM_Store_RawWrite (benchmark::State& state)
{
    rapidjson::Document document;
    document.Parse (PageUtf8 ().c_str ());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        RawStore (document, buffer);
        benchmark::DoNotOptimize (buffer.GetString ());
    }
    ReportBytes (state);
    LabelHeapPolicy (state);
}
BENCHMARK (BM_Store_RawWrite)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", Fastest);

// The share of the store that is the written UTF-8 text's conversion to host text.
void BM_Store_Utf8ToHostText (benchmark::State& state)
{
    const std::string& bytes = PageUtf8 ();
    for (auto _ : state) {
        GS::UniString text (bytes.c_str (), static_cast<GS::USize> (bytes.size ()), CC_UTF8);
        benchmark::DoNotOptimize (text);
    }
    ReportBytes (state);
}
BENCHMARK (BM_Store_Utf8ToHostText)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", Fastest);

// A list of records copied and destroyed, 100 and 1,000 of them: the time and the heap blocks per
// record stay the same (linear), and no block is a key (the keys are literals used in place).
void BM_CopyDestroy_Records (benchmark::State& state)
{
    const GS::Array<corvanta::models::Issue> page = IssueConverter::ArrayFromString (PageText ());
    GS::Array<corvanta::models::Issue> issues;
    while (issues.GetSize () < static_cast<GS::USize> (state.range (0)))
        issues.Push (page[issues.GetSize () % page.GetSize ()]);
    const std::uint64_t blocksBefore = heapBlocks.load ();
    for (auto _ : state) {
        GS::Array<corvanta::models::Issue> copy (issues);
        benchmark::DoNotOptimize (copy);
    }
    const double records = static_cast<double> (state.iterations ()) * static_cast<double> (state.range (0));
    state.SetItemsProcessed (static_cast<int64_t> (records));
    state.counters["blocks/record"] = static_cast<double> (heapBlocks.load () - blocksBefore) / records;
}
BENCHMARK (BM_CopyDestroy_Records)
    ->Arg (100)
    ->Arg (1000)
    ->Unit (benchmark::kMicrosecond)
    ->ComputeStatistics ("min", Fastest);

}  // namespace

// The replacements below pair malloc with free on purpose; the compiler, which knows operator new
// as the built-in one, would take the pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new (std::size_t size)
{
    heapBlocks.fetch_add (1, std::memory_order_relaxed);
    if (void* block = std::malloc (size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc ();
}

void operator delete (void* block) noexcept
{
    std::free (block);
}

void operator delete (void* block, std::size_t) noexcept
{
    std::free (block);
}

#pragma GCC diagnostic pop
