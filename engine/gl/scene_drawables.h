#pragma once

#include <vector>

namespace engine {

class Camera;
class Light;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class RefreshBeforeDraw;
class Renderer;
class Scene;
class TextMesh;
class TrailRenderer;

/// What one frame draws, found in one walk over the active scene tree. Raw pointers: valid
/// for the frame's drawing only.
struct SceneDrawables {
    struct MeshItem {
        MeshRenderer* renderer;
        MeshFilter* filter;
    };
    struct ParticleItem {
        ParticleSystem* system;
        /// A renderer on the same object, whose slot 0 material says how the particles blend.
        Renderer* renderer;
    };

    /// Active, enabled cameras by increasing depth (scene order among equal depths).
    std::vector<Camera*> cameras;
    /// The light the standard shader uses: the first with shadows on, else the first light.
    Light* light = nullptr;
    std::vector<MeshItem> meshes;
    std::vector<ParticleItem> particles;
    std::vector<TrailRenderer*> trails;
    std::vector<TextMesh*> texts;
    /// Components to bring up to date before anything is read for drawing.
    std::vector<RefreshBeforeDraw*> refreshes;

    void clear();
};

/// Fills `out` (cleared first) with the scene's active, enabled drawing components.
void gatherDrawables(const Scene& scene, SceneDrawables& out);

}  // namespace engine
