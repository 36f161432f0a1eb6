// A runner as the scene writes it: the actor's fields, its animation wrapper and the listener on
// its model, by their content names.
#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/kits/register_kits.h"
#include "engine/ui/register_render_ui.h"
#include "game/characters/actor_animation.h"
#include "game/characters/animation_event_listener.h"
#include "game/course/npc.h"
#include "game/register_components.h"

using namespace game;

namespace {

// Parses a runner's JSON template against the filled registry, instantiates it into the engine's
// scene and reads the fields back from the live components. No frame is ticked, so the values
// checked are those that loading alone sets, before any start-up step could change them.
TEST(ActorContentTest, ARunnerTemplateSetsTheActorsFields) {
    engine::Engine e;
    engine::ComponentRegistry registry;
    // As the app registers them: the engine's listener and the game's side by side.
    engine::registerRenderAndUiComponents(registry);
    engine::registerKitComponents(registry);
    game::registerComponents(registry);
    // Parsing takes the registry and the layer table, so all the registrations come first.
    const engine::Template t = engine::parseTemplate(R"({"name": "Runner", "components": [
        "ActorAnimation",
        {"Npc": {"speed": 3, "upSpeed": 5, "glidingSpeed": [6, 7], "hpMax": 2, "lookRange": 11,
                 "lookAngle": 90, "attackRange": 4, "nameText": "./Label"}}],
      "children": [
        {"name": "Label", "components": [{"Text": {"text": "Bob"}}]},
        {"name": "model", "components": [
          {"GameAnimationEventListener": {"animationListenerMethodName": "OnOther"}}]}]})",
                                                     "runner.json", registry, e.layers());
    engine::SceneObject* o = engine::instantiate(t, e.scene());
    ASSERT_NE(o, nullptr);
    const Npc* npc = o->getComponent<Npc>();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->speed, 3.0f);
    EXPECT_EQ(npc->upSpeed, 5.0f);
    EXPECT_EQ(npc->glidingSpeed, engine::Vec2(6, 7));
    EXPECT_EQ(npc->hpMax, 2);
    EXPECT_EQ(npc->lookRange, 11.0f);
    EXPECT_EQ(npc->lookAngle, 90.0f);
    EXPECT_EQ(npc->attackRange, 4.0f);
    // The template gives nameText as a path from the runner's node. GetName reads the text through
    // that field, so the path must have been resolved to the component on the child.
    EXPECT_EQ(npc->GetName(), "Bob") << "the label is the Text on ./Label";
    EXPECT_NE(o->getComponent<ActorAnimation>(), nullptr);
    // Asking by the game's class shows that the content name "GameAnimationEventListener" creates
    // this type, even with the engine's own listener registered as well.
    const auto* listener =
        o->node().find("model")->sceneObject().getComponent<AnimationEventListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->animationListenerMethodName, "OnOther");
}

}  // namespace
