// The coin burst of Common: coins spring out round a start point, fly in pairs to a target and
// report each landing.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/content_service.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_loader.h"
#include "engine/ui/ui_tweens.h"
#include "game/flow/common.h"
#include "game/flow/game_sounds.h"

namespace game {

namespace {

// With the burst, the first pair leaves at 0.25 s, 0.05 s before the burst ends. The shared 14
// coins make seven pairs, so the last leaves at 0.25 + 6 * 0.05 = 0.55 s, arrives at 1.05 s and
// has faded out at 1.10 s.
constexpr float kBurstSeconds = 0.3f;
constexpr float kBurstStartDelay = 0.25f;
constexpr float kPairGap = 0.05f;
constexpr float kFlightSeconds = 0.5f;
constexpr float kFadeSeconds = 0.05f;

/// The shared layout, used when a caller gives none.
const std::vector<GoldInfo>& g_goldCfg() {
    // Each entry is a scale and an x, y offset from the start point. The static is built on the
    // first call and then shared, so returning a reference to it is valid.
    static const std::vector<GoldInfo> layout{
        {0.6f, {-29.72f, 47.16f}},  {0.59f, {65.72f, 37.16f}},   {0.59f, {-45.72f, -37.16f}},
        {0.65f, {10.72f, 37.16f}},  {0.54f, {49.58f, -20.36f}},  {0.58f, {-42.56f, 26.73f}},
        {0.52f, {-23.57f, -24.5f}}, {0.58f, {35.5f, 14.49f}},    {0.55f, {-12.77f, -43.4f}},
        {0.55f, {-26.8f, -34.95f}}, {0.52f, {11.36f, -37.58f}},  {0.58f, {-29.0f, 39.62f}},
        {0.48f, {59.43f, -34.95f}}, {0.59f, {-38.41f, -16.48f}},
    };
    return layout;
}

/// What one fly shares with its coins' landing callbacks.
struct GoldFly {
    // One listener serves the whole fly; the coins' callbacks reach it through a shared pointer
    // because they run after playGoldFlyEffect has returned.
    Common::GoldFlyListener listener;
    // Counts landings, not layout positions, as it is raised when a callback runs.
    int goldIndex = 0;
};

/// Makes the coins of one fly, all alike but for their layout entry.
struct GoldFactory {
    engine::Node& parent;
    std::shared_ptr<const engine::Sprite> sprite;
    engine::Vec3 pos;
    float scale;
    float rotate;

    /// One coin image under the parent at the start point, sized to its sprite.
    engine::RectTransform& GenGold(const GoldInfo& info) const {
        engine::SceneObject& coin = parent.sceneObject().scene().createObject("Gold", &parent);
        coin.setLayer(parent.sceneObject().layer());
        auto& rect = coin.addComponent<engine::RectTransform>();
        auto& image = coin.addComponent<engine::Image>();
        // The sprite goes in first because the native size is taken from it.
        image.setSprite(sprite);
        image.setNativeSize();
        coin.node().setLocalPosition(pos);
        // The scales multiply: a caller's 2 with an entry's 0.6 gives 1.2. The burst grows up to
        // this scale, so it must be set before that tween is made.
        coin.node().setLocalScale(engine::Vec3(scale * info.scale));
        coin.node().setLocalEulerAngles(engine::Vec3(0.0f, 0.0f, rotate));
        return rect;
    }
};

std::shared_ptr<const engine::Sprite> coinSprite(engine::Engine& engine,
                                                 const std::string& goldSkin) {
    engine::ContentService* content = engine::ContentService::find(engine);
    if (!content)
        return nullptr;
    // A coin whose sprite is missing still flies and lands, as a plain square.
    return engine::findSprite(content->library(), "UI Sprite Atlas#" + goldSkin);
}

}  // namespace

void Common::playGoldFlyEffect(const engine::Vec3& pos, const engine::Vec3& toPos,
                               const std::string& goldSkin, engine::Node* parent,
                               GoldFlyListener listener, float scale,
                               const std::vector<GoldInfo>* goldCfg, bool isPlayDisperseAction,
                               float rotate) {
    // Without a parent, or with an empty layout, no coin is made and the listener is never called,
    // so a caller waiting for a last landing would wait forever.
    if (!parent)
        return;
    const std::vector<GoldInfo>& layout = goldCfg ? *goldCfg : g_goldCfg();
    if (layout.empty())
        return;
    engine::Engine& engine = parent->sceneObject().scene().engine();
    auto& tweens = engine::TweenManager::of(engine);
    const GoldFactory factory{*parent, coinSprite(engine, goldSkin), pos, scale, rotate};

    std::vector<engine::Ref<engine::SceneObject>> coins;
    coins.reserve(layout.size());
    for (const GoldInfo& entry : layout) {
        engine::RectTransform& coin = factory.GenGold(entry);
        engine::Node& n = coin.node();
        coins.emplace_back(coin.sceneObject());
        // The caller's scale doesn't stretch the offsets, and z becomes 0: from (100, 50) the
        // first shared entry ends at (70.28, 97.16).
        const engine::Vec3 burstTo(pos.x + entry.pos.x, pos.y + entry.pos.y, 0.0f);
        if (isPlayDisperseAction) {
            tweens.localMove(n, burstTo, kBurstSeconds).setEase(engine::Ease::InSine);
            tweens.scale(n, engine::Vec3(0.0f), kBurstSeconds).from();
        } else {
            n.setLocalPosition(burstTo);
        }
    }

    auto fly = std::make_shared<GoldFly>();
    fly->listener = std::move(listener);
    float delay = isPlayDisperseAction ? kBurstStartDelay : 0.0f;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        engine::SceneObject& coin = *coins[i];
        // Each coin has its own sequence of wait, flight, fade and report, so the listener hears
        // of it 0.55 s after it leaves.
        auto sequence = tweens.sequence(engine::Ref<engine::Object>(coin));
        sequence.appendInterval(delay);
        sequence.append(
            tweens.localMove(coin.node(), toPos, kFlightSeconds).setEase(engine::Ease::InSine));
        sequence.append(
            engine::tweenAlpha(*coin.getComponent<engine::Image>(), 0.0f, kFadeSeconds));
        // Held as a Ref because the coin belongs to the parent and may be gone when the callback
        // runs.
        engine::Ref<engine::SceneObject> landed = coins[i];
        sequence.appendCallback([fly, landed, heardIn = &engine] {
            GameSounds::play(*heardIn, Sound::CoinLand);
            if (fly->listener)
                fly->listener(fly->goldIndex++);
            if (landed)
                landed->scene().destroy(*landed);
        });
        // Raised after odd indices: coins 0 and 1 share a delay, 2 and 3 leave 0.05 s later, and
        // an odd last coin flies alone.
        if (i % 2 == 1)
            delay += kPairGap;
    }
}

}  // namespace game
