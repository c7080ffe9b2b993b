#include "ServiceSummary.hpp"

#include <iomanip>
#include <string>

namespace standin {

namespace {

std::string Text (const Velmora::Json::SimpleProperty<GS::UniString>& field, const char* absent = "-")
{
    return field.HasValue () ? field.Get ().ToUtf8 () : std::string (absent);
}

std::string UserName (const Velmora::Json::SimpleProperty<corvanta::models::ShortUser>& user)
{
    if (!user.HasValue ()) {
        return "nobody";
    }
    const corvanta::models::ShortUser& u = user.Get ();
    const std::string name = Text (u.FirstName, "") + (u.LastName.HasValue () ? " " + Text (u.LastName) : "");
    return name.empty () ? Text (u.UserName) : name;
}

template <typename Catalogue>
std::string EntryName (const Velmora::Json::SimpleProperty<Catalogue>& entry)
{
    return entry.HasValue () ? Text (entry.Get ().Name) : "-";
}

void Failed (const char* what, const velmora::services::CorvantaClient& client, std::ostream& errors)
{
    const GS::UniString reason = client.getLastError ();
    errors << "No " << what << (reason.IsEmpty () ? std::string (".") : ": " + reason.ToUtf8 ()) << "\n";
}

}  // namespace

bool PrintServiceSummary (velmora::services::CorvantaClient& client, const Options& options, long pageSize,
                          std::ostream& out, std::ostream& errors)
{
    const GS::Array<corvanta::models::Hub> hubs = client.GetHubs ();
    if (hubs.IsEmpty ()) {
        Failed ("hubs", client, errors);
        return false;
    }
    out << "Hubs (" << hubs.GetSize () << "):\n";
    const corvanta::models::Hub* chosenHub = nullptr;
    for (const corvanta::models::Hub& hub : hubs) {
        out << "  " << Text (hub.Name) << "  [" << Text (hub.Id) << "]\n";
        if (chosenHub == nullptr && (!options.hub || Text (hub.Id) == *options.hub)) {
            chosenHub = &hub;
        }
    }
    if (chosenHub == nullptr) {
        errors << "No hub " << *options.hub << " among the user's hubs.\n";
        return false;
    }
    const GS::UniString hubId = chosenHub->Id.Get ();

    const GS::Array<corvanta::models::ShortProject> projects = client.GetProjects (hubId);
    if (projects.IsEmpty ()) {
        Failed ("projects", client, errors);
        return false;
    }
    out << "\nProjects of " << Text (chosenHub->Name) << " (" << projects.GetSize () << "):\n";
    const corvanta::models::ShortProject* chosenProject = nullptr;
    for (const corvanta::models::ShortProject& project : projects) {
        out << "  " << std::setw (6) << project.Id.Get () << "  " << Text (project.Name) << "\n";
        if (chosenProject == nullptr && (!options.project || project.Id.Get () == *options.project)) {
            chosenProject = &project;
        }
    }
    if (chosenProject == nullptr) {
        errors << "No project " << *options.project << " in " << Text (chosenHub->Name) << ".\n";
        return false;
    }

    const GS::Optional<velmora::services::CorvantaClient::IssuePage> page =
        client.GetIssues (hubId, chosenProject->Id.Get (), pageSize, 1, velmora::webRequestModels::GetIssues ());
    if (!page.HasValue ()) {
        Failed ("issues", client, errors);
        return false;
    }
    const corvanta::models::XPagination& paging = page->first;
    const GS::Array<corvanta::models::Issue>& issues = page->second;
    out << "\nIssues of " << Text (chosenProject->Name) << ", page 1";
    if (paging.TotalPages.HasValue ()) {
        out << " of " << paging.TotalPages.Get ();
    }
    out << " (" << issues.GetSize ();
    if (paging.TotalCount.HasValue ()) {
        out << " of " << paging.TotalCount.Get ();
    }
    out << " issues):\n";
    for (const corvanta::models::Issue& issue : issues) {
        out << "  #" << std::left << std::setw (4) << issue.Number.Get () << std::right << " " << Text (issue.Title)
            << "\n"
            << "        " << EntryName (issue.Status) << ", " << EntryName (issue.Priority) << " priority, "
            << EntryName (issue.Type) << ", assigned to " << UserName (issue.AssignedTo) << ", "
            << issue.Viewpoints.Get ().GetSize () << " viewpoint(s)\n";
    }
    return true;
}

}  // namespace standin
