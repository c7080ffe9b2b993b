#include "ProjectFileRead.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "Guid.hpp"

namespace Host::ProjectFileRead {

namespace {

// Camera points nearer each other than a billionth of their largest coordinate (at least 1 m) are
// one point once a turn or an offset rounds them: they give the view no direction.
bool AreApart (const Geometry::Coord3D& a, const Geometry::Coord3D& b)
{
    const double scale = std::max (
        {1.0, std::fabs (a.x), std::fabs (a.y), std::fabs (a.z), std::fabs (b.x), std::fabs (b.y), std::fabs (b.z)});
    return Geometry::LenVector3D (b - a) > 1e-9 * scale;
}

// How far from 1 the length of a direction may lie for it to be taken as normalised: far more than
// the few units in the last place by which the length of a vector normalised misses 1.
constexpr double UnitLengthRounding = 1e-12;

// Looks from position towards target without perspective: rows right, up and towards the viewer.
void SetAxonometry (const Geometry::Coord3D& position, const Geometry::Coord3D& target,
                    API_3DProjectionInfo* projection)
{
    // A direction of unit length but for rounding is taken as it is: the writer writes the
    // matrix's own direction, which normalising again could move by its last bit at every save.
    const Geometry::Coord3D look = target - position;
    const Geometry::Coord3D forward =
        std::fabs (Geometry::LenVector3D (look) - 1.0) <= UnitLengthRounding ? look : look.NormalizeVector ();
    Geometry::Coord3D right (forward.y, -forward.x, 0.0);
    right = Geometry::LenVector3D (right) < 1e-9 ? Geometry::Coord3D (1.0, 0.0, 0.0) : right.NormalizeVector ();
    const Geometry::Coord3D up (right.y * forward.z - right.z * forward.y, right.z * forward.x - right.x * forward.z,
                                right.x * forward.y - right.y * forward.x);
    const double rows[12] = {right.x, right.y, right.z,    0.0,        up.x,       up.y,
                             up.z,    0.0,     -forward.x, -forward.y, -forward.z, 0.0};
    projection->isPersp = false;
    std::copy (rows, rows + 12, projection->axono.tranmat.tmx);
}

}  // namespace

[[noreturn]] void Fail (const std::string& where, const std::string& what)
{
    throw std::runtime_error (where.empty () ? what : where + ": " + what);
}

std::string Member (const std::string& where, const char* name)
{
    return where.empty () ? name : where + "." + name;
}

std::string Item (const std::string& where, rapidjson::SizeType index)
{
    return where + "[" + std::to_string (index) + "]";
}

// Refuses members the format does not know, so a misspelt one is not silently ignored.
void OnlyMembers (const Value& object, const std::string& where, std::initializer_list<const char*> known)
{
    for (const auto& member : object.GetObject ()) {
        bool found = false;
        for (const char* name : known)
            found = found || std::strcmp (name, member.name.GetString ()) == 0;
        if (!found)
            Fail (where, std::string ("unknown member \"") + member.name.GetString () + "\"");
    }
}

const Value& Object (const Value& value, const std::string& where)
{
    if (!value.IsObject ())
        Fail (where, "must be an object");
    return value;
}

const Value* Find (const Value& object, const char* name)
{
    const auto found = object.FindMember (name);
    return found == object.MemberEnd () ? nullptr : &found->value;
}

const Value& Required (const Value& object, const std::string& where, const char* name)
{
    const Value* value = Find (object, name);
    if (value == nullptr)
        Fail (where, std::string ("the member \"") + name + "\" is missing");
    return *value;
}

double Number (const Value& value, const std::string& where, double low, double high)
{
    if (!value.IsNumber ())
        Fail (where, "must be a number");
    const double number = value.GetDouble ();
    const std::string outside = OutsideRange (number, low, high);
    if (!outside.empty ())
        Fail (where, outside);
    return number;
}

std::string OutsideRange (double number, double low, double high)
{
    if (std::isfinite (number) && number >= low && number <= high)
        return {};
    return "must lie between " + std::to_string (low) + " and " + std::to_string (high);
}

int Whole (const Value& value, const std::string& where, int low, int high)
{
    if (!value.IsInt () || value.GetInt () < low || value.GetInt () > high)
        Fail (where, "must be a whole number from " + std::to_string (low) + " to " + std::to_string (high));
    return value.GetInt ();
}

std::string Text (const Value& value, const std::string& where, std::size_t maxBytes)
{
    if (!value.IsString ())
        Fail (where, "must be a text");
    if (value.GetStringLength () > maxBytes)
        Fail (where, "is longer than " + std::to_string (maxBytes) + " bytes");
    return std::string (value.GetString (), value.GetStringLength ());
}

Geometry::Coord3D Point (const Value& value, const std::string& where)
{
    if (!value.IsArray () || value.Size () != 3)
        Fail (where, "must be a point [x, y, z]");
    const double x = Number (value[0], Item (where, 0), -MaxCoordinate, MaxCoordinate);
    const double y = Number (value[1], Item (where, 1), -MaxCoordinate, MaxCoordinate);
    const double z = Number (value[2], Item (where, 2), -MaxCoordinate, MaxCoordinate);
    return Geometry::Coord3D (x, y, z);
}

API_Guid ElementGuid (const Value& value, const std::string& where)
{
    const std::string text = Text (value, where, 38);
    const GS::Guid guid (text.c_str ());
    if (guid.IsNull ())
        Fail (where, "\"" + text + "\" is no GUID (or the null GUID)");
    API_Guid result;
    std::memcpy (&result, guid.GetBytes ().data (), sizeof result);
    return result;
}

bool HasStory (const std::vector<API_StoryType>& stories, int index)
{
    if (stories.empty ())
        return index == 0;
    for (const API_StoryType& story : stories)
        if (story.index == index)
            return true;
    return false;
}

void ReadCameraValue (const Value& value, const std::string& where, API_3DProjectionInfo* projection, bool perspective)
{
    Object (value, where);
    OnlyMembers (value, where, {"position", "target", "viewCone", "roll"});
    const Geometry::Coord3D position = Point (Required (value, where, "position"), Member (where, "position"));
    const Geometry::Coord3D target = Point (Required (value, where, "target"), Member (where, "target"));
    if (!AreApart (position, target))
        Fail (where, "the position and the target are one point");
    if (!perspective) {
        if (Find (value, "viewCone") != nullptr || Find (value, "roll") != nullptr)
            Fail (where, "an axonometry has no view cone and no roll");
        SetAxonometry (position, target, projection);
        return;
    }
    auto& persp = projection->persp;
    projection->isPersp = true;
    persp.cameraX = position.x;
    persp.cameraY = position.y;
    persp.cameraZ = position.z;
    persp.targetX = target.x;
    persp.targetY = target.y;
    persp.targetZ = target.z;
    if (const Value* cone = Find (value, "viewCone"))
        persp.viewCone = Number (*cone, Member (where, "viewCone"), 1.0, 179.0);
    if (const Value* roll = Find (value, "roll"))
        persp.rollAngle = Number (*roll, Member (where, "roll"), -360.0, 360.0);
}

}  // namespace Host::ProjectFileRead
