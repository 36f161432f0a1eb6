/*
 * Walks the scene's object tree and sorts its enabled components into the flat lists a frame is
 * drawn from. gatherDrawables empties the lists, sends one Walker down from each root in turn,
 * then drops mesh renderers without a filter, orders the cameras and picks one light. The lists
 * hold plain pointers to components, so they must be gathered again once the scene changes.
 */
#include "engine/gl/scene_drawables.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/refresh_before_draw.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

struct Walker {
    SceneDrawables& out;
    Light* firstLight = nullptr;
    Light* firstShadowLight = nullptr;

    // Parents are listed before their children. An inactive or dying object hides its whole
    // subtree, since the return comes before the children are visited.
    void visit(const SceneObject& object) {
        if (object.isDestroying() || !object.activeSelf())
            return;
        MeshFilter* filter = nullptr;
        Renderer* renderer = nullptr;
        for (const auto& component : object.components()) {
            Component* c = component.get();
            if (!c->enabled() || c->isDestroying())
                continue;
            if (auto* r = dynamic_cast<Renderer*>(c)) {
                // Any kind of Renderer counts here; the first enabled one goes to the object's
                // particle systems.
                if (!renderer)
                    renderer = r;
                if (auto* mesh = dynamic_cast<MeshRenderer*>(r))
                    out.meshes.push_back({mesh, nullptr});
                else if (auto* trail = dynamic_cast<TrailRenderer*>(r))
                    out.trails.push_back(trail);
            } else if (auto* f = dynamic_cast<MeshFilter*>(c)) {
                if (!filter)
                    filter = f;
            } else if (auto* camera = dynamic_cast<Camera*>(c)) {
                out.cameras.push_back(camera);
            } else if (auto* light = dynamic_cast<Light*>(c)) {
                if (!firstLight)
                    firstLight = light;
                if (!firstShadowLight && light->shadows())
                    firstShadowLight = light;
            } else if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
                out.particles.push_back({particles, nullptr});
            } else if (auto* text = dynamic_cast<TextMesh*>(c)) {
                out.texts.push_back(text);
            } else if (auto* refresh = dynamic_cast<RefreshBeforeDraw*>(c)) {
                out.refreshes.push_back(refresh);
            }
        }
        // The filter and renderer may come in either order on the object; pair them up after.
        for (auto it = out.meshes.rbegin(); it != out.meshes.rend() && !it->filter; ++it) {
            // This object's entries are the list's tail, as its children are visited later.
            // Without this stop, an earlier object's renderer left without a filter would take
            // this one's.
            if (&it->renderer->sceneObject() != &object)
                break;
            it->filter = filter;
        }
        for (auto it = out.particles.rbegin(); it != out.particles.rend() && !it->renderer; ++it) {
            if (&it->system->sceneObject() != &object)
                break;
            // Stays null when the object has no enabled Renderer; the particle system is listed
            // all the same.
            it->renderer = renderer;
        }
        for (const Node* child : object.node().children())
            visit(child->sceneObject());
    }
};

}  // namespace

void SceneDrawables::clear() {
    cameras.clear();
    light = nullptr;
    meshes.clear();
    particles.clear();
    trails.clear();
    texts.clear();
    refreshes.clear();
}

void gatherDrawables(const Scene& scene, SceneDrawables& out) {
    out.clear();
    Walker walker{out};
    for (const Node* root : scene.roots())
        walker.visit(root->sceneObject());
    // A renderer without a filter has nothing to draw.
    std::erase_if(out.meshes, [](const SceneDrawables::MeshItem& m) { return !m.filter; });
    // Equal depths keep scene order: cameras of depth 1, 0, 1 come out as second, first, third.
    std::stable_sort(out.cameras.begin(), out.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    // A light without shadows yields to a later one that has them; null when no light was found.
    out.light = walker.firstShadowLight ? walker.firstShadowLight : walker.firstLight;
}

}  // namespace engine
