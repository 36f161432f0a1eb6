/*
 * Keeps two parallel lists, shared materials and the renderer's own copies, so that a slot can be
 * edited without touching the shared material. Copies are made when first asked for, and drawing
 * prefers a copy where one exists. Indices are checked against shared_ alone, so both lists must
 * change length together.
 */
#include "engine/render/renderer.h"

namespace engine {

std::shared_ptr<const Material> Renderer::sharedMaterial() const {
    return shared_.empty() ? nullptr : shared_.front();
}

void Renderer::setSharedMaterial(std::shared_ptr<const Material> material) {
    if (shared_.empty()) {
        shared_.push_back(std::move(material));
        own_.emplace_back();
        return;
    }
    shared_.front() = std::move(material);
    own_.front() = nullptr;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<const Material>> materials) {
    shared_ = std::move(materials);
    own_.assign(shared_.size(), nullptr);
}

std::shared_ptr<Material> Renderer::materialAt(int index) {
    if (index < 0 || index >= materialCount())
        return nullptr;
    const auto i = static_cast<std::size_t>(index);
    // An empty slot makes no copy and falls through to return null; a later call finds the copy
    // already in own_ and returns that same one.
    if (!own_[i] && shared_[i]) {
        own_[i] = std::make_shared<Material>(*shared_[i]);
        own_[i]->setName(shared_[i]->name() + " (Instance)");
    }
    return own_[i];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(shared_.size());
    for (int i = 0; i < materialCount(); ++i)
        out.push_back(materialAt(i));
    return out;
}

bool Renderer::hasOwnMaterial(int index) const {
    return index >= 0 && index < materialCount() && own_[static_cast<std::size_t>(index)];
}

std::shared_ptr<const Material> Renderer::drawnMaterial(int index) const {
    if (index < 0 || index >= materialCount())
        return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (own_[i])
        return own_[i];
    return shared_[i];
}

}  // namespace engine
