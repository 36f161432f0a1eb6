#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"

namespace engine {

/// Whether a renderer's surfaces throw shadows.
enum class ShadowCastingMode { Off = 0, On = 1 };

/// Base of everything that draws materials (mesh renderers now; trails and particles later).
///
/// Material slot i holds a shared material (from content or setSharedMaterial), never copied or
/// changed by the renderer, and maybe the renderer's own instance of it, made by the first call
/// to material() / materials() and returned by every later call. The drawing backend draws
/// drawnMaterial(i): the instance where there is one, else the shared material. Assigning a
/// slot's shared material drops its instance.
class Renderer : public Component {
  public:
    // Shared materials ---------------------------------------------------------------------
    /// Slot 0's shared material, or null.
    std::shared_ptr<const Material> sharedMaterial() const;
    const std::vector<std::shared_ptr<const Material>>& sharedMaterials() const { return shared_; }
    /// Slot 0 (made if there are no slots), its instance dropped.
    void setSharedMaterial(std::shared_ptr<const Material> material);
    /// Every slot anew, every instance dropped.
    void setSharedMaterials(std::vector<std::shared_ptr<const Material>> materials);
    int materialCount() const { return static_cast<int>(shared_.size()); }

    // Own instances --------------------------------------------------------------------------
    /// Slot 0's own instance, copied from the shared material on first call ("<name>
    /// (Instance)"); null when slot 0 is empty.
    std::shared_ptr<Material> material() { return materialAt(0); }
    /// The same for slot `index`; null for an empty or missing slot.
    std::shared_ptr<Material> materialAt(int index);
    /// Every slot's own instance, made where missing (null for empty slots).
    std::vector<std::shared_ptr<Material>> materials();
    bool hasOwnMaterial(int index) const;

    /// What slot `index` is drawn with: the own instance if made, else the shared material.
    std::shared_ptr<const Material> drawnMaterial(int index) const;

    // Drawing options -------------------------------------------------------------------------
    ShadowCastingMode shadowCastingMode() const { return shadowCastingMode_; }
    void setShadowCastingMode(ShadowCastingMode mode) { shadowCastingMode_ = mode; }
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool receive) { receiveShadows_ = receive; }

    /// World-space box of what this renderer draws (metres).
    virtual Bounds worldBounds() const = 0;

  private:
    std::vector<std::shared_ptr<const Material>> shared_;
    std::vector<std::shared_ptr<Material>> own_;  // same length as shared_; null = none yet
    ShadowCastingMode shadowCastingMode_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
};

}  // namespace engine
