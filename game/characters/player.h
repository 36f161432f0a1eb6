#pragma once

// The runner the person plays. Its operations are split by concern:
//   player.cpp           start-up, enable / disable, state changes and animation events
//   player_steering.cpp  touches, the camera's move to the running view, the lean, the drop key
//                        and the ride along the path
//   player_contacts.cpp  trigger and collision contacts: dollars, doorways, obstacles, the
//                        camera, thorns, and running into loose goods
//   player_throw.cpp     the goods knocked out of the hand by thorns
//   player_goods.cpp     the goods in hand and the pick-up
//   player_bar.cpp       the price bar over the runner's head
//   player_finish.cpp    the entry actions of Win, Dead and Gliding, the walk to the stand, the
//                        auction's count-down and the finish cameras

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/components_below.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/input/finger.h"
#include "engine/kits/camera_rig/virtual_camera.h"
#include "engine/kits/path/path_creator.h"
#include "engine/render/main_camera_cache.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/characters/actor.h"
#include "game/course/barter_goods.h"

namespace engine {
class Animator;
class Collider;
struct Collision;
class SceneObject;
}  // namespace engine

namespace game {

class Level;

/// The runner the person plays. Its root node rides along the course path at `speed`; the
/// child node "model" is dragged sideways across the road by the finger, within `roadWidth` and
/// never into a collider on the layer "Obstacle", and leans toward the side it moves to. It
/// carries one goods item at a time, swaps it at doorways, loses it on thorns and shows its value
/// class on the price bar.
class Player : public Actor {
  public:
    /// What one finish keeps from the wall to the win.
    struct FinishContext {
        /// The scene object tagged "Finish".
        engine::Ref<engine::SceneObject> finishArea;
        /// The display spot's parent, "GoodsPos".
        engine::Ref<engine::Node> goodsPos;
        /// The auctioneer's hammer: the first animator below the finish area.
        engine::Ref<engine::Animator> hammer;
        /// The goods item being sold; empty until the runner reaches the stand.
        engine::Ref<BarterGoods> goods;
    };

    /// What the goods sold for at the stand this run, once the bidding has ended.
    std::optional<float> soldFor;
    /// The level of the goods put up for sale at the stand this run.
    std::optional<int> soldGoodsLevel;

    /// Screen height over width that leaves the camera's field of view as the scene sets it.
    static constexpr float kReferenceAspect = 1.7777778f;
    /// Times the camera-to-run routine steps the follow offset, one step per rendered frame.
    static constexpr int kCameraToRunSteps = 300;

    // Scene-set unless noted; defaults as the runner is built.
    /// The camera rig that follows the runner.
    engine::Ref<engine::VirtualCamera> virtualCamera;
    /// The finger that last went down or moved; empty after a finger up.
    std::optional<engine::Finger> steeringFinger;
    /// Road units per unit of horizontal finger movement: per pixel of a 1080-wide phone, and
    /// as far for the same share of the screen's width on any other (engine::TouchSpace).
    float touchSensitivity = 0.005f;

    /// Width of road the model may use, centred on the path.
    float roadWidth = 6.0f;
    /// The hand node that holds the goods.
    engine::Ref<engine::Node> holdGoodsHand;
    /// The price bar, on the HUD canvas; its parent node also holds the bar's text.
    engine::Ref<engine::Image> bar;
    /// Price-class colours, cheap to priceless (at least four).
    std::vector<engine::Color> barColors;
    /// Ascending price-class thresholds T0..T3 (at least four).
    std::vector<float> barColorsToPrice;
    /// Font size of the finish texts.
    int doneTextFontSize = 100;

    /// Per goods level (element level - 1): where the goods land on the stand.
    std::vector<engine::Vec3> goodsShowStandPosOffsets;
    /// Per goods level: the goods' turn on the stand, degrees.
    std::vector<engine::Vec3> goodsShowStandAngleOffsets;
    /// Yaw of the model, in degrees, while it moves sideways.
    float rotateAngleY = 30.0f;
    /// The camera rig's follow offset in the running view.
    engine::Vec3 runningCamaraFollowOffset{1.0f, 2.0f, -5.0f};

