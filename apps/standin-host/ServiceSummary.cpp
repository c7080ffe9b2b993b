/*
 * Walks the add-on's service through its page's ACAPI in a fixed order: list the hubs, list one
 * hub's projects, make one project active, then print page one of its issues. Each step's argument
 * comes from the previous answer, so the calls must run in this order. A failed call, an
 * unparsable answer or an empty list stops the walk with a message on errors. options.hub and
 * options.project pick an entry by Id; when one is absent, the first entry is taken.
 */
#include "ServiceSummary.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <iomanip>
#include <optional>
#include <string>

#include "PageCalls.hpp"
#include "StandIn/PrintableLine.hpp"

namespace standin {

namespace {

constexpr std::chrono::seconds kAnswerBound {60};

// The answer of ACAPI.<function>; a text answer is read as the JSON text it carries, as the
// page reads it.
bool Answer (const Options& options, const std::string& function, const std::optional<std::string>& argument,
             rapidjson::Document& answer, std::ostream& errors)
{
    std::string json;
    std::string error;
    // The engine option picks the browser or the scripted path; each call may wait up to 60 s.
    if (!CallScriptObject (options.engine, function, argument, kAnswerBound, json, error)) {
        errors << error << "\n";
        return false;
    }
    answer.Parse (json.c_str ());
    // A text answer is parsed a second time as the JSON it carries: the answer "\"[1,2]\"" becomes
    // the array [1,2], and a text that is not JSON ends in the parse error below.
    if (!answer.HasParseError () && answer.IsString ()) {
        const std::string inner (answer.GetString (), answer.GetStringLength ());
        answer.Parse (inner.c_str ());
    }
    if (answer.HasParseError ()) {
        errors << "ACAPI." << function << " answered no JSON: " << StandIn::PrintableLine (json) << "\n";
        return false;
    }
    return true;
}

// Strings are given as they are and other values as their JSON: a member 42 gives "42"; a missing
// member, a null one or a non-object gives absent.
std::string Text (const rapidjson::Value& object, const char* name, const char* absent = "-")
{
    if (!object.IsObject ())
        return absent;
    const auto member = object.FindMember (name);
    if (member == object.MemberEnd () || member->value.IsNull ())
        return absent;
    if (member->value.IsString ())
        return std::string (member->value.GetString (), member->value.GetStringLength ());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    member->value.Accept (writer);
    return buffer.GetString ();
}

// A member as the host prints it: the service's text, its control characters escaped.
std::string Shown (const rapidjson::Value& object, const char* name, const char* absent = "-")
{
    return StandIn::PrintableLine (Text (object, name, absent));
}

// Reads the Name of a nested member: Status {"Name":"Open"} gives "Open", and a missing Status
// gives "-".
std::string Name (const rapidjson::Value& object, const char* name)
{
    const auto member = object.IsObject () ? object.FindMember (name) : object.MemberEnd ();
    return member != object.MemberEnd () ? Shown (member->value, "Name") : std::string ("-");
}

// Writes the text as a JSON string literal with quotes and escapes, so a hub id holding a quote
// still yields valid JSON in the setActiveProject argument.
std::string Quoted (const std::string& text)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    writer.String (text.c_str (), static_cast<rapidjson::SizeType> (text.size ()));
    return buffer.GetString ();
}

}  // namespace

bool PrintServiceSummary (const Options& options, std::ostream& out, std::ostream& errors)
{
    rapidjson::Document hubs;
    if (!Answer (options, "getHubs", std::nullopt, hubs, errors))
        return false;
    if (!hubs.IsArray () || hubs.Empty ()) {
        errors << "No hubs.\n";
        return false;
    }
    out << "Hubs (" << hubs.Size () << "):\n";
    const rapidjson::Value* chosenHub = nullptr;
    for (const rapidjson::Value& hub : hubs.GetArray ()) {
        out << "  " << Shown (hub, "Name") << "  [" << Shown (hub, "Id") << "]\n";
        // Only the first matching hub is kept, but the loop goes on so that every hub is listed.
        if (chosenHub == nullptr && (!options.hub || Text (hub, "Id") == *options.hub))
            chosenHub = &hub;
    }
    if (chosenHub == nullptr) {
        // The list was not empty, so no choice means options.hub was given and matched nothing,
        // which is why it can be dereferenced here.
        errors << "No hub " << StandIn::PrintableLine (*options.hub) << " among the user's hubs.\n";
        return false;
    }
    const std::string hubId = Text (*chosenHub, "Id");

    rapidjson::Document projects;
    if (!Answer (options, "getProjects", hubId, projects, errors))
        return false;
    if (!projects.IsArray () || projects.Empty ()) {
        errors << "No projects.\n";
        return false;
    }
    out << "\nProjects of " << Shown (*chosenHub, "Name") << " (" << projects.Size () << "):\n";
    const rapidjson::Value* chosenProject = nullptr;
    for (const rapidjson::Value& project : projects.GetArray ()) {
        out << "  " << std::setw (6) << Shown (project, "Id") << "  " << Shown (project, "Name") << "\n";
        // Ids are compared as text: a numeric Id 42, written by Text as "42", matches
        // options.project 42, as does the string "42".
        if (chosenProject == nullptr && (!options.project || Text (project, "Id") == std::to_string (*options.project)))
            chosenProject = &project;
    }
    if (chosenProject == nullptr) {
        errors << "No project " << *options.project << " in " << Shown (*chosenHub, "Name") << ".\n";
        return false;
    }

    rapidjson::Document chosen;
    // The Id goes in as Text gives it, so a numeric Id stays a number: hub "h1" and project 42
    // give {"Hub":"h1","ProjectId":42}.
    const std::string choice = "{\"Hub\":" + Quoted (hubId) + ",\"ProjectId\":" + Text (*chosenProject, "Id") + "}";
    if (!Answer (options, "setActiveProject", choice, chosen, errors))
        return false;
    // Only a JSON true counts as the project being chosen.
    if (!chosen.IsBool () || !chosen.GetBool ()) {
        errors << "The project was not chosen.\n";
        return false;
    }
    rapidjson::Document page;
    if (!Answer (options, "getIssues", std::string ("{\"Page\":1}"), page, errors))
        return false;
    const auto issues = page.IsObject () ? page.FindMember ("Issues") : page.MemberEnd ();
    if (issues == page.MemberEnd () || !issues->value.IsArray ()) {
        errors << "No issues.\n";
        return false;
    }
    // TotalPageCount prints as 1 when the answer has none.
    out << "\nIssues of " << Shown (*chosenProject, "Name") << ", page 1 of " << Shown (page, "TotalPageCount", "1")
        << " (" << issues->value.Size () << " issues):\n";
    for (const rapidjson::Value& issue : issues->value.GetArray ()) {
        // Entries that are not objects are skipped here but still counted in the total printed
        // above.
        if (!issue.IsObject ())
            continue;
        const auto viewpoints = issue.FindMember ("Viewpoints");
        const rapidjson::SizeType viewpointCount =
            viewpoints != issue.MemberEnd () && viewpoints->value.IsArray () ? viewpoints->value.Size () : 0;
        out << "  #" << std::left << std::setw (4) << Shown (issue, "Number") << std::right << " "
            << Shown (issue, "Title") << "\n"
            << "        " << Name (issue, "Status") << ", " << Name (issue, "Priority") << " priority, "
            << Name (issue, "Type") << ", " << viewpointCount << " viewpoint(s)\n";
    }
    return true;
}

}  // namespace standin
