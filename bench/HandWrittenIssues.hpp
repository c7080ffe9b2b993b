// The anchor of the record mapping's load: the issue-list page read as a user of RapidJSON would
// write it by hand, a DOM parsed in place and walked member by member into plain structs that
// hold what the add-on's records hold: the same fields, texts as host text (GS::UniString),
// lists as GS::Array, date-times as the host's time, the records the page may leave out as
// optional values.
#ifndef BENCH_HANDWRITTENISSUES_HPP
#define BENCH_HANDWRITTENISSUES_HPP

#include <optional>
#include <string>

#include "Array.hpp"
#include "UniString.hpp"

namespace handwritten {

struct User {
    int id = 0;
    GS::UniString userName, email, firstName, lastName, avatarUrl;
};

struct IdName {
    long id = 0;
    GS::UniString name;
};

struct ColorItem {
    long id = 0;
    GS::UniString name, color;
};

struct ColorWithOrder {
    long id = 0, order = 0;
    GS::UniString name, color;
};

struct Status {
    long id = 0;
    GS::UniString name, color;
    GS::Array<IdName> teamsAllowedForStatus;
};

struct Team {
    IdName team;
};

struct Xyz {
    double x = 0, y = 0, z = 0;
};

struct Component {
    GS::UniString ifcGuid, originatingSystem, authoringToolId;
};

struct ClippingPlane {
    Xyz location, direction;
};

struct SectionBox {
    Xyz center, rotation, size;
};

struct Image {
    GS::UniString thumbnailUrl;
    int thumbnailUrlExpiration = 0;
    GS::UniString id, name;
    long size = 0;
    int date = 0;
    GS::UniString url;
    int urlExpiration = 0;
};

struct PerspectiveCamera {
    Xyz position, direction, upVector;
    double fieldOfView = 0;
};

struct OrthogonalCamera {
    Xyz position, direction, upVector;
    double viewToWorldScale = 0, height = 0, width = 0;
};

struct Pinpoint {
    GS::UniString name;
    Xyz position;
    std::optional<Component> element1, element2;
};

struct Comment {
    long id = 0;
    User author;
    int creationDate = 0;
    GS::UniString comment, uniqueId;
};

struct ViewStateSummary {
    GS::UniString clipMode;
    GS::Array<ClippingPlane> clippingPlanes;
    std::optional<SectionBox> sectionBox;
    bool hasHiddenElements = false, hasSelectedElements = false;
};

struct ViewState {
    GS::Array<Component> hiddenElements, selectedElements;
    GS::UniString clipMode;
    std::optional<SectionBox> sectionBox;
    GS::Array<ClippingPlane> clippingPlanes;
};

struct Viewpoint {
    long id = 0, issueId = 0;
    GS::UniString viewType;
    std::optional<Image> image;
    std::optional<PerspectiveCamera> perspectiveCamera;
    std::optional<OrthogonalCamera> orthogonalCamera;
    std::optional<Pinpoint> pinpoint;
    GS::UniString source, viewName, modelName;
    GS::Array<Comment> comments;
    GS::UniString viewUniqueId;
    bool wasCreatedFromSheetInstance = false;
    std::optional<ViewStateSummary> viewStateSummary;
    std::optional<ViewState> viewState;
};

struct CustomAttribute {
    long id = 0;
    GS::UniString name;
    bool isMandatory = false;
    GS::Array<ColorItem> predefinedValues;
    GS::UniString textValue;
};

struct Issue {
    long id = 0, projectId = 0;
    GS::UniString title;
    long number = 0;
    GS::UniString description, group;
    std::optional<User> author, assignedTo, lastModificationAuthor;
    int lastModificationDate = 0, dueDate = 0, creationDate = 0, closingDate = 0;
    long defaultViewpointId = 0;
    GS::Array<IdName> disciplines;
    std::optional<ColorItem> projectPhase, projectZone;
    std::optional<ColorWithOrder> priority;
    std::optional<Status> status;
    std::optional<ColorItem> type;
    GS::Array<Team> confidentialityTeams;
    GS::Array<Team> teamsToNotify;
    GS::Array<User> usersToNotify;
    GS::Array<CustomAttribute> customAttributes;
    GS::UniString creationSource;
    GS::Array<Viewpoint> viewpoints;
};

// Every object of the page's root array as an issue, from the UTF-8 bytes handed over (parsed in
// place, in the caller's copy); a text that is no JSON array gives no issue.
GS::Array<Issue> LoadIssues (std::string bytes);

}  // namespace handwritten

#endif
