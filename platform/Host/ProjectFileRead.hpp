// The pieces every part of the project file is read with: typed values that name their place
// in the file when they fail ("elements[3].box.min[0]: must be a number").
#ifndef HOST_PROJECTFILEREAD_HPP
#define HOST_PROJECTFILEREAD_HPP

#include <initializer_list>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "APIModelDefs.h"
#include "Geometry.hpp"

namespace Host::ProjectFileRead {

constexpr double MaxCoordinate = 1e6;  // metres; keeps every later product of coordinates finite

using Value = rapidjson::Value;

// Throws std::runtime_error "<where>: <what>".
[[noreturn]] void Fail (const std::string& where, const std::string& what);
std::string Member (const std::string& where, const char* name);
std::string Item (const std::string& where, rapidjson::SizeType index);
// Refuses members the format does not know, so a misspelt one is not silently ignored.
void OnlyMembers (const Value& object, const std::string& where, std::initializer_list<const char*> known);
const Value& Object (const Value& value, const std::string& where);
const Value* Find (const Value& object, const char* name);
const Value& Required (const Value& object, const std::string& where, const char* name);
double Number (const Value& value, const std::string& where, double low, double high);
// Empty when number is finite and from low to high, else what Number says of it ("must lie
// between <low> and <high>"), for checks of values that are to be written.
std::string OutsideRange (double number, double low, double high);
int Whole (const Value& value, const std::string& where, int low, int high);
std::string Text (const Value& value, const std::string& where, std::size_t maxBytes);
Geometry::Coord3D Point (const Value& value, const std::string& where);
// A host GUID in its text form, not the null GUID.
API_Guid ElementGuid (const Value& value, const std::string& where);
// Whether a story of the list has the index; a project without stories has story 0 alone.
bool HasStory (const std::vector<API_StoryType>& stories, int index);
// {position, target, viewCone, roll}: a perspective; without perspective {position, target} only,
// an axonometry looking from position towards target.
void ReadCameraValue (const Value& value, const std::string& where, API_3DProjectionInfo* projection,
                      bool perspective = true);

}  // namespace Host::ProjectFileRead

#endif
