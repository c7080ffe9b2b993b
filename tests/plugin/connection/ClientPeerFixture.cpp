/*
 * Turns what the test's cloud peer recorded into RecordedRequest values and steers that peer, for
 * the client cases built on ClientPeerTest. SetUp starts the peer first, then points the
 * environment at it, mints a token and builds the client, in that order because the later steps
 * read the peer's CA path and token. Recorded and Last parse the peer's record afresh on each
 * call, so they show every request made up to then. Force and ForceBytes post failure rules to the
 * peer's control path. Sample viewpoint, snapshot bytes and a BM handle wrapper supply the cases'
 * inputs.
 */
#include "ClientPeerFixture.hpp"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <strings.h>

#include <openssl/evp.h>
#include <rapidjson/document.h>

#include "BM.hpp"

namespace clienttest {

namespace {

// Gives an empty string both when key is missing and when its value is not a string, so callers
// cannot tell absence from emptiness; the explicit length keeps embedded NUL bytes.
std::string Text (const rapidjson::Value& object, const char* key)
{
    const auto member = object.FindMember (key);
    return member != object.MemberEnd () && member->value.IsString ()
               ? std::string (member->value.GetString (), member->value.GetStringLength ())
               : std::string ();
}

// Unlike Text, keeps a missing or non-string value apart from an empty string by returning
// nullopt.
std::optional<std::string> OptionalText (const rapidjson::Value& object, const char* key)
{
    const auto member = object.FindMember (key);
    if (member == object.MemberEnd () || !member->value.IsString ()) {
        return std::nullopt;
    }
    return std::string (member->value.GetString (), member->value.GetStringLength ());
}

// EVP_EncodeBlock writes 4 characters per started group of 3 bytes plus a terminating NUL: 5 bytes
// need 4 * (7 / 3) = 8 characters and 1 more, and the resize to the returned length drops the NUL.
std::string EncodeBase64 (const std::string& bytes)
{
    std::string text (4 * ((bytes.size () + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock (reinterpret_cast<unsigned char*> (text.data ()),
                         reinterpret_cast<const unsigned char*> (bytes.data ()), static_cast<int> (bytes.size ()));
    text.resize (static_cast<std::size_t> (length));
    return text;
}

}  // namespace

std::string DecodeBase64 (const std::string& text)
{
    // Empty text decodes to no bytes without calling OpenSSL.
    if (text.empty ()) {
        return {};
    }
    // 3 bytes per group of 4 characters with room to spare: "QUJD" gets a buffer of 6 and decodes
    // to 3.
    std::string bytes (3 * (text.size () / 4) + 3, '\0');
    const int length =
        EVP_DecodeBlock (reinterpret_cast<unsigned char*> (bytes.data ()),
                         reinterpret_cast<const unsigned char*> (text.data ()), static_cast<int> (text.size ()));
    // EVP_DecodeBlock returns a negative length for input it cannot decode; the message shows at
    // most 80 characters of it.
    if (length < 0) {
        throw std::runtime_error ("not base64: " + text.substr (0, 80));
    }
    // For "QQ==" the decoder reports 3 bytes; the two trailing '=' bring that to the 1 real byte.
    std::size_t size = static_cast<std::size_t> (length);
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (auto it = text.rbegin (); it != text.rend () && *it == '='; ++it) {
        --size;
    }
    bytes.resize (size);
    return bytes;
}

// Compares names without regard to case and returns every matching value in recorded order, or an
// empty vector when none matches.
std::vector<std::string> RecordedRequest::Header (const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [n, v] : headers) {
        if (strcasecmp (n.c_str (), name.c_str ()) == 0) {
            values.push_back (v);
        }
    }
    return values;
}

// Throws unless the whole text is a JSON array; each entry's headers are read as pairs of name and
// value, each part's headers as whole lines.
std::vector<RecordedRequest> ParseRecordedRequests (const std::string& json)
{
    rapidjson::Document document;
    document.Parse (json.c_str (), json.size ());
    if (document.HasParseError () || !document.IsArray ()) {
        throw std::runtime_error ("recorded requests are not a JSON array: " + json.substr (0, 200));
    }
    std::vector<RecordedRequest> requests;
    for (const rapidjson::Value& entry : document.GetArray ()) {
        RecordedRequest request;
        request.method = Text (entry, "method");
        request.target = Text (entry, "target");
        request.path = Text (entry, "path");
        request.rawQuery = OptionalText (entry, "rawQuery");
        // A missing bodyBase64 reads as empty text, which DecodeBase64 turns into an empty body.
        request.body = DecodeBase64 (Text (entry, "bodyBase64"));
        // status keeps its default unless the entry holds it as an integer.
        if (entry.HasMember ("status") && entry["status"].IsInt ()) {
            request.status = entry["status"].GetInt ();
        }
        for (const rapidjson::Value& header : entry["headers"].GetArray ()) {
            request.headers.emplace_back (header[0].GetString (), header[1].GetString ());
        }
        const auto multipart = entry.FindMember ("multipart");
        // Parts are read only when multipart is an object; its error reads as empty when absent.
        if (multipart != entry.MemberEnd () && multipart->value.IsObject ()) {
            request.multipartError = Text (multipart->value, "error");
            const auto parts = multipart->value.FindMember ("parts");
            if (parts != multipart->value.MemberEnd () && parts->value.IsArray ()) {
                for (const rapidjson::Value& p : parts->value.GetArray ()) {
                    RecordedPart part;
                    part.name = Text (p, "name");
                    part.fileName = OptionalText (p, "fileName");
                    part.contentType = Text (p, "contentType");
                    for (const rapidjson::Value& line : p["headers"].GetArray ()) {
                        part.headers.emplace_back (line.GetString (), line.GetStringLength ());
                    }
                    part.bytes = DecodeBase64 (Text (p, "dataBase64"));
                    request.parts.push_back (std::move (part));
                }
            }
        }
        requests.push_back (std::move (request));
    }
    return requests;
}

void ClientPeerTest::SetUp ()
{
    peer = std::make_unique<testsupport::CloudPeer> (PeerOptions ());
    // The configuration service reads the hosts at its first getInstance (the same for every case of
    // the process); the trust file at each connection. All are put back when the case ends.
    deployment.push_back (std::make_unique<testsupport::ScopedEnv> ("CORVANTA_API_HOST", "127.0.0.1"));
    deployment.push_back (std::make_unique<testsupport::ScopedEnv> ("CORVANTA_AUTH_HOST", "127.0.0.1"));
    deployment.push_back (std::make_unique<testsupport::ScopedEnv> ("CORVANTA_CA_FILE", peer->CaPath ()));
    deployment.push_back (std::make_unique<testsupport::ScopedEnv> ("SSL_CERT_FILE", peer->CaPath ()));  // the host's
    // The client's callback reads token each time it is called, so a case may replace token after
    // SetUp and later requests carry the new one.
    token = peer->MintToken ("alice");
    client = std::make_unique<velmora::services::CorvantaClient> ([this] { return GS::UniString (token); });
}

std::vector<RecordedRequest> ClientPeerTest::Recorded () const
{
    return ParseRecordedRequests (peer->Requests ());
}

RecordedRequest ClientPeerTest::Last () const
{
    const std::vector<RecordedRequest> all = Recorded ();
    // Records a non-fatal failure and returns a default request so the case can go on to its other
    // checks.
    if (all.empty ()) {
        ADD_FAILURE () << "the peer recorded no request";
        return {};
    }
    return all.back ();
}

void ClientPeerTest::Force (const std::string& method, const std::string& pathRegex, int status,
                            const std::string& bodyJson, const std::string& headersJson, int times) const
{
    // method and pathRegex are quoted, while bodyJson and headersJson are spliced in as they are,
    // so they must already be valid JSON text.
    const testsupport::CloudResponse answer = peer->Request (
        "POST", "/__control/fail", {{"Content-Type", "application/json"}},
        "{\"method\":" + testsupport::JsonQuote (method) + ",\"pathRegex\":" + testsupport::JsonQuote (pathRegex) +
            ",\"status\":" + std::to_string (status) + ",\"body\":" + bodyJson + ",\"headers\":" + headersJson +
            ",\"times\":" + std::to_string (times) + "}");
    // A failed ASSERT here returns only from Force; the calling case keeps running unless it
    // checks for fatal failures.
    ASSERT_EQ (answer.status, 201) << answer.body;
}

void ClientPeerTest::ForceBytes (const std::string& method, const std::string& pathRegex, int status,
                                 const std::string& bytes, const std::string& headersJson) const
{
    // The body travels as base64 under bodyBase64 so any bytes, NUL included, reach the peer; no
    // times field is sent.
    const testsupport::CloudResponse answer = peer->Request (
        "POST", "/__control/fail", {{"Content-Type", "application/json"}},
        "{\"method\":" + testsupport::JsonQuote (method) + ",\"pathRegex\":" + testsupport::JsonQuote (pathRegex) +
            ",\"status\":" + std::to_string (status) +
            ",\"bodyBase64\":" + testsupport::JsonQuote (EncodeBase64 (bytes)) + ",\"headers\":" + headersJson + "}");
    ASSERT_EQ (answer.status, 201) << answer.body;
}

namespace {

corvanta::models::Xyz Point (double x, double y, double z)
{
    corvanta::models::Xyz point;
    point.X.Set (x);
    point.Y.Set (y);
    point.Z.Set (z);
    return point;
}

}  // namespace

corvanta::models::requests::put::Viewpoint SampleViewpoint ()
{
    corvanta::models::PerspectiveCamera camera;
    camera.CameraPosition.Set (Point (12.5, -3.25, 4));
    camera.CameraDirection.Set (Point (0, 1, 0));
    camera.CameraUpVector.Set (Point (0, 0, 1));
    camera.FieldOfView.Set (1.0471975511965976);
    corvanta::models::BcfComponent selected;
    selected.IfcGuid.Set ("2O2Fr$t4X7Zf8NOew3FLOH");
    corvanta::models::Viewstate state;
    state.SelectedElements.Add (selected);
    corvanta::models::requests::put::Viewpoint viewpoint;
    viewpoint.ViewType.Set ("ThreeD");
    viewpoint.PerspectiveCamera.Set (camera);
    viewpoint.ViewpointViewState.Set (state);
    viewpoint.ViewName.Set ("{3D}");
    viewpoint.ModelName.Set ("Riverside_ARC");
    viewpoint.ManualLocation.Set (Point (1, 2, 3));
    return viewpoint;
}

std::string SnapshotBytes ()
{
    // The length is given so that all 8 signature bytes are taken whatever they hold.
    std::string bytes ("\x89PNG\r\n\x1a\n", 8);
    // Nearly the close delimiter: one digit short.
    static const char kTricky[] = "\0\r\n\r\n-------------------------------2894775802929--\r\n";
    // Subtracting one drops only the literal's terminating NUL; the leading NUL is kept because
    // the length is explicit.
    bytes += std::string (kTricky, sizeof kTricky - 1);
    // Appends each byte value from 0 to 255 once, so the body carries every possible octet.
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char> (i);
    }
    return bytes;
}

// Allocates a BM handle of the bytes' size and throws bad_alloc when the allocation yields null.
Handle::Handle (const std::string& bytes) : handle_ (BMAllocateHandle (static_cast<GSSize> (bytes.size ())))
{
    if (handle_ == nullptr) {
        throw std::bad_alloc ();
    }
    // The copy writes through the handle's master pointer and is skipped for empty input.
    if (!bytes.empty ()) {
        std::memcpy (*handle_, bytes.data (), bytes.size ());
    }
}

Handle::~Handle ()
{
    // BMKillHandle receives the address of handle_, releasing what the constructor allocated.
    BMKillHandle (&handle_);
}

}  // namespace clienttest
