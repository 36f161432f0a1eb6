/*
 * Builds live objects from a parsed template in passes: objects, then components, then field
 * values, then an optional placement of the roots. The public functions differ in whether they
 * demand one root and whether they place it; build() does the rest. One construction scope spans
 * the passes, and closing it lets the hooks run.
 */
#include "engine/assets/instantiate.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/component_type.h"
#include "engine/assets/content_error.h"
#include "engine/assets/parse_context.h"
#include "engine/assets/template.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

using PlaceRoots = std::function<void(SceneObject& root)>;

std::vector<SceneObject*> build(const Template& source, Scene& scene, Node* parent,
                                const PlaceRoots& place) {
    // Held as Ref rather than raw pointers because hooks run before the result is read and may
    // destroy a root.
    std::vector<Ref<SceneObject>> roots;
    {
        // Hooks wait until the scope closes, so awake sees the finished tree with its fields set.
        Scene::ConstructionScope scope(scene);
        const std::size_t count = source.objects.size();
        InstanceContext instance;
        // Both lists use the indices of source.objects, which lets the assignments find objects
        // and components of this instance.
        instance.objects.resize(count, nullptr);
        instance.components.resize(count);

        for (std::size_t i = 0; i < count; ++i) {
            const TemplateObject& o = source.objects[i];
            // A parent must come before its children in source.objects, or its slot here is still
            // null. An object with parent 0 goes under the first object made; one with -1 goes
            // under the caller's parent.
            Node* under = o.parent < 0
                              ? parent
                              : &instance.objects[static_cast<std::size_t>(o.parent)]->node();
            SceneObject& made = scene.createObject(o.name, under);
            made.setTag(o.tag);
            made.setLayer(o.layer);
            made.node().setLocalPosition(o.position);
            made.node().setLocalRotation(o.rotation);
            made.node().setLocalScale(o.scale);
            if (!o.active)
                made.setActive(false);
            instance.objects[i] = &made;
            if (o.parent < 0)
                roots.emplace_back(&made);
        }
        // Every component exists before any field is set: references may point forward.
        for (std::size_t i = 0; i < count; ++i) {
            for (const TemplateComponent& c : source.objects[i].components) {
                Component& added = instance.objects[i]->addComponent(
                    c.type->create(), c.type->frameHookMask(), c.type->contactHookMask());
                if (!c.enabled)
                    added.setEnabled(false);
                instance.components[i].push_back(&added);
            }
        }
        // The k-th component here matches the k-th template entry because the loop above appended
        // them in that order.
        for (std::size_t i = 0; i < count; ++i) {
            const auto& components = source.objects[i].components;
            for (std::size_t k = 0; k < components.size(); ++k) {
                Component& target = *instance.components[i][k];
                // The assignments cast this void* back without a check, so it must point to the
                // exact type their fields were registered for.
                void* fields = components[k].type->fieldTarget(target);
                for (const FieldAssign& assign : components[k].fields)
                    assign(fields, instance);
            }
        }
        // Placed after the local pose was set and before the scope closes, so awake already sees
        // the requested pose.
        if (place)
            for (auto& root : roots)
                place(*root);
        scope.close();
    }
    std::vector<SceneObject*> out;
    out.reserve(roots.size());
    // A root destroyed by a hook gives nullptr but keeps its position in the result.
    for (auto& root : roots)
        out.push_back(root.get());
    return out;
}

void requireOneRoot(const Template& source) {
    if (source.roots.size() != 1)
        throw ContentError(ContentError::Kind::BadFormat, source.file, "", "",
                           "expected one root object, found " +
                               std::to_string(source.roots.size()) +
                               " (instantiate a scene with instantiateAll)");
}

}  // namespace

SceneObject* instantiate(const Template& source, Scene& scene, Node* parent) {
    // Checked before build(), so a refusal leaves the scene untouched.
    requireOneRoot(source);
    // front() needs a non-empty result: the single entry in source.roots must correspond to an
    // object with a negative parent.
    return build(source, scene, parent, nullptr).front();
}

SceneObject* instantiate(const Template& source, Scene& scene, const Vec3& position,
                         const Quat& rotation, Node* parent) {
    requireOneRoot(source);
    return build(source, scene, parent,
                 [&](SceneObject& root) { root.node().setPositionAndRotation(position, rotation); })
        .front();
}

// Accepts any number of roots; a template without objects gives an empty vector.
std::vector<SceneObject*> instantiateAll(const Template& source, Scene& scene, Node* parent) {
    return build(source, scene, parent, nullptr);
}

}  // namespace engine
