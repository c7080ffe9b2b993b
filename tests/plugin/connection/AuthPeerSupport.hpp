#ifndef TESTS_PLUGIN_CONNECTION_AUTHPEERSUPPORT_HPP
#define TESTS_PLUGIN_CONNECTION_AUTHPEERSUPPORT_HPP

// Reading what the cloud peer recorded, for the sign-in tests.

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CloudPeer.hpp"
#include "GSTime.hpp"

namespace authtest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string target;  // raw, with the query
    std::string path;
    Pairs headers;
    std::string body;
    int status = 0;
};

// Every request the peer recorded, oldest first.
std::vector<RecordedRequest> Recorded (const testsupport::CloudPeer& peer);
// Those with this method and path.
std::vector<RecordedRequest> Recorded (const testsupport::CloudPeer& peer, const std::string& method,
                                       const std::string& path);
std::vector<RecordedRequest> TokenRequests (const testsupport::CloudPeer& peer);

// The end (Unix seconds) of the access token the provider issued last, as the provider counts it
// (its "exp"); 0 when it holds no live access token.
double NewestAccessTokenEnd (const testsupport::CloudPeer& peer);

// name=value pairs of a form body or query, percent-decoded ('+' as blank), in order.
Pairs DecodePairs (const std::string& encoded);
// The query pairs of an address (empty without '?').
Pairs QueryPairs (const std::string& address);
// First value of name, or nullptr-like empty optional when absent.
bool Has (const Pairs& pairs, const std::string& name);
std::string Value (const Pairs& pairs, const std::string& name);
std::vector<std::string> Names (const Pairs& pairs);

// BASE64URL(SHA256(verifier)), computed here independently of the add-on's code.
std::string S256 (const std::string& verifier);

// Forces the next matching request to be answered by closing the connection.
void DropNext (const testsupport::CloudPeer& peer, const std::string& method, const std::string& pathRegex);

// A settable clock for the sign-in engine, starting at the host's current time.
class ManualClock {
public:
    ManualClock ();
    GSTime Now () const { return *now_; }
    void Set (GSTime t) { *now_ = t; }
    // The function to give to Authenticator::SetClock.
    std::function<GSTime ()> Function () const;

private:
    std::shared_ptr<std::atomic<GSTime>> now_;
};

}  // namespace authtest

#endif
