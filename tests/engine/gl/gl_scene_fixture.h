#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/gl/render_system.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"

namespace engine::testing {

/// An RGBA8 pixel.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
/// Every channel within `tolerance` of the expected 0..1 colour (alpha not compared).
inline bool looksLike(const Rgba& got, const Color& want, int tolerance = 8) {
    const auto close = [&](int v, float w) {
        return std::abs(v - int(w * 255.0f + 0.5f)) <= tolerance;
    };
    return close(got.r, want.x) && close(got.g, want.y) && close(got.b, want.z);
}

/// One frame read back from the screen.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    /// Pixel (x, y) counted from the bottom-left corner, as screen points are.
    Rgba at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)) *
            4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    Rgba at(const Vec3& screen) const {
        return at(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    /// Pixels in the rectangle [x0, x1) x [y0, y1) for which `test` holds.
    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

/// A plain standard material of one colour.
inline std::shared_ptr<Material> colorMaterial(const Color& color) {
    auto m = std::make_shared<Material>("Standard");
    m->setColor(color);
    return m;
}

/// One offscreen GLES window for the whole test program (opened on first use), so the tests
/// need no display; null with the reason when this machine has no GL driver. It is never
/// closed: closing unloads the GL driver, and the leak checker then reports the driver's own
/// blocks, which it can no longer trace, as leaks.
inline Window* sharedWindow(std::string& error) {
    static std::string openError;
    static Window* const window =
        Window::open({.width = 128, .height = 256, .offscreen = true}, openError).release();
    error = openError;
    return window;
}

/// A 128 x 256 screen drawn by a RenderSystem, and helpers for small scenes built in code.
class GlSceneTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 256;

    void SetUp() override {
        std::string error;
        if (!sharedWindow(error))
            GTEST_SKIP() << "no GLES 3 context here: " << error;
        engine_ = std::make_unique<Engine>();
        engine_->setScreenSize(kWidth, kHeight);
        renderer_ = &engine_->addSystem(
            std::make_unique<RenderSystem>(*engine_, std::string(HR_SOURCE_DIR) + "/content"));
    }
    // The engine (and its renderer) go before the shared window does.
    void TearDown() override { engine_.reset(); }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    RenderSystem& renderer() { return *renderer_; }

    /// A camera at `position` looking at `target`, clearing to `background`.
    Camera& addCamera(const Vec3& position, const Vec3& target = Vec3(0.0f),
                      const Color& background = Color(0, 0, 0, 1)) {
        SceneObject& o = scene().createObject("Camera");
        o.node().setPosition(position);
        o.node().setRotation(lookRotation(target - position));
        Camera& camera = o.addComponent<Camera>();
        camera.setBackgroundColor(background);
        return camera;
    }

    Light& addLight(const Vec3& direction, bool shadows = false) {
        SceneObject& o = scene().createObject("Light");
        o.node().setRotation(lookRotation(direction));
        Light& light = o.addComponent<Light>();
        light.setShadows(shadows);
        return light;
    }

    MeshRenderer& addShape(PrimitiveType shape, const Vec3& position,
                           std::shared_ptr<const Material> material, const Vec3& scale = Vec3(1),
                           Node* parent = nullptr) {
        return addMesh(sharedPrimitive(shape), position, std::move(material), scale, parent);
    }

    MeshRenderer& addMesh(std::shared_ptr<const Mesh> mesh, const Vec3& position,
                          std::shared_ptr<const Material> material, const Vec3& scale = Vec3(1),
                          Node* parent = nullptr) {
        SceneObject& o = scene().createObject("Shape", parent);
        o.node().setLocalPosition(position);
        o.node().setLocalScale(scale);
        o.addComponent<MeshFilter>().setSharedMesh(std::move(mesh));
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        if (material)
            r.setSharedMaterial(std::move(material));
        return r;
    }

    /// One mesh per shape for the whole test, as content shares them.
    std::shared_ptr<const Mesh> sharedPrimitive(PrimitiveType shape) {
        auto& mesh = primitives_[static_cast<int>(shape)];
        if (!mesh)
            mesh = createPrimitiveMesh(shape);
        return mesh;
    }

    /// Runs one frame (which renders) and reads the screen back; fails the test on GL errors.
    Frame renderFrame() {
        engine_->tick(1.0f / 60.0f);
        EXPECT_EQ(renderer_->lastFrameStats().glErrors, 0);
        Frame f;
        f.rgba = renderer_->readPixels(f.width, f.height);
        return f;
    }

    /// The first camera's screen point of a world point.
    static Vec3 screenOf(const Camera& camera, const Vec3& world) {
        return camera.worldToScreenPoint(world);
    }

  private:
    std::unique_ptr<Engine> engine_;
    RenderSystem* renderer_ = nullptr;
    std::shared_ptr<const Mesh> primitives_[6];
};

}  // namespace engine::testing
