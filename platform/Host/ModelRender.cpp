/*
 * Draws the model into an RGB picture in software. MakeView turns the current window's state into
 * a View: a plan from above for any window but the 3D one, otherwise the 3D perspective camera or
 * the axonometric matrix. Project maps world points to pixels, each with a closeness value.
 * FillTriangle writes each pixel that is nearer than the depth buffer and not cut away.
 * RenderCurrentWindow walks the elements by type and draws each as a shaded sphere when its
 * library part's 3D script starts with a sphere, otherwise as its shaded box. CurrentView hands
 * out the same frame the render uses.
 */
#include "ModelRender.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Host {

namespace {

using Geometry::Coord3D;

// Where world points land on the screen: camera frame (right, up, towards the scene), a centre
// point, and either a focal length (perspective) or a scale in pixels per unit.
struct View {
    // Chooses Project's branch and whether DrawPolygon clips against the near plane.
    bool perspective = false;
    Coord3D eye;  // perspective: the camera; otherwise the point at the screen's centre
    Coord3D right;
    Coord3D up;
    Coord3D forward;
    // Pixels from the eye to the image plane, set from the view cone as (width / 2) / tan(cone /
    // 2); a 90° cone in an 800 pixel window gives 400.
    double focal = 1.0;
    // Pixels per model unit; for a plan the window width over the zoom width, so 800 pixels over a
    // 100 unit box gives 8.
    double scaleX = 1.0;
    double scaleY = 1.0;
    double width = 0.0;
    double height = 0.0;
    // Perspective polygons are clipped to at least this depth along forward, so the 1 / z in
    // Project stays finite and positive.
    double nearDistance = 0.05;
};

// A projected vertex; FillTriangle blends closeness and world with the same barycentric weights as
// the pixel position.
struct ScreenPoint {
    double x;
    double y;
    double closeness;  // larger is nearer; linear in screen space
    Coord3D world;     // perspective: world / depth, so that it too is linear in screen space
};

double Dot (const Coord3D& a, const Coord3D& b)
{
    return Geometry::MulsVectors3D (a, b);
}

// A camera looking within this sine of straight up or down takes the y axis for the vertical when
// it makes its up vector: nearer the vertical, (forward x Z) is too short to give a direction.
constexpr double VerticalSine = 1e-9;

// The up vector of a camera without roll; forward is a unit vector.
Coord3D UpFor (const Coord3D& forward)
{
    // For a unit forward, the length of forward x Z is the sine of its angle to the vertical.
    const Coord3D side = Geometry::MulvVectors3D (forward, Coord3D (0, 0, 1));
    if (Geometry::LenVector3D (side) > VerticalSine)
        return Geometry::MulvVectors3D (side, forward).NormalizeVector ();
    // Looking straight down, forward (0,0,-1) gives (forward x Y) = (1,0,0) and then up = (0,1,0).
    return Geometry::MulvVectors3D (Geometry::MulvVectors3D (forward, Coord3D (0, 1, 0)), forward).NormalizeVector ();
}

// Builds the frame from the current window: a top-down plan from the zoom box, a perspective from
// the camera, target, roll and view cone, or an axonometry from the projection matrix and the 3D
// window's scale and offsets.
View MakeView (const ModelState& model)
{
    View v;
    v.width = model.drawWidth;
    v.height = model.drawHeight;
    if (model.currentWindow != APIWind_3DModelID) {
        // A plan from above: the zoomed area fills the window.
        API_Box box = model.zoom;
        // The negated tests also catch NaN; an empty, inverted or undefined zoom falls back to a
        // 100 x 100 box around the origin, which keeps the scales below finite and positive.
        if (!(box.xMax > box.xMin) || !(box.yMax > box.yMin))
            box = API_Box {-50.0, -50.0, 50.0, 50.0};
        v.right = Coord3D (1, 0, 0);
        v.up = Coord3D (0, 1, 0);
        v.forward = Coord3D (0, 0, -1);
        // Without perspective the eye is the world point at the screen's centre, here the middle
        // of the box.
        v.eye = Coord3D ((box.xMin + box.xMax) / 2.0, (box.yMin + box.yMax) / 2.0, 0.0);
        // Each axis has its own scale, so the box always fills the window: a 100 x 50 box in 800 x
        // 600 pixels gives 8 and 12.
        v.scaleX = v.width / (box.xMax - box.xMin);
        v.scaleY = v.height / (box.yMax - box.yMin);
        return v;
    }
    if (model.projection.isPersp) {
        const auto& p = model.projection.persp;
        v.perspective = true;
        v.eye = Coord3D (p.cameraX, p.cameraY, p.cameraZ);
        v.forward = (Coord3D (p.targetX, p.targetY, p.targetZ) - v.eye).NormalizeVector ();
        // When the camera sits on its target the direction has zero length, and the camera then
        // looks along +Y.
        if (Geometry::LenVector3D (v.forward) == 0.0)
            v.forward = Coord3D (0, 1, 0);
        const Coord3D base = UpFor (v.forward);
        // Rotates the unrolled up vector about forward; base is at right angles to forward, so
        // only the cos and sin terms remain. A roll of 90° looking along +Y turns up from +Z to
        // +X.
        const double roll = p.rollAngle * M_PI / 180.0;
        v.up = base * std::cos (roll) + Geometry::MulvVectors3D (v.forward, base) * std::sin (roll);
        // Right-handed: looking along +Y with +Z up gives right = +X.
        v.right = Geometry::MulvVectors3D (v.forward, v.up);
        // The clamp keeps tan(cone / 2) finite and non-zero.
        const double cone = std::clamp (p.viewCone, 1.0, 179.0) * M_PI / 180.0;
        v.focal = (v.width / 2.0) / std::tan (cone / 2.0);
        return v;
    }
    // The screen axes come from matrix entries 0 to 2, 4 to 6 and 8 to 10, rows of four, with the
    // third negated to look into the scene; each is normalised.
    const double* m = model.projection.axono.tranmat.tmx;
    v.right = Coord3D (m[0], m[1], m[2]).NormalizeVector ();
    v.up = Coord3D (m[4], m[5], m[6]).NormalizeVector ();
    v.forward = Coord3D (-m[8], -m[9], -m[10]).NormalizeVector ();
    const auto& w = model.window3D;
    // Scales that are not positive fall back to 1, so the divisions below stay defined.
    v.scaleX = w.scaleX > 0.0 ? w.scaleX : 1.0;
    v.scaleY = w.scaleY > 0.0 ? w.scaleY : 1.0;
    // The screen's centre on the plane through the origin at right angles to the view.
    const Geometry::Plane plane (Coord3D (0, 0, 0), -v.forward);
    // Plane coordinates of the window centre: the pixel centre (width / 2, -height / 2) shifted by
    // the window offsets, then divided by the scales. For example, 800 x 600 pixels with no offset
    // and scale 2 give (200, -150).
    const Coord3D centre ((v.width / 2.0 - w.offsetX) / v.scaleX, (-v.height / 2.0 - w.offsetY) / v.scaleY, 0.0);
    v.eye = plane.PlaneToWorld (centre);
    return v;
}

// Expresses the point in the camera frame. Screen y grows downwards, hence the minus. Perspective
// divides by depth z and takes 1 / z as closeness: with focal 400, x = 1 and z = 2 the point lands
// 200 pixels right of centre with closeness 0.5. Otherwise closeness is -z, so a smaller depth
// gives a larger value.
ScreenPoint Project (const View& v, const Coord3D& world)
{
    const Coord3D rel = world - v.eye;
    const double x = Dot (rel, v.right);
    const double y = Dot (rel, v.up);
    const double z = Dot (rel, v.forward);
    if (v.perspective) {
        // Project is only called from DrawPolygon, which has already clipped perspective polygons
        // to depths of at least nearDistance, so z is positive here.
        const double inv = 1.0 / z;
        return {v.width / 2.0 + v.focal * x * inv, v.height / 2.0 - v.focal * y * inv, inv, world * inv};
    }
    return {v.width / 2.0 + x * v.scaleX, v.height / 2.0 - y * v.scaleY, -z, world};
}

// Everything one render's fills share: the picture, a depth buffer with one closeness per pixel in
// the picture's row-major order, and the cut planes.
struct Target {
    StandIn::Model::Picture* picture;
    std::vector<double>* depth;
    const std::vector<Geometry::PlaneEq>* cuts;
};

// A point is cut away when it lies on the positive side of any plane; points on a plane are kept,
// and an empty list cuts nothing.
bool IsCutAway (const std::vector<Geometry::PlaneEq>& cuts, const Coord3D& p)
{
    for (const auto& c : cuts)
        if (c.a * p.x + c.b * p.y + c.c * p.z + c.d > 0.0)
            return true;
    return false;
}

void FillTriangle (const Target& t, const View& v, const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                   const std::array<std::uint8_t, 3>& colour)
{
    // Twice the signed area. Its sign follows the winding, and the weights below divide by it, so
    // both windings fill. Degenerate or non-finite triangles draw nothing.
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs (area) < 1e-12 || !std::isfinite (area))
        return;
    const int w = t.picture->width;
    const int h = t.picture->height;
    // The bounding box clamped to the picture; a triangle wholly off screen leaves x0 > x1 or y0 >
    // y1, and the loops then do not run.
    const int x0 = std::max (0, static_cast<int> (std::floor (std::min ({a.x, b.x, c.x}))));
    const int x1 = std::min (w - 1, static_cast<int> (std::ceil (std::max ({a.x, b.x, c.x}))));
    const int y0 = std::max (0, static_cast<int> (std::floor (std::min ({a.y, b.y, c.y}))));
    const int y1 = std::min (h - 1, static_cast<int> (std::ceil (std::max ({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        // Samples at pixel centres.
        const double py = y + 0.5;
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5;
            // wa is the area of (p, b, c) over the whole, and wb likewise for a; wc is what
            // remains. A pixel centre at a gives wa = 1 and wb = wc = 0.
            const double wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            const double wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            const double wc = 1.0 - wa - wb;
            // A negative weight puts the pixel outside; weight 0 means it is on an edge and is
            // still filled.
            if (wa < 0.0 || wb < 0.0 || wc < 0.0)
                continue;
            // Linear blending is right for both kinds of view: 1 / z is linear in screen space,
            // and so is -z without perspective.
            const double closeness = wa * a.closeness + wb * b.closeness + wc * c.closeness;
            const std::size_t index =
                static_cast<std::size_t> (y) * static_cast<std::size_t> (w) + static_cast<std::size_t> (x);
            // The buffer starts at minus infinity, so the first fill of a pixel passes; on a tie
            // the earlier fill stays.
            if (closeness <= (*t.depth)[index])
                continue;
            if (!t.cuts->empty ()) {
                Coord3D world = a.world * wa + b.world * wb + c.world * wc;
                // In perspective the blended values are world / z, so dividing by the blended 1 /
                // z recovers the true world point.
                if (v.perspective)
                    world = world * (1.0 / closeness);
                if (IsCutAway (*t.cuts, world))
                    continue;
            }
            (*t.depth)[index] = closeness;
            // Three bytes per pixel, at the same index as the depth buffer.
            std::uint8_t* pixel = &t.picture->rgb[index * 3];
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
        }
    }
}

// Draws a polygon of world points, cut by the near plane for a perspective.
void DrawPolygon (const Target& t, const View& v, std::vector<Coord3D> polygon,
                  const std::array<std::uint8_t, 3>& colour)
{
    // Clips against the near plane edge by edge: a vertex in front is kept, and an edge crossing
    // the plane adds its crossing point. Signed distances dp = 1 and dq = -1 put the new point
    // midway.
    if (v.perspective) {
        std::vector<Coord3D> clipped;
        for (std::size_t i = 0; i < polygon.size (); ++i) {
            const Coord3D& p = polygon[i];
            const Coord3D& q = polygon[(i + 1) % polygon.size ()];
            const double dp = Dot (p - v.eye, v.forward) - v.nearDistance;
            const double dq = Dot (q - v.eye, v.forward) - v.nearDistance;
            if (dp >= 0.0)
                clipped.push_back (p);
            if ((dp >= 0.0) != (dq >= 0.0))
                clipped.push_back (p + (q - p) * (dp / (dp - dq)));
        }
        polygon.swap (clipped);
    }
    // A polygon wholly behind the near plane, or one with fewer than three points, draws nothing.
    if (polygon.size () < 3)
        return;
    // Fans triangles from the first vertex, which covers convex polygons such as box faces, sphere
    // quads and their near-plane clips.
    const ScreenPoint first = Project (v, polygon[0]);
    ScreenPoint previous = Project (v, polygon[1]);
    for (std::size_t i = 2; i < polygon.size (); ++i) {
        const ScreenPoint next = Project (v, polygon[i]);
        FillTriangle (t, v, first, previous, next, colour);
        previous = next;
    }
}

// The element type picks one of eight colours modulo eight, so types eight apart share a colour.
std::array<std::uint8_t, 3> TypeColour (API_ElemTypeID type)
{
    static const std::array<std::array<std::uint8_t, 3>, 8> palette = {{{200, 170, 140},
                                                                        {120, 150, 200},
                                                                        {180, 180, 180},
                                                                        {150, 200, 150},
                                                                        {210, 120, 100},
                                                                        {230, 200, 90},
                                                                        {160, 120, 190},
                                                                        {90, 170, 170}}};
    return palette[static_cast<std::size_t> (type) % palette.size ()];
}

// Lambert shading from a fixed light with 0.35 ambient. fabs lights both sides of a face alike.
// Intensity stays within 0.35 to 1, so the bytes cannot overflow. Normal (0,0,1) meets the light
// at about 0.808, giving about 0.875, so 200 becomes 175.
std::array<std::uint8_t, 3> Shade (const std::array<std::uint8_t, 3>& colour, const Coord3D& normal)
{
    static const Coord3D light = Coord3D (0.3, 0.5, 0.8).NormalizeVector ();
    const double intensity = 0.35 + 0.65 * std::fabs (Dot (normal, light));
    std::array<std::uint8_t, 3> shaded {};
    for (std::size_t i = 0; i < 3; ++i)
        shaded[i] = static_cast<std::uint8_t> (std::lround (colour[i] * intensity));
    return shaded;
}

// Draws all six faces of the element's axis-aligned box, corners 0 to 3 at the bottom and 4 to 7
// above. The face normals only shade; hidden faces are removed by the depth buffer, not culled.
void DrawBox (const Target& t, const View& v, const ModelElement& e)
{
    const Coord3D& lo = e.boxMin;
    const Coord3D& hi = e.boxMax;
    const Coord3D corner[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                               {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    struct Face {
        int i[4];
        Coord3D normal;
    };
    static const Face faces[6] = {{{0, 1, 2, 3}, {0, 0, -1}}, {{4, 5, 6, 7}, {0, 0, 1}},  {{0, 1, 5, 4}, {0, -1, 0}},
                                  {{3, 2, 6, 7}, {0, 1, 0}},  {{0, 3, 7, 4}, {-1, 0, 0}}, {{1, 2, 6, 5}, {1, 0, 0}}};
    const auto colour = TypeColour (e.type);
    for (const Face& f : faces)
        DrawPolygon (t, v, {corner[f.i[0]], corner[f.i[1]], corner[f.i[2]], corner[f.i[3]]}, Shade (colour, f.normal));
}

// An object whose library part's 3D script draws a sphere ("SPHERE A": the markers): its centre
// and radius, and its material's surface colour. False for any other element.
bool SphereOf (const ModelState& model, const ModelElement& e, Coord3D* centre, double* radius,
               std::array<std::uint8_t, 3>* colour)
{
    // Only elements with object data can be spheres.
    const auto object = model.objects.find (e.guid);
    if (object == model.objects.end ())
        return false;
    const API_ObjectType& o = object->second.object;
    // libInd is one-based into libParts; an index out of range means no sphere.
    if (o.libInd < 1 || static_cast<std::size_t> (o.libInd) > model.libParts.size ())
        return false;
    bool sphere = false;
    // If a part has several 3D script sections, the last one decides; its script must begin with
    // "SPHERE " including the space.
    for (const LibPartSection& section : model.libParts[static_cast<std::size_t> (o.libInd - 1)].sections)
        if (section.type == 0x33445343u /* 3DSC */)
            sphere = section.bytes.compare (0, 7, "SPHERE ") == 0;
    if (!sphere)
        return false;
    // The object's level is relative to its story; an unknown story counts as level 0, and of
    // duplicate indexes the last wins.
    double storyLevel = 0.0;
    for (const API_StoryType& story : model.stories)
        if (story.index == o.storyIndex)
            storyLevel = story.level;
    *centre = Coord3D (o.posX, o.posY, storyLevel + o.level);
    *radius = o.xRatio;
    // Grey unless mat is a valid one-based index into materials.
    API_RGBColor rgb {0.8, 0.8, 0.8};
    if (o.mat >= 1 && static_cast<std::size_t> (o.mat) <= model.materials.size ())
        rgb = model.materials[static_cast<std::size_t> (o.mat - 1)].values.surfaceRGB;
    *colour = {static_cast<std::uint8_t> (std::lround (255 * std::clamp (rgb.f_red, 0.0, 1.0))),
               static_cast<std::uint8_t> (std::lround (255 * std::clamp (rgb.f_green, 0.0, 1.0))),
               static_cast<std::uint8_t> (std::lround (255 * std::clamp (rgb.f_blue, 0.0, 1.0)))};
    return true;
}

// A sphere of quads between parallels and meridians, each shaded by its outward normal.
void DrawSphere (const Target& t, const View& v, const Coord3D& centre, double radius,
                 const std::array<std::uint8_t, 3>& colour)
{
    // Draws 12 x 24 = 288 quads. at(i, j) is the unit direction at polar angle i steps from +Z and
    // azimuth j steps round it. At the poles two corners of a quad coincide, and FillTriangle
    // skips the zero-area half of the fan.
    constexpr int Parallels = 12;
    constexpr int Meridians = 24;
    auto at = [&] (int i, int j) {
        const double polar = M_PI * i / Parallels;
        const double azimuth = 2.0 * M_PI * j / Meridians;
        return Coord3D (std::sin (polar) * std::cos (azimuth), std::sin (polar) * std::sin (azimuth), std::cos (polar));
    };
    for (int i = 0; i < Parallels; ++i)
        for (int j = 0; j < Meridians; ++j) {
            const Coord3D n[4] = {at (i, j), at (i + 1, j), at (i + 1, j + 1), at (i, j + 1)};
            // The quad's normal is the normalised mean of its four corner directions.
            const Coord3D normal = (n[0] + n[1] + n[2] + n[3]).NormalizeVector ();
            DrawPolygon (
                t, v, {centre + n[0] * radius, centre + n[1] * radius, centre + n[2] * radius, centre + n[3] * radius},
                Shade (colour, normal));
        }
}

}  // namespace

// Built by the same MakeView as the render, so the frame it returns is the one the picture was
// drawn with.
StandIn::Model::DrawnView CurrentView (const ModelState& model)
{
    const View v = MakeView (model);
    return {v.perspective, v.eye, v.right, v.up, v.forward};
}

// The picture is at least 1 x 1 pixel, starts as grey 235 and has an empty depth buffer. Cut
// planes apply only in the 3D window with cutting on; elements hidden in 3D are skipped there but
// still drawn in plans. Elements are drawn grouped by type, and that order decides only between
// equal depths.
StandIn::Model::Picture RenderCurrentWindow (const ModelState& model)
{
    StandIn::Model::Picture picture;
    picture.width = std::max (1, model.drawWidth);
    picture.height = std::max (1, model.drawHeight);
    picture.rgb.assign (static_cast<std::size_t> (picture.width) * static_cast<std::size_t> (picture.height) * 3, 235);
    std::vector<double> depth (static_cast<std::size_t> (picture.width) * static_cast<std::size_t> (picture.height),
                               -std::numeric_limits<double>::infinity ());
    std::vector<Geometry::PlaneEq> cuts;
    const bool in3D = model.currentWindow == APIWind_3DModelID;
    if (in3D && model.cutPlanesOn)
        for (const auto& s : model.cutShapes)
            cuts.emplace_back (s.pa, s.pb, s.pc, s.pd);
    const View view = MakeView (model);
    const Target target {&picture, &depth, &cuts};
    for (const auto& entry : model.elements.ByType ())
        for (const TypeEntry& element : entry.second) {
            const ModelElement& e = model.elements.At (element.slot);
            if (in3D && !e.shownIn3D)
                continue;
            Coord3D centre;
            double radius = 0.0;
            std::array<std::uint8_t, 3> colour {};
            if (SphereOf (model, e, &centre, &radius, &colour))
                DrawSphere (target, view, centre, radius, colour);
            else
                DrawBox (target, view, e);
        }
    return picture;
}

}  // namespace Host
