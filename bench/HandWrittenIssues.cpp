/*
 * Turns a RapidJSON DOM into the hand-written structs. LoadIssues parses in place and hands each
 * root object to Map, and each Map reads its record's keys through the Read overloads. The
 * template Read overloads recurse into Map for nested objects, optional records and arrays of
 * records. Every Read looks its key up with Member and writes only when the JSON type matches, so
 * the structs' default values stand for members that are missing or of another type.
 */
#include "HandWrittenIssues.hpp"

#include <rapidjson/document.h>

#include "json/DateTime.hpp"

namespace handwritten {

namespace {

using Value = rapidjson::Value;

// The pointer refers into the object's own members and lives as long as the document does.
// FindMember gives the first member with the key, so a later duplicate key is ignored.
const Value* Member (const Value& object, const char* key)
{
    const auto found = object.FindMember (key);
    return found != object.MemberEnd () ? &found->value : nullptr;
}

GS::UniString Text (const Value& value)
{
    return GS::UniString (value.GetString (), static_cast<GS::USize> (value.GetStringLength ()), CC_UTF8);
}

// Each read leaves the field as it was when the member is missing or of another type.
void Read (const Value& object, const char* key, GS::UniString& field)
{
    if (const Value* value = Member (object, key); value != nullptr && value->IsString ())
        field = Text (*value);
}

void Read (const Value& object, const char* key, long& field)
{
    // IsInt64 accepts only integers in the JSON text. A member written as 5.0 is a double in the
    // DOM and leaves the field unchanged.
    if (const Value* value = Member (object, key); value != nullptr && value->IsInt64 ())
        field = value->GetInt64 ();
}

void Read (const Value& object, const char* key, int& field)
{
    // IsInt holds only for values in int range, so a number such as 3000000000 leaves the field as
    // it was rather than being cut down.
    if (const Value* value = Member (object, key); value != nullptr && value->IsInt ())
        field = value->GetInt ();
}

void Read (const Value& object, const char* key, double& field)
{
    // IsNumber also holds for integers, so a member written as 2 is read as 2.0.
    if (const Value* value = Member (object, key); value != nullptr && value->IsNumber ())
        field = value->GetDouble ();
}

void Read (const Value& object, const char* key, bool& field)
{
    if (const Value* value = Member (object, key); value != nullptr && value->IsBool ())
        field = value->GetBool ();
}

// Only a string that ParseIsoDateTime accepts changes the field, and the host time it yields is
// stored as an int. Any other string, or a number, leaves the earlier value in place.
void ReadDate (const Value& object, const char* key, int& field)
{
    GSTime time = 0;
    if (const Value* value = Member (object, key);
        value != nullptr && value->IsString () && Velmora::Json::ParseIsoDateTime (Text (*value), time))
        field = static_cast<int> (time);
}

// These declarations come before the Read templates below, so the templates, and Maps that call
// one another, can name every overload.
void Map (const Value& o, User& r);
void Map (const Value& o, IdName& r);
void Map (const Value& o, ColorItem& r);
void Map (const Value& o, ColorWithOrder& r);
void Map (const Value& o, Status& r);
void Map (const Value& o, Team& r);
void Map (const Value& o, Xyz& r);
void Map (const Value& o, Component& r);
void Map (const Value& o, ClippingPlane& r);
void Map (const Value& o, SectionBox& r);
void Map (const Value& o, Image& r);
void Map (const Value& o, PerspectiveCamera& r);
void Map (const Value& o, OrthogonalCamera& r);
void Map (const Value& o, Pinpoint& r);
void Map (const Value& o, Comment& r);
void Map (const Value& o, ViewStateSummary& r);
void Map (const Value& o, ViewState& r);
void Map (const Value& o, Viewpoint& r);
void Map (const Value& o, CustomAttribute& r);

template <typename Record>
void Read (const Value& object, const char* key, Record& record)
{
    // The nested record is mapped over the existing field, so values already in it stay wherever
    // the object lacks those members.
    if (const Value* value = Member (object, key); value != nullptr && value->IsObject ())
        Map (*value, record);
}

template <typename Record>
void Read (const Value& object, const char* key, std::optional<Record>& record)
{
    // emplace builds a fresh default record, replacing any earlier one, only when the member is an
    // object. A missing, null or non-object member leaves the optional as it was.
    if (const Value* value = Member (object, key); value != nullptr && value->IsObject ())
        Map (*value, record.emplace ());
}

// A list of records: every object element, built where it will live.
template <typename Record>
void Read (const Value& object, const char* key, GS::Array<Record>& list)
{
    const Value* value = Member (object, key);
    if (value == nullptr || !value->IsArray ())
        return;
    // Room is reserved for every element, including non-objects that are then skipped, so the list
    // ends up shorter than the JSON array whenever some elements are not objects. Entries already
    // in the list are kept, and the new ones are appended after them.
    list.EnsureCapacity (static_cast<GS::USize> (value->Size ()));
    for (const Value& element : value->GetArray ()) {
        if (element.IsObject ())
            Map (element, list.PushNew ());
    }
}

void Map (const Value& o, User& r)
{
    Read (o, "Id", r.id);
    Read (o, "UserName", r.userName);
    Read (o, "Email", r.email);
    Read (o, "FirstName", r.firstName);
    Read (o, "LastName", r.lastName);
    Read (o, "AvatarUrl", r.avatarUrl);
}

void Map (const Value& o, IdName& r)
{
    Read (o, "Id", r.id);
    Read (o, "Name", r.name);
}

void Map (const Value& o, ColorItem& r)
{
    Read (o, "Id", r.id);
    Read (o, "Name", r.name);
    Read (o, "Color", r.color);
}

void Map (const Value& o, ColorWithOrder& r)
{
    Read (o, "Id", r.id);
    Read (o, "Order", r.order);
    Read (o, "Name", r.name);
    Read (o, "Color", r.color);
}

void Map (const Value& o, Status& r)
{
    Read (o, "Id", r.id);
    Read (o, "Name", r.name);
    Read (o, "Color", r.color);
    Read (o, "TeamsAllowedForStatus", r.teamsAllowedForStatus);
}

void Map (const Value& o, Team& r)
{
    // The team's id and name sit one level down under "Team". An element without that member keeps
    // id 0 and an empty name.
    Read (o, "Team", r.team);
}

void Map (const Value& o, Xyz& r)
{
    Read (o, "X", r.x);
    Read (o, "Y", r.y);
    Read (o, "Z", r.z);
}

void Map (const Value& o, Component& r)
{
    Read (o, "IfcGuid", r.ifcGuid);
    Read (o, "OriginatingSystem", r.originatingSystem);
    Read (o, "AuthoringToolId", r.authoringToolId);
}

void Map (const Value& o, ClippingPlane& r)
{
    Read (o, "Location", r.location);
    Read (o, "Direction", r.direction);
}

void Map (const Value& o, SectionBox& r)
{
    Read (o, "Center", r.center);
    Read (o, "Rotation", r.rotation);
    Read (o, "Size", r.size);
}

void Map (const Value& o, Image& r)
{
    Read (o, "ThumbnailUrl", r.thumbnailUrl);
    // Three members of an image are ISO date strings read through ReadDate; Size is an integer
    // read as long.
    ReadDate (o, "ThumbnailUrlExpiration", r.thumbnailUrlExpiration);
    Read (o, "Id", r.id);
    Read (o, "Name", r.name);
    Read (o, "Size", r.size);
    ReadDate (o, "Date", r.date);
    Read (o, "Url", r.url);
    ReadDate (o, "UrlExpiration", r.urlExpiration);
}

void Map (const Value& o, PerspectiveCamera& r)
{
    // The JSON keys carry a Camera prefix that the struct's fields leave out.
    Read (o, "CameraPosition", r.position);
    Read (o, "CameraDirection", r.direction);
    Read (o, "CameraUpVector", r.upVector);
    Read (o, "FieldOfView", r.fieldOfView);
}

void Map (const Value& o, OrthogonalCamera& r)
{
    Read (o, "CameraPosition", r.position);
    Read (o, "CameraDirection", r.direction);
    Read (o, "CameraUpVector", r.upVector);
    Read (o, "ViewToWorldScale", r.viewToWorldScale);
    Read (o, "Height", r.height);
    Read (o, "Width", r.width);
}

void Map (const Value& o, Pinpoint& r)
{
    Read (o, "Name", r.name);
    Read (o, "Position", r.position);
    // Both elements are optional, so a pinpoint without components leaves them empty; callers
    // check them before dereferencing.
    Read (o, "Element1", r.element1);
    Read (o, "Element2", r.element2);
}

void Map (const Value& o, Comment& r)
{
    Read (o, "Id", r.id);
    // A comment's author is a plain User, not an optional one, so a missing author gives a default
    // user with id 0.
    Read (o, "Author", r.author);
    ReadDate (o, "CreationDate", r.creationDate);
    Read (o, "Comment", r.comment);
    Read (o, "UniqueId", r.uniqueId);
}

void Map (const Value& o, ViewStateSummary& r)
{
    Read (o, "ClipMode", r.clipMode);
    Read (o, "ClippingPlanes", r.clippingPlanes);
    Read (o, "SectionBox", r.sectionBox);
    Read (o, "HasHiddenElements", r.hasHiddenElements);
    Read (o, "HasSelectedElements", r.hasSelectedElements);
}

void Map (const Value& o, ViewState& r)
{
    Read (o, "HiddenElements", r.hiddenElements);
    Read (o, "SelectedElements", r.selectedElements);
    Read (o, "ClipMode", r.clipMode);
    Read (o, "SectionBox", r.sectionBox);
    Read (o, "ClippingPlanes", r.clippingPlanes);
}

void Map (const Value& o, Viewpoint& r)
{
    Read (o, "Id", r.id);
    Read (o, "IssueId", r.issueId);
    Read (o, "ViewType", r.viewType);
    Read (o, "Image", r.image);
    Read (o, "PerspectiveCamera", r.perspectiveCamera);
    Read (o, "OrthogonalCamera", r.orthogonalCamera);
    Read (o, "Pinpoint", r.pinpoint);
    Read (o, "Source", r.source);
    Read (o, "ViewName", r.viewName);
    Read (o, "ModelName", r.modelName);
    Read (o, "Comments", r.comments);
    Read (o, "ViewUniqueId", r.viewUniqueId);
    Read (o, "WasCreatedFromSheetInstance", r.wasCreatedFromSheetInstance);
    Read (o, "ViewStateSummary", r.viewStateSummary);
    Read (o, "ViewState", r.viewState);
}

void Map (const Value& o, CustomAttribute& r)
{
    Read (o, "Id", r.id);
    Read (o, "Name", r.name);
    Read (o, "IsMandatory", r.isMandatory);
    Read (o, "PredefinedValues", r.predefinedValues);
    Read (o, "TextValue", r.textValue);
}

void Map (const Value& o, Issue& r)
{
    Read (o, "Id", r.id);
    Read (o, "ProjectId", r.projectId);
    Read (o, "Title", r.title);
    Read (o, "Number", r.number);
    Read (o, "Description", r.description);
    Read (o, "Group", r.group);
    Read (o, "Author", r.author);
    Read (o, "AssignedTo", r.assignedTo);
    Read (o, "LastModificationAuthor", r.lastModificationAuthor);
    ReadDate (o, "LastModificationDate", r.lastModificationDate);
    ReadDate (o, "DueDate", r.dueDate);
    ReadDate (o, "CreationDate", r.creationDate);
    ReadDate (o, "ClosingDate", r.closingDate);
    Read (o, "DefaultViewpointId", r.defaultViewpointId);
    Read (o, "Disciplines", r.disciplines);
    Read (o, "ProjectPhase", r.projectPhase);
    Read (o, "ProjectZone", r.projectZone);
    Read (o, "Priority", r.priority);
    Read (o, "Status", r.status);
    Read (o, "Type", r.type);
    // Confidentiality and NotifyList are wrapper objects in the JSON. Their lists are lifted
    // straight into the issue's flat fields, and a missing or non-object wrapper leaves those
    // lists empty.
    if (const Value* confidentiality = Member (o, "Confidentiality");
        confidentiality != nullptr && confidentiality->IsObject ())
        Read (*confidentiality, "Teams", r.confidentialityTeams);
    if (const Value* notify = Member (o, "NotifyList"); notify != nullptr && notify->IsObject ()) {
        Read (*notify, "TeamsToNotify", r.teamsToNotify);
        Read (*notify, "UsersToNotify", r.usersToNotify);
    }
    Read (o, "CustomAttributes", r.customAttributes);
    Read (o, "CreationSource", r.creationSource);
    Read (o, "Viewpoints", r.viewpoints);
}

}  // namespace

// The bytes are taken by value because an in-place parse writes into the buffer and the DOM's
// strings point into it. Map copies each string into host text before the function returns, while
// the buffer still holds it.
GS::Array<Issue> LoadIssues (std::string bytes)
{
    rapidjson::Document document;
    // The full-precision flag makes a number such as 1.0471975511965976 parse to the nearest
    // double rather than to a faster approximation.
    document.ParseInsitu<rapidjson::kParseFullPrecisionFlag> (&bytes[0]);
    GS::Array<Issue> issues;
    // A parse error and a root that is not an array both give an empty list, which cannot be told
    // apart from a page with no issues.
    if (document.HasParseError () || !document.IsArray ())
        return issues;
    issues.EnsureCapacity (static_cast<GS::USize> (document.Size ()));
    // As with the nested lists, elements that are not objects are skipped. PushNew appends a
    // default issue, and Map fills it where it lives.
    for (const Value& element : document.GetArray ()) {
        if (element.IsObject ())
            Map (element, issues.PushNew ());
    }
    return issues;
}

}  // namespace handwritten
