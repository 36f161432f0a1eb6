#pragma once

#include "engine/core/math.h"

namespace engine {

/// An axis-aligned box given by its centre and half-size (metres).
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    static Bounds fromMinMax(const Vec3& min, const Vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    /// Inside or on the surface.
    bool contains(const Vec3& p) const;
    /// Grows the box just enough to hold `p`.
    void encapsulate(const Vec3& p);
    /// The box round this box's eight corners moved by `transform`.
    Bounds transformed(const Mat4& transform) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
