#ifndef TESTS_PLUGIN_CONNECTION_CLIENTPEERFIXTURE_HPP
#define TESTS_PLUGIN_CONNECTION_CLIENTPEERFIXTURE_HPP

// The service client against the cloud peer: a fixture that starts tests/peers/cloud-peer.js for
// the case, points the add-on's configuration at it (API host 127.0.0.1, the peer's test CA) and
// makes a client that sends a token minted for alice; and readers for what the peer recorded.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CloudPeer.hpp"
#include "ScratchFiles.hpp"
#include "connection/srv_CorvantaClient.hpp"

namespace clienttest {

// The seed data's hub, project and issues (tests/peers/sample-data.json).
constexpr const char* kHub = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
constexpr long kProject = 101;
constexpr long kIssue = 5001;  // viewpoints 30001 and 30002, three comments, one attachment
constexpr long kFirstViewpoint = 30001;
constexpr long kSecondViewpoint = 30002;

struct RecordedPart {
    std::string name;
    std::optional<std::string> fileName;
    std::string contentType;
    std::vector<std::string> headers;  // the part's raw header lines, in order
    std::string bytes;
};

// One request as the peer received it.
struct RecordedRequest {
    std::string method;
    std::string target;                   // raw, with the query
    std::string path;                     // raw, without the query
    std::optional<std::string> rawQuery;  // without the "?"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<RecordedPart> parts;  // multipart bodies only, as the peer's parser read them
    std::string multipartError;       // the parser's complaint, if any
    int status = 0;                   // what the peer answered

    // Values of every header of that name (ignoring case), in order.
    std::vector<std::string> Header (const std::string& name) const;
};

std::vector<RecordedRequest> ParseRecordedRequests (const std::string& json);
std::string DecodeBase64 (const std::string& text);

class ClientPeerTest : public ::testing::Test {
protected:
    void SetUp () override;

    // Options of the peer the case starts (the defaults unless a fixture says otherwise).
    virtual testsupport::CloudPeerOptions PeerOptions () const { return {}; }

    // Every request the peer recorded, oldest first; and the most recent one (fails the test when
    // there is none).
    std::vector<RecordedRequest> Recorded () const;
    RecordedRequest Last () const;
    // Forces the next answer to method + path (a regular expression over the path without its
    // query): status, body as a JSON value (text bodies are JSON strings), header fields as a JSON
    // object sent with their names exactly as given.
    void Force (const std::string& method, const std::string& pathRegex, int status, const std::string& bodyJson,
                const std::string& headersJson = "{}", int times = 1) const;
    // The same with raw body bytes and no Content-Type unless headersJson gives one.
    void ForceBytes (const std::string& method, const std::string& pathRegex, int status, const std::string& bytes,
                     const std::string& headersJson) const;

    std::vector<std::unique_ptr<testsupport::ScopedEnv>> deployment;
    std::unique_ptr<testsupport::CloudPeer> peer;
    std::string token;
    std::unique_ptr<velmora::services::CorvantaClient> client;
};

// A viewpoint body as a capture makes it: perspective camera, view state, pinpoint position.
corvanta::models::requests::put::Viewpoint SampleViewpoint ();
// Bytes that start like a PNG and then hold every byte value, line ends, NULs and nearly the
// upload's close delimiter, so any change on the way shows.
std::string SnapshotBytes ();

// A host memory handle holding bytes, released with the object.
class Handle {
public:
    explicit Handle (const std::string& bytes);
    ~Handle ();
    Handle (const Handle&) = delete;
    Handle& operator= (const Handle&) = delete;
    char** Get () const { return handle_; }

private:
    char** handle_;
};

}  // namespace clienttest

#endif
