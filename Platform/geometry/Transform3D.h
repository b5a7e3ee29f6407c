#pragma once

#include <array>
#include <cmath>

#include "Platform/geometry/AffineTransform.h"

namespace platform {

// A 4x4 layer transform in the row-vector convention of the layer system (m41..m43 translate).
struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static constexpr Transform3D identity() { return {}; }
    static constexpr Transform3D translation(double x, double y, double z) {
        Transform3D t;
        t.m41 = x; t.m42 = y; t.m43 = z;
        return t;
    }
    static constexpr Transform3D scale(double sx, double sy, double sz) {
        Transform3D t;
        t.m11 = sx; t.m22 = sy; t.m33 = sz;
        return t;
    }
    // Rotation by `radians` about the axis (x, y, z); a zero axis gives the identity.
    static Transform3D rotation(double radians, double x, double y, double z) {
        double len = std::sqrt(x * x + y * y + z * z);
        if (len == 0) return identity();
        x /= len; y /= len; z /= len;
        double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
        Transform3D r;
        r.m11 = t * x * x + c;     r.m12 = t * x * y + z * s; r.m13 = t * x * z - y * s;
        r.m21 = t * x * y - z * s; r.m22 = t * y * y + c;     r.m23 = t * y * z + x * s;
        r.m31 = t * x * z + y * s; r.m32 = t * y * z - x * s; r.m33 = t * z * z + c;
        return r;
    }
    static constexpr Transform3D fromAffine(const AffineTransform& a) {
        Transform3D t;
        t.m11 = a.a; t.m12 = a.b; t.m21 = a.c; t.m22 = a.d; t.m41 = a.tx; t.m42 = a.ty;
        return t;
    }

    // A plane homography as a layer transform: `h` acts on row vectors [x y 1] (row-major
    // h11 h12 h13 / h21 h22 h23 / h31 h32 h33), so x' = (x h11 + y h21 + h31) / w with
    // w = x h13 + y h23 + h33. z passes through unchanged.
    static constexpr Transform3D fromHomography(const std::array<double, 9>& h) {
        Transform3D t;
        t.m11 = h[0]; t.m12 = h[1]; t.m14 = h[2];
        t.m21 = h[3]; t.m22 = h[4]; t.m24 = h[5];
        t.m41 = h[6]; t.m42 = h[7]; t.m44 = h[8];
        return t;
    }
    // What the transform does to the z = 0 plane, as a homography on row vectors [x y 1].
    constexpr std::array<double, 9> homography2D() const {
        return {m11, m12, m14, m21, m22, m24, m41, m42, m44};
    }
    // A perspective view: points toward the viewer (z > 0) grow, seen from `distance`.
    static constexpr Transform3D perspective(double distance) {
        Transform3D t;
        if (distance != 0) t.m34 = -1 / distance;
        return t;
    }

    constexpr std::array<double, 16> values() const {
        return {m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44};
    }
    static constexpr Transform3D fromValues(const std::array<double, 16>& v) {
        return {v[0], v[1], v[2],  v[3],  v[4],  v[5],  v[6],  v[7],
                v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]};
    }

    // This transform, then `o`.
    constexpr Transform3D concatenating(const Transform3D& o) const {
        auto x = values(), y = o.values();
        std::array<double, 16> r{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += x[i * 4 + k] * y[k * 4 + j];
                r[i * 4 + j] = s;
            }
        return fromValues(r);
    }

    constexpr bool isIdentity() const { return *this == identity(); }
    constexpr bool isAffine() const {
        return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 &&
               m33 == 1 && m34 == 0 && m43 == 0 && m44 == 1;
    }
    constexpr AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }

    // Projects a point of the z = 0 plane; the perspective divide uses the w column.
    Point apply(Point p) const {
        double x = p.x * m11 + p.y * m21 + m41;
        double y = p.x * m12 + p.y * m22 + m42;
        double w = p.x * m14 + p.y * m24 + m44;
        if (w == 0) return {x, y};
        return {x / w, y / w};
    }

    constexpr bool operator==(const Transform3D&) const = default;
};

}  // namespace platform
