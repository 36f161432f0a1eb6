/*
 * Starts tweens on a material's colour or alpha by handing the owner's TweenManager a getter and a
 * setter over one named property. The renderer overloads pick a material slot and forward to the
 * material ones, where a null material ends the call with an empty handle.
 */
#include "engine/render/material_tweens.h"

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween_manager.h"

namespace engine {

namespace {

/// Getter and setter of one colour property; "_Color" reads white when it is missing, as
/// Material::color() does.
auto colorGetter(std::shared_ptr<Material> m, std::string property) {
    // The closure holds its own shared_ptr and property string, so both outlive the call that
    // started the tween.
    return [m = std::move(m), property = std::move(property)] {
        return property == "_Color" ? m->color() : m->getColor(property);
    };
}
auto colorSetter(std::shared_ptr<Material> m, std::string property) {
    return [m = std::move(m), property = std::move(property)](const Color& c) {
        m->setColor(property, c);
    };
}

}  // namespace

TweenHandle tweenMaterialColor(Component& owner, std::shared_ptr<Material> material,
                               const Color& end, float duration, std::string property) {
    if (!material)
        return {};
    // The getter and the setter each need the material and the name, so both are copied here and
    // neither is moved.
    return TweenManager::of(owner.engine())
        .color(Ref<Object>(&owner), colorGetter(material, property),
               colorSetter(material, property), end, duration);
}

TweenHandle tweenMaterialAlpha(Component& owner, std::shared_ptr<Material> material, float end,
                               float duration, std::string property) {
    if (!material)
        return {};
    return TweenManager::of(owner.engine())
        .alpha(Ref<Object>(&owner), colorGetter(material, property),
               colorSetter(material, property), end, duration);
}

TweenHandle tweenColor(Renderer& renderer, const Color& end, float duration, int index) {
    return tweenMaterialColor(renderer, renderer.materialAt(index), end, duration);
}

TweenHandle tweenAlpha(Renderer& renderer, float end, float duration, int index) {
    return tweenMaterialAlpha(renderer, renderer.materialAt(index), end, duration);
}

}  // namespace engine
