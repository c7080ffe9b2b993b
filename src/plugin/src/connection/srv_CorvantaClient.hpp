// The process-wide client of the service's REST API: one operation per service call, run
// synchronously on the calling thread.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SRV_CORVANTACLIENT_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SRV_CORVANTACLIENT_HPP

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Array.hpp"
#include "HTTPMessageHeader.hpp"
#include "Optional.hpp"
#include "Pair.hpp"
#include "UniString.hpp"
#include "models/IssueListQuery.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace services {

// Conventions shared by every operation:
// - the access token is asked once per operation (which may renew an expired one and block);
// - the API host is asked anew from the configuration service for every request;
// - identifiers are put into the path as single percent-encoded segments;
// - a refused or unreadable answer gives the operation's empty form (empty optional, empty list,
//   false); some operations also keep the failure's text (getLastError);
// - what the host HTTP client raises (no connection, refused certificate, time-out) passes to the
//   caller unchanged; the HTTPS layer's failures arrive as status -1 and are handled like any
//   other failure status.
// Every operation may be called from several threads at once: each call makes its own request
// client, and the last-error text is guarded.
class CorvantaClient {
public:
    // Gives the access token to send; the empty text when nobody is signed in.
    using TokenSource = std::function<GS::UniString ()>;
    // (image bytes in a host memory handle the caller releases, Content-Type), or (null, "").
    using DownloadedImage = GS::Pair<char**, GS::UniString>;
    using IssuePage = GS::Pair<corvanta::models::XPagination, GS::Array<corvanta::models::Issue>>;

    // The client of the add-on, asking the sign-in facade for the token. Created by the first call,
    // safely against concurrent first calls, and kept until the add-on is unloaded.
    static std::shared_ptr<CorvantaClient> getInstance ();

    // A client with its own token source (tools and tests that hold a token of their own).
    explicit CorvantaClient (TokenSource tokenSource);

    CorvantaClient (const CorvantaClient&) = delete;
    CorvantaClient& operator= (const CorvantaClient&) = delete;

    // The text of the most recent failure recorded by GetHubs, GetProjects, GetProject, GetIssues,
    // GetIssue, UpdateIssue, CreateIssue and CreateSheet: "<status>: <reply body>" (status -1: the
    // HTTPS layer's failed step), "No x-pagination returned", a page out of range, a missing upload
    // file, or "Viewpoint upload failed: ..." when CreateIssue's upload raised. A later success does
    // not clear it; empty at first.
    GS::UniString getLastError () const;

    // GET of a full address through the request client: (reply body, true) when the status is one
    // of acceptedStatuses, else ("<status>: <reply body>", false).
    GS::Pair<GS::UniString, bool> CorvantaGet (GS::UniString address, GS::Array<int> acceptedStatuses) const;

    // ---- hubs, projects and users ----
    GS::Array<corvanta::models::Hub> GetHubs ();
    GS::Array<corvanta::models::ShortProject> GetProjects (const GS::UniString& hub);
    GS::Optional<corvanta::models::Project> GetProject (const GS::UniString& hub, long project);
    // The first user of the hub's list whose user id is userId.
    GS::Optional<corvanta::models::HubUser> GetHubUser (const GS::UniString& hub, long userId) const;

    // ---- issues ----
    // One page (counted from 1) of the project's issues with their viewpoints, filtered and sorted
    // by the query's fields from "Sort" on ("Hub", "ProjectId" and "Page" are not read), and the
    // paging header. Empty without a paging header or with a status other than 200.
    GS::Optional<IssuePage> GetIssues (const GS::UniString& hub, long project, long pageSize, long page,
                                       const velmora::webRequestModels::GetIssues& query);
    // The issue with each of its viewpoints fetched on its own; viewpoints that cannot be fetched
    // are left out.
    GS::Optional<corvanta::models::Issue> GetIssue (const GS::UniString& hub, long project, long issue);
    GS::Optional<corvanta::models::Issue> UpdateIssue (const GS::UniString& hub, long project, long issue,
                                                       const corvanta::models::requests::put::Issue& body);
    // Creates the issue (status 201 only) and then, when a viewpoint is given and the new issue has
    // an id, uploads it with the snapshot (null for none). The viewpoint upload's outcome does not
    // change the result: the issue exists either way.
    GS::Optional<corvanta::models::Issue> CreateIssue (
        const GS::UniString& hub, long project, const corvanta::models::requests::put::Issue& body,
        GS::Optional<corvanta::models::requests::put::Viewpoint> viewpoint, char** snapshot);
    bool ArchiveIssue (const GS::UniString& hub, long project, long issue);
    bool UpdateIssues (const GS::UniString& hub, long project, corvanta::models::requests::patch::PatchIssues patch);

