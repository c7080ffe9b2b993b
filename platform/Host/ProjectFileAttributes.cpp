// The project file's parts of attributes and library parts: layers, materials, the embedded
// library, library parts with their sections (bytes as hexadecimal digits), and per element its
// layer, its object data and its user data. Objects' additional parameters are not kept.
#include <initializer_list>

#include "ProjectFile.hpp"
#include "ProjectFileWrite.hpp"

namespace Host {

namespace {

using Writer = ProjectWriter;

// The length is passed along, so bytes after a NUL inside the text are written too, not cut at the
// first NUL.
void Text (Writer& w, const std::string& text)
{
    w.String (text.c_str (), static_cast<rapidjson::SizeType> (text.size ()));
}

// A colour goes out as a point of three numbers: red, green, blue.
void Color (Writer& w, const API_RGBColor& c)
{
    WritePoint (w, c.f_red, c.f_green, c.f_blue);
}

}  // namespace

// Each byte becomes two digits, high half first, so 0xA5 gives "a5" and the text is twice the
// bytes' length; no bytes give an empty text. The cast to unsigned char keeps bytes above 0x7f at
// indexes 0 to 15 rather than negative ones.
std::string HexOf (const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve (bytes.size () * 2);
    for (const char c : bytes) {
        hex.push_back (digits[static_cast<unsigned char> (c) >> 4]);
        hex.push_back (digits[static_cast<unsigned char> (c) & 0xf]);
    }
    return hex;
}

// The code's four bytes from most to least significant, always exactly four characters, NUL bytes
// kept.
std::string FourCharacters (GSType type)
{
    const char text[] = {static_cast<char> (type >> 24), static_cast<char> (type >> 16), static_cast<char> (type >> 8),
                         static_cast<char> (type)};
    return std::string (text, 4);
}

// Both lists go out in the model's order, each material's percentages and attenuations as arrays
// ordered as the comments on their keys give.
void WriteAttributes (ProjectWriter& w, const ModelState& model)
{
    w.Key ("layers");
    w.StartArray ();
    for (const LayerAttribute& layer : model.layers) {
        w.StartObject ();
        w.Key ("name");
        Text (w, layer.name);
        w.Key ("hidden");
        w.Bool (layer.hidden);
        w.EndObject ();
    }
    w.EndArray ();
    w.Key ("materials");
    w.StartArray ();
    for (const MaterialAttribute& material : model.materials) {
        const API_MaterialType& m = material.values;
        w.StartObject ();
        w.Key ("name");
        Text (w, material.name);
        w.Key ("type");
        w.Int (m.mtype);
        w.Key ("percents");  // ambient, diffuse, specular, transparency
        w.StartArray ();
        // The braced shorts form an initializer list, so the four values go out in this fixed
        // order.
        for (const short value : {m.ambientPc, m.diffusePc, m.specularPc, m.transpPc})
            w.Int (value);
        w.EndArray ();
        w.Key ("shine");
        w.Int (m.shine);
        w.Key ("attenuations");  // transparency, emission
        w.StartArray ();
        w.Int (m.transpAtt);
        w.Int (m.emissionAtt);
        w.EndArray ();
        w.Key ("surface");
        Color (w, m.surfaceRGB);
        w.Key ("specular");
        Color (w, m.specularRGB);
        w.Key ("emission");
        Color (w, m.emissionRGB);
        w.EndObject ();
    }
    w.EndArray ();
}

// The embedded library's key is left out when it is empty. Section bytes go out as hexadecimal so
// that any byte, a NUL included, survives the JSON text.
void WriteLibParts (ProjectWriter& w, const ModelState& model)
{
    if (!model.embeddedLibrary.empty ()) {
        w.Key ("embeddedLibrary");
        Text (w, model.embeddedLibrary);
    }
    w.Key ("libraryParts");
    w.StartArray ();
    for (const StoredLibPart& part : model.libParts) {
        w.StartObject ();
        w.Key ("name");
        Text (w, part.name);
        w.Key ("type");
        w.Int (part.type);
        w.Key ("parent");
        Text (w, part.parentUnID);
        w.Key ("folder");
        Text (w, part.folder);
        w.Key ("placeable");
        w.Bool (part.placeable);
        w.Key ("template");
        w.Bool (part.isTemplate);
        w.Key ("sections");
        w.StartArray ();
        for (const LibPartSection& section : part.sections) {
            w.StartObject ();
            w.Key ("type");
            Text (w, FourCharacters (section.type));
            w.Key ("sub");
            w.Int (section.subIdent);
            w.Key ("hex");
            Text (w, HexOf (section.bytes));
            w.EndObject ();
        }
        w.EndArray ();
        w.EndObject ();
    }
    w.EndArray ();
}

// The layer always goes out; "object" and "userData" only when the model keeps an entry under the
// element's GUID. Only the object's library index, position (posX, posY, level), xRatio, yRatio
// and material are written.
void WriteElementData (ProjectWriter& w, const ModelState& model, const ModelElement& e)
{
    w.Key ("layer");
    w.Int (e.layer);
    const auto object = model.objects.find (e.guid);
    if (object != model.objects.end ()) {
        const API_ObjectType& o = object->second.object;
        w.Key ("object");
        w.StartObject ();
        w.Key ("libInd");
        w.Int (o.libInd);
        w.Key ("position");
        WritePoint (w, o.posX, o.posY, o.level);
        w.Key ("a");
        w.Double (o.xRatio);
        w.Key ("b");
        w.Double (o.yRatio);
        w.Key ("material");
        w.Int (o.mat);
        w.EndObject ();
    }
    const auto data = model.userData.find (e.guid);
    if (data != model.userData.end ()) {
        w.Key ("userData");
        w.StartObject ();
        w.Key ("version");
        w.Int (data->second.version);
        w.Key ("platformSign");
        w.Int (data->second.platformSign);
        w.Key ("hex");
        Text (w, HexOf (data->second.bytes));
        w.EndObject ();
    }
}

}  // namespace Host
