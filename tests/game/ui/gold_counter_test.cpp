/*
 * Checks that gold counters mirror the user model. A User component registers with the shared
 * OnGoldChange event when it is created, so SetGold rewrites its text during the call, while the
 * first frame fills in an amount set earlier. The tests build small counters from JSON and compare
 * their text before and after such calls.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/ui/user.h"
#include "tests/game/ui/ui_fixture.h"

using namespace game;

namespace {

using ui_testing::UiTest;

class GoldCounterTest : public UiTest {
  protected:
    // The question mark is a placeholder that shows whether the counter has written its text yet.
    User& addCounter() {
        engine::SceneObject& o = build(R"({"name": "UserPanel",
            "components": [{"User": {"goldText": "./goldText"}}],
            "children": [{"name": "goldText", "components": [{"Text": {"text": "?"}}]}]})");
        return *o.getComponent<User>();
    }
    static const std::string& shown(const User& counter) { return counter.goldText->text(); }
};

TEST_F(GoldCounterTest, ShowsTheCurrentGoldBeforeItsFirstFrame) {
    UserModel::Instance().SetGold(1234567);
    User& counter = addCounter();
    EXPECT_EQ(shown(counter), "?");
    frames(1);
    EXPECT_EQ(shown(counter), "1,234,567");
}

TEST_F(GoldCounterTest, EveryGoldSetRewritesEveryLiveCounterAtOnce) {
    User& a = addCounter();
    User& b = addCounter();
    frames(1);
    const struct {
        // The repeated 1000 tests a set that changes nothing: the stale text must still be
        // replaced.
        int gold;
        const char* text;
    } cases[] = {{1000, "1,000"}, {1000, "1,000"}, {0, "0"}, {-123456, "-123,456"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        a.goldText->setText("stale");
        UserModel::Instance().SetGold(c.gold);
        EXPECT_EQ(shown(a), c.text) << "rewritten even when the value did not change";
        EXPECT_EQ(shown(b), c.text);
    }
}

TEST_F(GoldCounterTest, ListensFromCreationUntilDestroyed) {
    // The event is static and may have other listeners, so counts are compared with this starting
    // value.
    const std::size_t before = UserModel::OnGoldChange.listenerCount();
    User& counter = addCounter();
    EXPECT_EQ(UserModel::OnGoldChange.listenerCount(), before + 1);
    UserModel::Instance().SetGold(42);
    EXPECT_EQ(shown(counter), "42") << "heard before its first frame";

    counter.sceneObject().setActive(false);
    UserModel::Instance().SetGold(43);
    EXPECT_EQ(shown(counter), "43") << "a hidden counter keeps up";

    scene().destroy(counter.sceneObject());
    // The listener is expected to be gone once a frame has run after the destroy.
    frames(1);
    EXPECT_EQ(UserModel::OnGoldChange.listenerCount(), before);
    // A listener left behind would be called here for a counter that no longer exists.
    UserModel::Instance().SetGold(44);
}

TEST_F(GoldCounterTest, CounterWithoutTextIgnoresChanges) {
    User& counter = addCounter();
    // With no text to write to, both the change event and the first frame must cope with null.
    counter.goldText = nullptr;
    UserModel::Instance().SetGold(5);
    frames(1);
    SUCCEED();
}

}  // namespace
