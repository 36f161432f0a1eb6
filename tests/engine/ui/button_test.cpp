/*
 * Clicks a button from code and checks who hears it. Listeners are components on their own
 * objects; each subscribes to the button's click stream and adds a label to one shared list, which
 * the tests compare after every click. The cases cover the states that block a click, the ways a
 * subscription ends, and handlers that change the stream, the button or its object while a click
 * is being delivered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"

namespace engine::testing {
namespace {

/// A component that listens to a button, as a panel listens to its next button.
class Listener : public Component {
  public:
    // Kept on the component so that a test can end the subscription early by resetting it.
    Subscription token;
};

class ButtonTest : public ::testing::Test {
  protected:
    // The members declared further down are initialised before this body runs, so both objects
    // already exist and can be linked.
    ButtonTest() { buttonObj.node().setParent(&panel.node()); }

    // The label is copied into the callback, because the argument is gone by the time a click
    // arrives. The listener is returned so that a test can destroy it or reset its token.
    Listener& listen(const std::string& label) {
        Listener& l = e.scene().createObject(label).addComponent<Listener>();
        l.token = button.onClick().subscribe(l, [this, label] { heard.push_back(label); });
        return l;
    }

    // Has to come before the references below: members are initialised in order of declaration,
    // and these objects are created in the engine's scene.
    Engine e;
    SceneObject& panel = e.scene().createObject("panel");
    SceneObject& buttonObj = e.scene().createObject("next");
    Button& button = buttonObj.addComponent<Button>();
    std::vector<std::string> heard;
};

TEST_F(ButtonTest, AClickReachesEveryListenerInOrder) {
    listen("a");
    listen("b");
    EXPECT_TRUE(button.click());
    EXPECT_TRUE(button.click());
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(button.onClick().listenerCount(), 2u);
}

TEST_F(ButtonTest, ALockedButtonDoesNotFire) {
    listen("a");
    // Each entry switches one lock on with true and off with false, so the loop below can treat
    // them all alike.
    const std::vector<std::pair<std::string, std::function<void(bool)>>> locks{
        {"component disabled", [this](bool on) { button.setEnabled(!on); }},
        {"not interactable", [this](bool on) { button.setInteractable(!on); }},
        {"object inactive", [this](bool on) { buttonObj.setActive(!on); }},
        {"parent inactive", [this](bool on) { panel.setActive(!on); }},
        {"group not interactable",
         [this](bool on) {
             // The group is added the first time the lock is used and found again when it is
             // released.
             auto* g = panel.getComponent<CanvasGroup>();
             if (!g)
                 g = &panel.addComponent<CanvasGroup>();
             g->setInteractable(!on);
         }},
    };
    for (const auto& [name, lock] : locks) {
        SCOPED_TRACE(name);
        heard.clear();
        lock(true);
        EXPECT_FALSE(button.isInteractable());
        EXPECT_FALSE(button.click());
        lock(false);
        EXPECT_TRUE(button.click());
        // Exactly one entry: the refused click is dropped, not held back and delivered after the
        // unlock.
        EXPECT_EQ(heard, std::vector<std::string>{"a"});
    }
}

TEST_F(ButtonTest, ASubscriptionEndsWithItsOwnerOrItsToken) {
    Listener& a = listen("a");
    Listener& b = listen("b");
    listen("c");
    e.scene().destroy(a.sceneObject());  // deferred, yet its listener stops at once
    b.token.reset();
    button.click();
    EXPECT_EQ(heard, std::vector<std::string>{"c"});
    // The frame carries out the deferred destruction. With "a" destroyed and "b" reset, only "c"
    // is left to count.
    e.tick(1.0f / 60.0f);
    button.click();
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "c"}));
    EXPECT_EQ(button.onClick().listenerCount(), 1u);

    // A token kept somewhere else does not keep a destroyed owner listening.
    Listener& d = e.scene().createObject("d").addComponent<Listener>();
    Subscription elsewhere = button.onClick().subscribe(d, [this] { heard.push_back("d"); });
    e.scene().destroyImmediate(d.sceneObject());
    heard.clear();
    button.click();
    EXPECT_EQ(heard, std::vector<std::string>{"c"});
}

TEST_F(ButtonTest, ListenersMayChangeTheStreamDuringAClick) {
    Listener& self = e.scene().createObject("self").addComponent<Listener>();
    Listener& victim = e.scene().createObject("victim").addComponent<Listener>();
    Listener& late = e.scene().createObject("late").addComponent<Listener>();
    // The handler reads the other two tokens by reference, as they are filled in or replaced after
    // this subscription is made.
    self.token = button.onClick().subscribe(self, [&] {
        heard.push_back("self");
        self.token.reset();    // unsubscribes itself while running
        victim.token.reset();  // and one that has not run yet
        late.token = button.onClick().subscribe(late, [&] { heard.push_back("late"); });
    });
    victim.token = button.onClick().subscribe(victim, [&] { heard.push_back("victim"); });
    button.click();
    EXPECT_EQ(heard, std::vector<std::string>{"self"}) << "added during a click: not this one";
    // By now "self" and "victim" are both unsubscribed, so this click reaches only the listener
    // added during the first one.
    button.click();
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "late"}));
}

TEST_F(ButtonTest, AListenerMayDestroyTheButtonAtOnce) {
    Listener& a = e.scene().createObject("a").addComponent<Listener>();
    a.token = button.onClick().subscribe(a, [&] {
        heard.push_back("a");
        e.scene().destroyImmediate(buttonObj);
    });
    listen("b");
    // The delivery outlives the button: "b" is still called after "a" has destroyed it. Afterwards
    // button and buttonObj refer to destroyed objects, so only the list and the token are used.
    EXPECT_TRUE(button.click());
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    a.token.reset();  // the stream is gone; resetting its token is harmless
}

TEST_F(ButtonTest, DisablingTheButtonInItsOwnHandlerStopsTheNextClick) {
    Listener& a = e.scene().createObject("a").addComponent<Listener>();
    a.token = button.onClick().subscribe(a, [&] {
        heard.push_back("a");
        // Ends later clicks, not the one being delivered, which has already reached this handler.
        button.setEnabled(false);  // one click only
    });
    button.click();
    EXPECT_FALSE(button.click());
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace engine::testing
