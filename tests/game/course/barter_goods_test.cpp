/*
 * Calls DestroyEx on an item in five set-ups that differ in whether it has a Ragdoll and where
 * that figure's hand point is, then checks which objects go and in what order. Watched objects
 * write their names into one log as they are torn down, and the log is compared after a tick has
 * carried the teardown out. Each case builds an engine of its own, so no object passes from one
 * case to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/course/barter_goods.h"
#include "game/props/ragdoll.h"

using namespace game;

namespace {

using ::testing::ElementsAreArray;

/// Notes the name of its object when it is torn down.
class Obituary : public engine::Component {
  public:
    // Has to be set before teardown, because onDestroy writes through it without a null test.
    std::vector<std::string>* log = nullptr;
    void onDestroy() override { log->push_back(sceneObject().name()); }
};

TEST(BarterGoodsTest, DestroyExTakesAFiguresHandleWhereverItIsFirst) {
    enum class Handle { None, Inside, MovedOut, AlreadyGone };
    struct Case {
        const char* name;
        bool figure;
        Handle handle;
        std::vector<std::string> torn;  // in teardown order
    };
    const Case cases[] = {
        {"plain goods", false, Handle::None, {"Item"}},
        {"a figure carried by its handle", true, Handle::MovedOut, {"Sphere (1)", "Item"}},
        {"a figure with its handle inside", true, Handle::Inside, {"Sphere (1)", "Item"}},
        {"a figure whose handle is gone", true, Handle::AlreadyGone, {"Item"}},
        {"a figure without a handle", true, Handle::None, {"Item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        engine::Scene& scene = engine.scene();
        std::vector<std::string> torn;
        auto watch = [&](engine::SceneObject& o) { o.addComponent<Obituary>().log = &torn; };

        engine::SceneObject& hand = scene.createObject("Hand");
        engine::SceneObject& item = scene.createObject("Item");
        watch(item);
        auto& goods = item.addComponent<BarterGoods>();
        if (c.figure) {
            auto& figure = item.addComponent<Ragdoll>();
            if (c.handle != Handle::None) {
                engine::SceneObject& handle = scene.createObject("Sphere (1)", &item.node());
                watch(handle);
                // Taken while the handle is still below the item. MovedOut then changes its
                // parent, so the item's sub-tree no longer leads to it but handPoint does.
                figure.handPoint = engine::Ref<engine::Node>(handle.node());
                if (c.handle == Handle::MovedOut)
                    handle.node().setParent(&hand.node());
                if (c.handle == Handle::AlreadyGone)
                    scene.destroyImmediate(handle);
            }
        }
        // Setting up may already have logged a name: AlreadyGone destroys the handle above, and
        // that must not count as part of DestroyEx.
        torn.clear();
        engine::Ref<engine::SceneObject> handRef(hand);

        goods.DestroyEx();
        EXPECT_TRUE(item.isDestroying()) << "marked at once";
        engine.tick(1.0f / 60.0f);
        EXPECT_THAT(torn, ElementsAreArray(c.torn));
        EXPECT_TRUE(handRef) << "the hand the handle hung from stays";
    }
}

}  // namespace
