// The host side of the attribute functions (Functions/Attributes.def), layers and materials.
// Library parts are in LibPartFunctions.cpp.
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"

namespace Host {

namespace {

// The name goes into the header's own field and also, when the caller gave one, into the string
// that uniStringNamePtr points to.
void SetName (API_Attr_Head& head, const std::string& name)
{
    head.name = GS::UniString (name.c_str (), static_cast<GS::USize> (name.size ()), CC_UTF8);
    if (head.uniStringNamePtr != nullptr)
        *head.uniStringNamePtr = head.name;
}

std::string NameOf (const API_Attr_Head& head)
{
    // A name given through uniStringNamePtr wins over the header's own name field.
    const GS::UniString& name = head.uniStringNamePtr != nullptr ? *head.uniStringNamePtr : head.name;
    return name.ToUtf8 ();
}

template <typename List>
bool NameTaken (const List& list, const std::string& name)
{
    for (const auto& attribute : list)
        if (GS::UniString (attribute.name.c_str ()).IsEqual (GS::UniString (name.c_str ()), GS::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

GSErrCode ACAPI_Attribute_GetNum (API_AttrTypeID typeID, GS::UInt32& count)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Attribute_GetNum", std::to_string (typeID)); err != NoError)
        return err;
    const AttributesModel& model = Model ();
    switch (typeID) {
    case API_LayerID:
        count = static_cast<GS::UInt32> (model.layers.size ());
        return NoError;
    case API_MaterialID:
        count = static_cast<GS::UInt32> (model.materials.size ());
        return NoError;
    // Pens, line types and fill types are accepted, but the model holds none of them, so they
    // count 0.
    case API_PenID:
    case API_LinetypeID:
    case API_FilltypeID:
        count = 0;
        return NoError;
    default:
        // Any other type answers APIERR_BADPARS and leaves count untouched.
        return APIERR_BADPARS;
    }
}

GSErrCode ACAPI_Attribute_Get (API_Attribute* attribute)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Attribute_Get"); err != NoError)
        return err;
    if (attribute == nullptr)
        return APIERR_BADPARS;
    const AttributesModel& model = Model ();
    const API_AttributeIndex index = attribute->header.index;
    switch (attribute->header.typeID) {
    case API_LayerID:
        // Indices are 1-based within each type: with one layer only index 1 is valid, and it reads
        // position index - 1.
        if (index < 1 || static_cast<std::size_t> (index) > model.layers.size ())
            return APIERR_BADINDEX;
        attribute->layer.hidden = model.layers[static_cast<std::size_t> (index - 1)].hidden;
        SetName (attribute->header, model.layers[static_cast<std::size_t> (index - 1)].name);
        attribute->layer.head = attribute->header;
        return NoError;
    case API_MaterialID: {
        if (index < 1 || static_cast<std::size_t> (index) > model.materials.size ())
            return APIERR_BADINDEX;
        const MaterialAttribute& material = model.materials[static_cast<std::size_t> (index - 1)];
        attribute->material = material.values;
        SetName (attribute->header, material.name);
        // The stored material values carry an empty head, so the header holding the name just set
        // is copied back over it.
        attribute->material.head = attribute->header;
        return NoError;
    }
    default:
        return APIERR_BADPARS;
    }
}

GSErrCode ACAPI_Attribute_Create (API_Attribute* attribute, API_AttributeDef*)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Attribute_Create"); err != NoError)
        return err;
    if (attribute == nullptr)
        return APIERR_BADPARS;
    AttributesModel& model = Model ();
    const std::string name = NameOf (attribute->header);
    // A name must be non-empty and at most 255 characters as GS::UniString counts them; otherwise
    // the call answers APIERR_BADNAME.
    if (name.empty () || GS::UniString (name.c_str ()).GetLength () > 255)
        return APIERR_BADNAME;
    switch (attribute->header.typeID) {
    case API_LayerID:
        if (NameTaken (model.layers, name))
            return APIERR_ATTREXIST;
        model.layers.push_back (LayerAttribute {name, attribute->layer.hidden});
        // The new index is the new size, so with only the default layer the first created layer
        // answers 2.
        attribute->header.index = static_cast<API_AttributeIndex> (model.layers.size ());
        return NoError;
    case API_MaterialID: {
        if (NameTaken (model.materials, name))
            return APIERR_ATTREXIST;
        MaterialAttribute material;
        material.name = name;
        material.values = attribute->material;
        // The stored values get an empty head, because the name and index are kept in the
        // MaterialAttribute itself.
        material.values.head = API_Attr_Head ();
        model.materials.push_back (material);
        attribute->header.index = static_cast<API_AttributeIndex> (model.materials.size ());
        return NoError;
    }
    default:
        return APIERR_BADPARS;
    }
}

}  // namespace Host