    float shootSpeed = 10.0f;

    // Actor's operations.
    /// Before the first frame: Idle, no name label, the path and the distance along it, the
    /// model, the bar hidden, the camera's field of view fitted to the screen's shape.
    void OnStart() override;
    /// Every frame unless dead: the model's lean, and the drop key A.
    void OnUpdate() override;
    /// Every physics step: the price bar, then the ride along the path while Running.
    void OnFixedUpdate() override;
    /// The actor's state change, then the player's own entry actions: Win shows and turns the
    /// model and picks the win pose 1.5 s later; Dead drops and rolls the camera; Behit sets
    /// "behit"; Gliding starts the finish walk to the stand.
    void SetState(State state) override;
    /// The actor's handling, then "behitEnd" (unless dead) runs again.
    void OnAnimationEventListener(const std::string& eventName) override;

    // Touches, subscribed to the engine's finger events while enabled.
    /// The first touch starts the game; a touch while Gaming (not dead, not at the finish) sets
    /// the runner Running, shows the bar and eases the camera to the running view.
    void OnFingerDown(const engine::Finger& finger);
    /// Steers the model sideways by the finger's horizontal movement.
    void OnFingerUpdate(const engine::Finger& finger);
    /// Straightens the target lean and forgets the finger.
    void OnFingerUp(const engine::Finger& finger);

    // Goods.
    /// The item the runner holds: the first BarterGoods on the hand or its active descendants,
    /// else a held figure; nullptr with empty hands.
    BarterGoods* GetBarterGoodsInHand() const;
    /// True with empty hands or when the held goods' level is below `goodLv`.
    bool IsBetterThanGoodsInHand(int goodLv) const;
    /// Takes the goods item at `goodsTf` into the hand; the old item goes on the next frame.
    void PickUpBarterGoods(engine::Node& goodsTf);
    /// Fill, class text, colour and screen place of the price bar.
    void UpdateBar();

    // Contacts.
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    void onEnable() override;
    void onDisable() override;

    // Read-only views of the runner's own state (tests, tools, the event log).
    float Distance() const { return distance; }
    engine::Node* ModelTf() const { return modelTf.get(); }
    engine::PathCreator* RoadPath() const { return roadPath.get(); }
    float RotateY() const { return rotateY; }
    float RotateYOld() const { return rotateYOld; }
    bool IsSheildTouch() const { return isSheildTouch; }
    /// The current finish, from the wall on; nullptr before.
    const FinishContext* Finish() const { return finish_ ? &*finish_ : nullptr; }

    /// Seconds the goods of level `id` take to fly from the hand to the display.
    static float GoodsFlightSeconds(int id);
    /// Screen points, in pixels, of the count-down tips "3...", "2...", "1..." and "Done!" on
    /// a screen of `width` x `height` pixels.
    static std::vector<engine::Vec2> CountDownTipPositions(int width, int height);
    const engine::Color& ToBarColor() const { return toBarColor; }

    /// The factor the camera's field of view is multiplied by on a screen of `width` x `height`
    /// pixels: ((height / width - 1.7777778) / 3 + 1).
    static float FieldOfViewFactor(int width, int height);

    /// The scene-set fields, for the component registry.
    template <class Table>
    static void describeFields(Table& f) {
        Actor::describeFields(f);
        f.field("virtualCamera", &Player::virtualCamera);
        f.field("touchSensitivity", &Player::touchSensitivity);
        f.field("roadWidth", &Player::roadWidth);
        f.field("holdGoodsHand", &Player::holdGoodsHand);
        f.field("bar", &Player::bar);
        f.field("barColors", &Player::barColors);
        f.field("barColorsToPrice", &Player::barColorsToPrice);
        f.field("doneTextFontSize", &Player::doneTextFontSize);
        f.field("goodsShowStandPosOffsets", &Player::goodsShowStandPosOffsets);
        f.field("goodsShowStandAngleOffsets", &Player::goodsShowStandAngleOffsets);
        f.field("rotateAngleY", &Player::rotateAngleY);
        f.field("runningCamaraFollowOffset", &Player::runningCamaraFollowOffset);
        f.field("shootSpeed", &Player::shootSpeed);
    }

