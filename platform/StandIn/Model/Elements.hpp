// Test-facing access to the elements area of the stand-in host's model: elements, the selection,
// the undoable commands run and what they changed.
#ifndef STANDIN_MODEL_ELEMENTS_HPP
#define STANDIN_MODEL_ELEMENTS_HPP

#include <cstddef>
#include <string>
#include <vector>

#include "APIdefs_Elements.h"
#include "APIdefs_LibParts.h"
#include "Geometry.hpp"

namespace StandIn::Model {

struct ElementSpec {
    API_ElemTypeID type = API_WallID;
    short story = 0;
    Geometry::Coord3D boxMin {0.0, 0.0, 0.0};
    Geometry::Coord3D boxMax {1.0, 1.0, 1.0};
    bool shownIn3D = true;
    API_Guid guid {};           // null: a new one
    API_Guid ifcId {};          // null: the element's own GUID
    API_Guid externalIfcId {};  // null: none
};
API_Guid AddElement (const ElementSpec& spec);
std::size_t ElementCount ();
bool IsShownIn3D (const API_Guid& element);
void SetShownIn3D (const API_Guid& element, bool shown);
// Elements that are shown in 3D, in creation order of their types.
std::vector<API_Guid> ShownIn3D ();

std::vector<API_Guid> Selection ();
void Select (const std::vector<API_Guid>& elements);

// The undoable commands run since the last Reset, by name, in order (refused ones are not listed).
std::vector<std::string> UndoableCommands ();
// The changes made to elements since the last Reset, in order, each with the name of the undoable
// command it was made in.
struct ElementChange {
    enum class Kind { Created, Deleted };
    Kind kind;
    API_Guid element;
    std::string command;
};
std::vector<ElementChange> ElementChanges ();

// The user deletes the element by hand (outside any add-on command): it goes, the change is noted
// under the command name "(user)", and an observed element's deletion reaches the add-on.
bool DeleteElementAsUser (const API_Guid& element);

// An object's record part (library part, story, position, level, A, B, material) and its layer;
// false when the element is no object of the model.
struct ObjectView {
    API_ObjectType object;
    API_AttributeIndex layer = 0;
    std::size_t parameterCount = 0;
};
bool GetObject (const API_Guid& element, ObjectView* view);
// The element's user data; false when it has none.
struct UserDataView {
    short version = 0;
    unsigned short platformSign = 0;
    std::string bytes;
};
bool GetUserData (const API_Guid& element, UserDataView* view);
void SetUserData (const API_Guid& element, const UserDataView& data);
bool IsObserved (const API_Guid& element);

}  // namespace StandIn::Model

#endif
