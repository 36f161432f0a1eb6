#pragma once

#include "engine/core/component.h"

namespace engine {

class SceneObject;

/// Fades and locks a whole UI sub-tree. Groups nest: what a node sees is the product of the
/// alphas of the enabled groups on it and its ancestors, up to and including the first one that
/// ignores its parent groups; interactable and blocksRaycasts hold only if every such group
/// allows them.
class CanvasGroup : public Component {
  public:
    /// 0..1 (clamped), default 1.
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    /// The alpha the groups give `object` (1 with no groups).
    static float alphaAt(const SceneObject& object);
    static bool interactableAt(const SceneObject& object);
    static bool blocksRaycastsAt(const SceneObject& object);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
