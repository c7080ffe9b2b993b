/*
 * Computes where a layout's drawing sits in the survey frame, as a position, a rotation and a
 * scale, for plan drawings and for section drawings. Both find the layout centre in the drawing's
 * own frame, shift and turn it by the survey offset and rotation, and take the scale from the
 * drawing's ratio, magnification and layout height. A drawing whose ratio times magnification is
 * zero or not finite gives no placement, and neither does any result that is not finite.
 */
#include "srv_SheetCalibration.hpp"

#include <cmath>

namespace velmora::services::calibration {

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double StoryViewHeight = 1.1;  // a plan cuts the story this high above its level

bool Finite (const Geometry::Coord3D& v)
{
    return std::isfinite (v.x) && std::isfinite (v.y) && std::isfinite (v.z);
}

GS::Optional<Placement> IfFinite (const Placement& placement)
{
    if (!Finite (placement.position) || !Finite (placement.rotation) || !std::isfinite (placement.scale))
        return {};
    return placement;
}

// The layout's centre in the drawing's frame: x = (W / 2000 - p.x) / (k1 k2), likewise y. Empty
// for a drawing whose scale is zero, which no division may take.
GS::Optional<Geometry::Coord> SheetPoint (const SheetDrawing& drawing)
{
    // Example: a layout width of 420, pos.x of 0.1 and a ratio times magnification of 0.01 give x
    // = (0.21 - 0.1) / 0.01 = 11.
    const double scale = drawing.ratio * drawing.magnification;
    if (scale == 0.0 || !std::isfinite (scale))
        return {};
    return Geometry::Coord {(drawing.layoutWidth / 2000.0 - drawing.pos.x) / scale,
                            (drawing.layoutHeight / 2000.0 - drawing.pos.y) / scale};
}

double SheetScale (const SheetDrawing& drawing)
{
    // Example: a ratio of 0.01, a magnification of 1 and a layout height of 297 give 100 × 0.297 =
    // 29.7; callers reach this only after SheetPoint has rejected a zero scale.
    return (1.0 / drawing.magnification / drawing.ratio) * drawing.layoutHeight / 1000.0;
}

}  // namespace

GS::Optional<Placement> PlanPlacement (const SheetDrawing& drawing, const SurveyFrame& frame,
                                       const GS::Optional<double>& storyLevel)
{
    const GS::Optional<Geometry::Coord> sheet = SheetPoint (drawing);
    if (!sheet.HasValue ())
        return {};
    Placement placement;
    placement.rotation = {-HalfPi, drawing.angle - frame.rotation, 0.0};
    Geometry::Coord3D point {sheet->x - frame.offset.x, sheet->y - frame.offset.y, -frame.offset.z};
    // With a story level, z becomes 1.1 plus the level minus the offset's z: a level of 3 and an
    // offset z of 0.5 give 3.6. Without one, z stays at minus the offset's z.
    if (storyLevel.HasValue ())
        point.z = StoryViewHeight + (*storyLevel + point.z);
    // The shifted point is turned about the z axis by the survey rotation minus the drawing's
    // angle.
    Geometry::TMRotatePoint (&point, {0.0, 0.0, 1.0}, {0.0, 0.0, 1.0}, frame.rotation - drawing.angle);
    placement.position = point;
    placement.scale = SheetScale (drawing);
    return IfFinite (placement);
}

GS::Optional<Placement> SectionPlacement (const SheetDrawing& drawing, const SurveyFrame& frame,
                                          const GS::Optional<SectionLine>& line)
{
    const GS::Optional<Geometry::Coord> sheet = SheetPoint (drawing);
    if (!sheet.HasValue ())
        return {};
    const Geometry::Coord turned =
        Geometry::RotCoord ({0.0, 0.0}, *sheet, std::sin (-drawing.angle), std::cos (-drawing.angle));
    // With no section line, the distance stays 1 and no view turn is applied.
    double distance = 1.0;
    double viewTurn = 0.0;
    if (line.HasValue ()) {
        const Geometry::Coord m0 {line->lineStart.x, line->lineStart.y};
        const Geometry::Coord m1 {line->lineEnd.x, line->lineEnd.y};
        // A sine of 1 and a cosine of 0 turn m1 a quarter turn about m0, so the sector from m0 to
        // across is perpendicular to the section line.
        const Geometry::Coord across = Geometry::RotCoord (m0, m1, 1.0, 0.0);
        // The distance from the origin to that perpendicular through the line's start gives the
        // depth of the placement.
        distance = Geometry::DistCoordSector ({0.0, 0.0}, Geometry::Sector (m0, across), 1);
        // The view direction's angle from the x axis, taken relative to the line's start, minus
        // half pi.
        viewTurn =
            Geometry::GetVectorsRelAngle ({1.0, 0.0}, {line->viewDirection.x - m0.x, line->viewDirection.y - m0.y}) -
            HalfPi;
    }
    const Geometry::Coord t =
        Geometry::RotCoord ({0.0, 0.0}, {turned.x, distance}, std::sin (viewTurn), std::cos (viewTurn));
    const Geometry::Coord origin {frame.offset.x, frame.offset.y};
    const Geometry::Coord u = Geometry::RotCoord (origin, t, std::sin (frame.rotation), std::cos (frame.rotation));
    Placement placement;
    // The height comes from the turned sheet point's y, lowered by the survey offset's z.
    placement.position = {u.x - origin.x, u.y - origin.y, turned.y - frame.offset.z};
    placement.rotation = {0.0, drawing.angle, viewTurn + frame.rotation};
    placement.scale = SheetScale (drawing);
    return IfFinite (placement);
}

}  // namespace velmora::services::calibration
