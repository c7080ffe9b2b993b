// What the edit dialogs read from outside: the edit form a page sends (as the patch of several
// issues and the update of one) and the content type of a picture the service sends, which names
// the temporary file the edit script gets.
#include <string>

#include "FuzzInput.hpp"
#include "bridge/EditIssuePatch.hpp"
#include "json/Json.hpp"
#include "lgx_EditImageScript.hpp"

namespace {

bool IsNameCharacter (char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::Bytes (data, size);
    const GS::UniString input (text.c_str (), static_cast<GS::USize> (text.size ()), CC_UTF8);

    const std::string name = velmora::logic::EditImageScript::FileNameFromContentType (input).ToUtf8 ();
    fuzz::Require (!name.empty (), "a file name is never empty");
    fuzz::Require (name.find_first_not_of ('.') != std::string::npos, "a file name is never . or ..");
    for (const char c : name)
        fuzz::Require (IsNameCharacter (c), "a file name holds name characters only");

    const auto form = Velmora::Json::Converter<velmora::webmodels::requests::UpdateIssue>::FromString (input);
    const auto patch = velmora::bridge::MultiEditPatch (form, GS::Array<GS::Int64> {1, 2});
    const std::string written =
        Velmora::Json::Converter<corvanta::models::requests::patch::PatchIssues>::ToString (patch).ToUtf8 ();
    fuzz::Require (written.rfind (R"({"IssueIds":[1,2],"Operations":[)", 0) == 0, "the patch names the issues first");
    Velmora::Json::Converter<corvanta::models::requests::put::Issue>::ToString (
        velmora::webmodels::requests::UpdateIssue::ToPutModel (form));
    return 0;
}
