/*
 * Answers what the canvas groups above an object add up to. Each static query passes a small
 * accumulator to forGroups(), which walks from the object's node towards the root and stops after
 * a node whose enabled group ignores its parents.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

/// Calls `each(group)` for every enabled group that reaches `object`, nearest first.
template <class Fn>
void forGroups(const SceneObject& object, Fn&& each) {
    for (const Node* n = &object.node(); n; n = n->parent()) {
        bool stop = false;
        n->sceneObject().anyComponent<CanvasGroup>([&](const CanvasGroup& g) {
            // A disabled group is skipped entirely, so its ignoreParentGroups cannot end the walk
            // either.
            if (g.enabled()) {
                each(g);
                stop = stop || g.ignoreParentGroups();
            }
            return false;  // every group on the node counts
        });
        if (stop)
            return;
    }
}

}  // namespace

void CanvasGroup::setAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::alphaAt(const SceneObject& object) {
    float a = 1.0f;
    // Alphas multiply: 0.5 on a panel inside a 0.5 parent gives 0.25.
    forGroups(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::interactableAt(const SceneObject& object) {
    bool ok = true;
    forGroups(object, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

bool CanvasGroup::blocksRaycastsAt(const SceneObject& object) {
    bool ok = true;
    forGroups(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
    return ok;
}

}  // namespace engine