  private:
    /// The course path, found at start-up below the controller's buildings node.
    engine::Ref<engine::PathCreator> roadPath;
    /// Distance along the path, in units.
    float distance = 0.0f;
    /// The child node "model": the visible runner, moved sideways.
    engine::Ref<engine::Node> modelTf;

    /// A held figure, carried by its handle outside the hand's sub-tree.
    engine::Ref<BarterGoods> holdBarterGoods;

    std::optional<FinishContext> finish_;

    engine::Vec3 drawRay{0.0f, 0.0f, 0.0f};

    /// Set when the finish walk starts; blocks touch steering and starting.
    bool isSheildTouch = false;
    /// Target yaw of the model, degrees.
    float rotateY = 0.0f;
    /// Smoothed yaw of the model, degrees.
    float rotateYOld = 0.0f;
    engine::Vec3 virtualCameraAngle{0.0f, 0.0f, 0.0f};
    /// The price bar's current target colour.
    engine::Color toBarColor{0.0f, 0.0f, 0.0f, 0.0f};

    /// Eases the rig's follow offset to the running view over 300 rendered frames.
    engine::Routine CameraToRun();
    /// The Level below the controller's buildings node, or nullptr.
    Level* FindLevel() const;
    /// Asks the level to offer the current door again (for the hands as they are then).
    void HideDoorOnLevel();
    /// The ride along the path for one physics step.
    void RunAlongPath(float dt);
    /// Sets the runner's animation float "Blend" (the carrying pose).
    void SetBlend(float value);

    // The finish.
    void EnterWin();
    void EnterDead();
    /// From the wall: the price bar off, touches ignored, the camera freed, the hammer up and
    /// the model's walk to "PlayerPos".
    void StartFinish();
    /// At "PlayerPos": Idle, then the goods' flight to the display (or the empty-hands end).
    void ArriveAtStand();
    /// The goods are on the display: it rises and spins, and the auction starts.
    void ShowGoodsOnStand();
    /// The auction's final price: the count-down, the hammer, the gold and the win.
    void OnAuctionPrice(float price);
    /// Nothing to sell: the hammer falls on no bid and the runner wins with what the run
    /// earned.
    void EndWithEmptyHands();
    /// A pop-in finish tip at the screen point `at`.
    void ShowFinishTip(const std::string& text, const engine::Vec2& at);
    /// The hammer falls on the sale (when the stand has one) and "Done!" shows at `doneAt`.
    void HammerDown(const engine::Vec2& doneAt);
    /// The camera's physics step at the finish: toward the stand (Gliding, and Idle there) or
    /// toward the winner (Win); nothing in any other state.
    void FinishCameraStep();
    void StandCameraStep();
    void WinCameraStep();

    /// Moves the model out of `other` along the shortest separation, keeping only its sideways
    /// offset from the path.
    void PushOut(const engine::Collider& other);
    void OnDollar(engine::Collider& dollar);
    void OnDoorway(engine::Collider& doorway);
    void OnThorn(engine::Collider& thorn);
    /// Knocks `goods` out of the hand and sends it flying ahead of the runner.
    void ThrowAway(BarterGoods& goods);
    /// An instance of `effect` at the model plus `height`, travelling with the model.
    void PlayEffectAtModel(const std::shared_ptr<const engine::Template>& effect, float height);
    /// A short vibration on devices that have one, unless the player turned vibration off.
    void LightImpact();

    /// Price-class colour i (0 cheap .. 3 priceless); white when the scene gave fewer colours.
    engine::Color BarColor(int index) const;

    engine::Subscription fingerDownListener_;
    engine::Subscription fingerUpdateListener_;
    engine::Subscription fingerUpListener_;
    engine::TweenHandle barColorTween_;
    engine::TweenHandle barTextColorTween_;
    /// The bar follows the runner on screen every physics step.
    engine::MainCameraCache barCamera_;
    engine::ComponentsBelow<engine::Text> barTexts_;
};

}  // namespace game
