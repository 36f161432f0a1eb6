/*
 * Wraps UI properties as tweens: each function hands the engine's TweenManager a target, a getter,
 * a setter, an end value and a duration, and returns the handle. The lambdas hold a raw pointer to
 * the component, so they are valid only while it lives; the Ref given as target ties the tween to
 * that lifetime.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
TweenManager& tweens(Component& c) {
    return TweenManager::of(c.engine());
}
}  // namespace

TweenHandle tweenColor(Graphic& graphic, const Color& end, float duration) {
    Graphic* g = &graphic;
    return tweens(graphic).color(
        Ref<Object>(g), [g] { return g->color(); }, [g](const Color& c) { g->setColor(c); }, end,
        duration);
}

// The getter supplies the whole colour but the setter writes only its w, so a red, green or blue
// set while the tween runs is kept.
TweenHandle tweenAlpha(Graphic& graphic, float end, float duration) {
    Graphic* g = &graphic;
    return tweens(graphic).alpha(
        Ref<Object>(g), [g] { return g->color(); }, [g](const Color& c) { g->setAlpha(c.w); }, end,
        duration);
}

// `end` is passed on as given; no limit to 0..1 is applied here.
TweenHandle tweenAlpha(CanvasGroup& group, float end, float duration) {
    CanvasGroup* g = &group;
    return tweens(group).to<float>(
        Ref<Object>(g), [g] { return g->alpha(); }, [g](const float& a) { g->setAlpha(a); }, end,
        duration);
}

TweenHandle tweenFillAmount(Image& image, float end, float duration) {
    Image* i = &image;
    return tweens(image).to<float>(
        Ref<Object>(i), [i] { return i->fillAmount(); },
        [i](const float& a) { i->setFillAmount(a); }, end, duration);
}

TweenHandle tweenAnchoredPosition(RectTransform& rect, const Vec2& end, float duration) {
    RectTransform* r = &rect;
    return tweens(rect).to<Vec2>(
        Ref<Object>(r), [r] { return r->anchoredPosition(); },
        [r](const Vec2& p) { r->setAnchoredPosition(p); }, end, duration);
}

// Reads and writes y alone, so x can be moved by other code, or another tween, at the same time.
TweenHandle tweenAnchoredPositionY(RectTransform& rect, float end, float duration) {
    RectTransform* r = &rect;
    return tweens(rect).to<float>(
        Ref<Object>(r), [r] { return r->anchoredPosition().y; },
        [r](const float& y) { r->setAnchoredPositionY(y); }, end, duration);
}

}  // namespace engine
