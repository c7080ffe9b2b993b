/*
 * Serializes hubs, projects and their attribute catalogues. Hub, ShortProject and Project each
 * have a constructor taking a rapidjson value, which loads only when the value is an object, so a
 * null or non-object element gives a model with nothing set. The other classes are loaded only
 * through LoadFromJsonValue. Each class has one field list, shared by its load, store and
 * streaming overrides, so all three see the same members in the same order.
 */
#include "models/HubProjectModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

// A service answer element that is not an object (null in a list, say) has nothing to load, and
// the property loads must never be handed anything but an object.
bool IsObject (const rapidjson::Value* value)
{
    // False for a null pointer and for any value that is not an object, such as null, an array or
    // a number in a list of projects.
    return value != nullptr && value->IsObject ();
}

template <typename Record, typename Visit>
void HubFields (Record& r, Visit&& visit)
{
    // Hub and ShortProject list the same five members in the same order, but as separate lists, so
    // a change to one does not reach the other.
    visit (r.Id, r.Name, AsDateTime (r.CreationDate), r.Author, r.Image);
}

template <typename Record, typename Visit>
void ShortProjectFields (Record& r, Visit&& visit)
{
    visit (r.Id, r.Name, AsDateTime (r.CreationDate), r.Author, r.Image);
}

// The text values are written before the predefined values, and the kind last.
template <typename Record, typename Visit>
void ProjectCustomAttributeFields (Record& r, Visit&& visit)
{
    visit (r.Id, r.Name, r.ProjectCustomAttributeTextValues, r.ProjectCustomAttributeValues, r.Type);
}

template <typename Record, typename Visit>
void TranslationFields (Record& r, Visit&& visit)
{
    visit (r.Language, r.Name);
}

template <typename Record, typename Visit>
void SystemAttributeNameFields (Record& r, Visit&& visit)
{
    // The name arrives only through Translations, each holding the Language and Name that
    // TranslationFields lists.
    visit (r.Type, r.Translations);
}

template <typename Record, typename Visit>
void ProjectFields (Record& r, Visit&& visit)
{
    // Project starts with the same five members as a hub or short project, followed by the issue
    // count, the settings and each catalogue the project carries. Of these, only CreationDate goes
    // through AsDateTime.
    visit (r.Id, r.Name, AsDateTime (r.CreationDate), r.Author, r.Image, r.TotalIssues, r.ProjectSettings,
           r.IssuesGroups, r.Disciplines, r.Priorities, r.Statuses, r.Types, r.Phases, r.Zones, r.Users, r.Teams,
           r.ProjectCustomAttributes, r.ProjectSystemAttributeNames);
}

}  // namespace

// When value is not an object, every member stays unset and nothing is passed to the loaders.
Hub::Hub (const rapidjson::Value* value)
{
    if (IsObject (value))
        LoadFromJsonValue (value);
}

void Hub::LoadFromJsonValue (const rapidjson::Value* value)
{
    HubFields (*this, Load {value});
}
void Hub::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    HubFields (*this, Store {object, allocator, writeNulls});
}
void Hub::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    HubFields (*this, Write {writer, writeNulls});
}

// The same guard as Hub: a non-object value gives a ShortProject with nothing set.
ShortProject::ShortProject (const rapidjson::Value* value)
{
    if (IsObject (value))
        LoadFromJsonValue (value);
}

void ShortProject::LoadFromJsonValue (const rapidjson::Value* value)
{
    ShortProjectFields (*this, Load {value});
}
void ShortProject::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ShortProjectFields (*this, Store {object, allocator, writeNulls});
}
void ShortProject::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ShortProjectFields (*this, Write {writer, writeNulls});
}

// There is no guarding constructor here, so the caller must check that the value is an object
// before handing it to LoadFromJsonValue.
void ProjectCustomAttribute::LoadFromJsonValue (const rapidjson::Value* value)
{
    ProjectCustomAttributeFields (*this, Load {value});
}
void ProjectCustomAttribute::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator,
                                                    bool writeNulls) const
{
    ProjectCustomAttributeFields (*this, Store {object, allocator, writeNulls});
}
void ProjectCustomAttribute::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ProjectCustomAttributeFields (*this, Write {writer, writeNulls});
}

// Reached with each translation element; the object-only rule applies here as well.
void ProjectSystemAttributeNameTranslation::LoadFromJsonValue (const rapidjson::Value* value)
{
    TranslationFields (*this, Load {value});
}
void ProjectSystemAttributeNameTranslation::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator,
                                                                   bool writeNulls) const
{
    TranslationFields (*this, Store {object, allocator, writeNulls});
}
void ProjectSystemAttributeNameTranslation::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    TranslationFields (*this, Write {writer, writeNulls});
}

void ProjectSystemAttributeName::LoadFromJsonValue (const rapidjson::Value* value)
{
    SystemAttributeNameFields (*this, Load {value});
}
void ProjectSystemAttributeName::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator,
                                                        bool writeNulls) const
{
    SystemAttributeNameFields (*this, Store {object, allocator, writeNulls});
}
void ProjectSystemAttributeName::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    SystemAttributeNameFields (*this, Write {writer, writeNulls});
}

// The same guard again. On a non-object value, Project is left with no member set, including each
// catalogue list.
Project::Project (const rapidjson::Value* value)
{
    if (IsObject (value))
        LoadFromJsonValue (value);
}

// Loads the settings and all the catalogues in one pass, in the order of ProjectFields.
void Project::LoadFromJsonValue (const rapidjson::Value* value)
{
    ProjectFields (*this, Load {value});
}
void Project::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ProjectFields (*this, Store {object, allocator, writeNulls});
}
void Project::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ProjectFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
