#include "ServiceSummary.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <iomanip>
#include <optional>
#include <string>

#include "PageCalls.hpp"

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
    if (!CallScriptObject (options.engine, function, argument, kAnswerBound, json, error)) {
        errors << error << "\n";
        return false;
    }
    answer.Parse (json.c_str ());
    if (!answer.HasParseError () && answer.IsString ()) {
        const std::string inner (answer.GetString (), answer.GetStringLength ());
        answer.Parse (inner.c_str ());
    }
    if (answer.HasParseError ()) {
        errors << "ACAPI." << function << " answered no JSON: " << json << "\n";
        return false;
    }
    return true;
}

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

std::string Name (const rapidjson::Value& object, const char* name)
{
    const auto member = object.IsObject () ? object.FindMember (name) : object.MemberEnd ();
    return member != object.MemberEnd () ? Text (member->value, "Name") : std::string ("-");
}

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
        out << "  " << Text (hub, "Name") << "  [" << Text (hub, "Id") << "]\n";
        if (chosenHub == nullptr && (!options.hub || Text (hub, "Id") == *options.hub))
            chosenHub = &hub;
    }
    if (chosenHub == nullptr) {
        errors << "No hub " << *options.hub << " among the user's hubs.\n";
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
    out << "\nProjects of " << Text (*chosenHub, "Name") << " (" << projects.Size () << "):\n";
    const rapidjson::Value* chosenProject = nullptr;
    for (const rapidjson::Value& project : projects.GetArray ()) {
        out << "  " << std::setw (6) << Text (project, "Id") << "  " << Text (project, "Name") << "\n";
        if (chosenProject == nullptr && (!options.project || Text (project, "Id") == std::to_string (*options.project)))
            chosenProject = &project;
    }
    if (chosenProject == nullptr) {
        errors << "No project " << *options.project << " in " << Text (*chosenHub, "Name") << ".\n";
        return false;
    }

    rapidjson::Document chosen;
    const std::string choice = "{\"Hub\":" + Quoted (hubId) + ",\"ProjectId\":" + Text (*chosenProject, "Id") + "}";
    if (!Answer (options, "setActiveProject", choice, chosen, errors))
        return false;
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
    out << "\nIssues of " << Text (*chosenProject, "Name") << ", page 1 of " << Text (page, "TotalPageCount", "1")
        << " (" << issues->value.Size () << " issues):\n";
    for (const rapidjson::Value& issue : issues->value.GetArray ()) {
        if (!issue.IsObject ())
            continue;
        const auto viewpoints = issue.FindMember ("Viewpoints");
        const rapidjson::SizeType viewpointCount =
            viewpoints != issue.MemberEnd () && viewpoints->value.IsArray () ? viewpoints->value.Size () : 0;
        out << "  #" << std::left << std::setw (4) << Text (issue, "Number") << std::right << " "
            << Text (issue, "Title") << "\n"
            << "        " << Name (issue, "Status") << ", " << Name (issue, "Priority") << " priority, "
            << Name (issue, "Type") << ", " << viewpointCount << " viewpoint(s)\n";
    }
    return true;
}

}  // namespace standin