    // ---- viewpoints, comments, attachments, history, models, images ----
    GS::Optional<corvanta::models::Viewpoint> GetViewpoint (GS::UniString hub, long project, long issue,
                                                            long viewpoint);
    GS::Array<corvanta::models::Comment> GetIssueComments (const GS::UniString& hub, long project, long issue);
    GS::Array<corvanta::models::Comment> GetViewpointComments (const GS::UniString& hub, long project, long issue,
                                                               long viewpoint);
    GS::Optional<corvanta::models::Comment> CreateIssueComment (
        const GS::UniString& hub, long project, long issue, const corvanta::models::requests::put::Comment& comment);
    GS::Optional<corvanta::models::Comment> CreateViewpointComment (
        const GS::UniString& hub, long project, long issue, long viewpoint,
        const corvanta::models::requests::put::Comment& comment);
    // True on 200 or 201 only.
    bool DeleteIssueComment (const GS::UniString& hub, long project, long issue, long comment);
    bool DeleteViewpointComment (const GS::UniString& hub, long project, long issue, long viewpoint, long comment);
    GS::Array<corvanta::models::IssueAttachment> GetIssueAttachments (const GS::UniString& hub, long project,
                                                                      long issue);
    bool DeleteIssueAttachment (const GS::UniString& hub, long project, long issue, long attachment);
    GS::Array<corvanta::models::ChangeSet> GetHistory (const GS::UniString& hub, long project, long issue);
    GS::Array<corvanta::models::Model> GetModels (const GS::UniString& hub, long project);
    // GET of the image's "Url" over HTTPS (port 443 whatever the address says) without the token;
    // the address is rebuilt from its non-empty "/"-separated parts. Status 200 with a Content-Type
    // header (its name in any case) gives the bytes and that type.
    DownloadedImage DownloadImage (const corvanta::models::Image& image);

    // ---- multipart uploads (handles stay the caller's) ----
    GS::Optional<corvanta::models::Viewpoint> AddViewpoint (const GS::UniString& hub, long project, long issue,
                                                            const corvanta::models::requests::put::Viewpoint& viewpoint,
                                                            char** image);
    GS::Optional<corvanta::models::Viewpoint> UpdateViewpoint (const GS::UniString& hub, long project, long issue,
                                                               long viewpoint,
                                                               const corvanta::models::requests::put::Viewpoint& body,
                                                               char** image);
    GS::Optional<corvanta::models::IssueAttachment> CreateAttachment (const GS::UniString& hub, long project,
                                                                      long issue, char** data,
                                                                      const GS::UniString& contentType,
                                                                      const GS::UniString& name);
    GS::Optional<corvanta::models::Model> CreateModel (const GS::UniString& hub, long project, GS::UniString fileName,
                                                       char** file, GS::Array<long>* disciplines);
    GS::Optional<corvanta::models::Model> CreateModelRevision (const GS::UniString& hub, long project, long model,
                                                               GS::UniString fileName, char** file,
                                                               GS::Array<long>* disciplines);
    // True when the service accepted the sheet (200 or 201); otherwise false, with the status text
    // kept as the last error.
    bool CreateSheet (const GS::UniString& hub, long project, GS::UniString fileName, char** file,
                      const corvanta::models::requests::post::Sheet* sheet);

private:
    using Response = GS::Pair<int, GS::UniString>;
    // A reply to be read as JSON: its body as it came (UTF-8 bytes).
    using BytesResponse = GS::Pair<int, std::string>;
    using Pairs = GS::Array<GS::Pair<GS::UniString, GS::UniString>>;

    GS::UniString Token () const;
    // "https://" + API host + path.
    static GS::UniString Address (const GS::UniString& path);

    // Request-client exchanges, each on a client of its own that carries the token.
    static Response ClientRequest (const GS::UniString& token, const GS::UniString& path,
                                   HTTP::MessageHeader::Method::Id method);
    // A GET whose reply is read as JSON.
    static BytesResponse ClientGet (const GS::UniString& token, const GS::UniString& path);
    static BytesResponse ClientGetWithHeaders (const GS::UniString& token, const GS::UniString& address,
                                               const Pairs& query, Pairs& responseHeaders);
    // Sends a multipart body (its bytes with its content type).
    static Response ClientSendData (const GS::UniString& token, const GS::UniString& path, const std::string& body,
                                    const std::string& contentType, HTTP::MessageHeader::Method::Id method);
    static GS::Pair<GS::UniString, bool> StatusListGet (const GS::UniString& token, const GS::UniString& address,
                                                        const GS::Array<int>& acceptedStatuses);
    // The body of a status-list GET of path with {200, 201}; empty when refused.
    static GS::Optional<GS::UniString> AcceptedBody (const GS::UniString& token, const GS::UniString& path);

    enum class JsonVerb { Put, Post, Patch };
    // One HTTPS-layer exchange with the JSON body: (status, reply body or the failed step's message).
    static Response JsonExchange (const GS::UniString& token, const GS::UniString& path, JsonVerb verb,
                                  const std::string& body);

    GS::Optional<corvanta::models::Viewpoint> FetchViewpoint (const GS::UniString& token, const GS::UniString& hub,
                                                              long project, long issue, long viewpoint);
    GS::Optional<corvanta::models::Viewpoint> SendViewpoint (const GS::UniString& token, const GS::UniString& path,
                                                             HTTP::MessageHeader::Method::Id method,
                                                             const corvanta::models::requests::put::Viewpoint& body,
                                                             char** image);
    GS::Optional<corvanta::models::Model> SendModel (const GS::UniString& path, const GS::UniString& fileName,
                                                     char** file, const GS::Array<long>* disciplines);

    void RecordError (const GS::UniString& text);
    void RecordStatus (int status, const GS::UniString& body);
    void RecordStatus (int status, const std::string& body);

    TokenSource tokenSource;
    mutable std::mutex lastErrorLock;
    GS::UniString lastError;
};

// "<status>: <body>", the text kept for a refused answer.
GS::UniString StatusText (int status, const GS::UniString& body);

}  // namespace services
}  // namespace velmora

#endif
