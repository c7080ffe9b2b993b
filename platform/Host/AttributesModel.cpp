/*
 * Seeds the model with its default layer and materials, and turns a parameter section into lines
 * of text and back again. Encoding prints doubles at full precision so that decoding reads the
 * same values back. Decoding accepts only version 1 and checks each line's leading word.
 */
#include "AttributesModel.hpp"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace Host {

namespace {

MaterialAttribute Material (const char* name, double red, double green, double blue)
{
    MaterialAttribute material;
    material.name = name;
    // Every default material gets the same ambient and diffuse percentages; only the surface
    // colour differs.
    material.values.ambientPc = 70;
    material.values.diffusePc = 80;
    material.values.surfaceRGB = API_RGBColor {red, green, blue};
    return material;
}

std::string Number (double value)
{
    char text[32];
    // Seventeen significant digits print any double so that it reads back unchanged; for example,
    // 0.1 prints as "0.10000000000000001".
    std::snprintf (text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

AttributesModel::AttributesModel ()
{
    // Every project has the host's own layer 1 and a few materials.
    layers.push_back (LayerAttribute {"Archicad Layer", false});
    materials.push_back (Material ("Paint - White", 0.95, 0.95, 0.95));
    materials.push_back (Material ("Concrete - Structural", 0.6, 0.6, 0.58));
    materials.push_back (Material ("Glass - Clear", 0.7, 0.85, 0.9));
}

// One line per value: "PARD 1", "A <a>", "B <b>", "details <fixSize> <autoHotspot>", then
// "par <type> <name> <value> <text>" per parameter.
std::string EncodeParameterSection (const ParameterSection& section)
{
    std::ostringstream out;
    out << "PARD 1\nA " << Number (section.a) << "\nB " << Number (section.b) << "\ndetails "
        << (section.details.fixSize ? 1 : 0) << ' ' << (section.details.autoHotspot ? 1 : 0) << '\n';
    for (const API_AddParType& p : section.parameters)
        out << "par " << p.typeID << ' ' << p.name << ' ' << Number (p.value) << ' ' << p.text << '\n';
    return out.str ();
}

bool DecodeParameterSection (const std::string& bytes, ParameterSection* section)
{
    std::istringstream in (bytes);
    std::string word;
    int version = 0;
    if (!(in >> word >> version) || word != "PARD" || version != 1)
        return false;
    ParameterSection read;
    int fix = 0;
    int hotspot = 0;
    std::string a, b, details;
    if (!(in >> a >> read.a >> b >> read.b >> details >> fix >> hotspot) || a != "A" || b != "B" ||
        details != "details")
        return false;
    read.details.fixSize = fix != 0;
    read.details.autoHotspot = hotspot != 0;
    std::string line;
    // This finishes the details line, so the loop starts at the first "par" line.
    std::getline (in, line);
    while (std::getline (in, line)) {
        std::istringstream parameter (line);
        API_AddParType p;
        int type = 0;
        std::string name;
        if (!(parameter >> word >> type >> name >> p.value) || word != "par" || name.size () >= sizeof p.name)
            return false;
        p.typeID = static_cast<API_AddParID> (type);
        std::memcpy (p.name, name.c_str (), name.size () + 1);
        std::string text;
        std::getline (parameter, text);
        // The encoder writes one space before the text, so an empty text arrives as " " and ends
        // up as "".
        if (!text.empty () && text[0] == ' ')
            text.erase (0, 1);
        // A longer text is cut at sizeof p.text - 1 bytes.
        std::strncpy (p.text, text.c_str (), sizeof p.text - 1);
        read.parameters.push_back (p);
    }
    *section = read;
    return true;
}

}  // namespace Host
