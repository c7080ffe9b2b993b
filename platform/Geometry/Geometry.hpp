// Host geometry: vectors, turns about an axis, plane equations and planes with their own frame.
#ifndef GEOMETRY_GEOMETRY_HPP
#define GEOMETRY_GEOMETRY_HPP

namespace Geometry {

template <typename T>
struct Vector2 {
    T x {};
    T y {};

    bool operator== (const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!= (const Vector2& o) const { return !(*this == o); }
};

template <typename T>
struct Vector3 {
    T x {};
    T y {};
    T z {};

    Vector3 () = default;
    Vector3 (T x_, T y_, T z_) : x (x_), y (y_), z (z_) {}

    Vector3 operator+ (const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator- (const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator- () const { return {-x, -y, -z}; }
    Vector3 operator* (T k) const { return {x * k, y * k, z * k}; }
    // Exact, component by component.
    bool operator== (const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!= (const Vector3& o) const { return !(*this == o); }

    T GetLength () const;
    // The unit vector of the same direction; the zero vector stays zero.
    Vector3 NormalizeVector () const;
};

using Coord = Vector2<double>;
using Coord3D = Vector3<double>;

// Turns point about centre by the angle whose sine and cosine are given (counter-clockwise seen
// from above); the 3D form keeps z.
Coord RotCoord (const Coord& centre, const Coord& point, double sinA, double cosA);
Coord3D RotCoord3D (const Coord3D& centre, const Coord3D& point, double sinA, double cosA);

Coord3D MulvVectors3D (const Coord3D& a, const Coord3D& b);  // cross product a x b
double MulsVectors3D (const Coord3D& a, const Coord3D& b);   // dot product
double LenVector3D (const Coord3D& v);

// The plane a*x + b*y + c*z + d = 0.
struct PlaneEq {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;

    PlaneEq () = default;
    PlaneEq (double a_, double b_, double c_, double d_) : a (a_), b (b_), c (c_), d (d_) {}
};

// Signed distance of point from the plane, positive on the side the normal (a, b, c) points to.
// 0 for a plane without a normal.
double DistPlaneCoord3D (const PlaneEq& plane, const Coord3D& point);

// A plane through an origin with a right-handed orthonormal frame (e1, e2, normal). e1 is the
// horizontal direction normal x (0, 0, 1) when the normal is not vertical, else the x axis, so
// the frame depends only on the normal. Plane coordinates (u, v, w): u along e1, v along e2, w
// the height above the plane.
class Plane {
public:
    Plane (const Coord3D& origin, const Coord3D& normal);

    Coord3D PlaneToWorld (const Coord3D& p) const;
    Coord3D WorldToPlane (const Coord3D& p) const;

    const Coord3D& GetOrigin () const { return origin; }
    const Coord3D& GetXAxis () const { return e1; }
    const Coord3D& GetYAxis () const { return e2; }
    const Coord3D& GetNormal () const { return n; }

private:
    Coord3D origin;
    Coord3D e1;
    Coord3D e2;
    Coord3D n;
};

// The two angles of a direction: alpha, its angle from the vertical axis (0 up, pi down), and
// beta, the angle of its horizontal part from the x axis (atan2). A zero vector gives (0, 0).
void TMDir2Angles (const Coord3D& direction, double* alpha, double* beta);

// A segment of the plane from c1 to c2.
struct Sector {
    Coord c1;
    Coord c2;

    Sector () = default;
    Sector (const Coord& from, const Coord& to) : c1 (from), c2 (to) {}
};

// Distance of c from the sector: distType 1 to the segment itself (its nearest point, ends
// included), any other to the whole line through it. A sector of one point: the distance to it.
double DistCoordSector (const Coord& c, const Sector& sector, int distType);

// The counter-clockwise angle, in [0, 2 pi), that turns the direction of from into that of to; 0
// when either is the zero vector.
double GetVectorsRelAngle (const Coord& from, const Coord& to);

// Turns *point by angle about the axis through axisPoint along axisDirection (counter-clockwise
// seen from where the direction points); a zero direction leaves the point.
void TMRotatePoint (Coord3D* point, const Coord3D& axisPoint, const Coord3D& axisDirection, double angle);

}  // namespace Geometry

#endif
