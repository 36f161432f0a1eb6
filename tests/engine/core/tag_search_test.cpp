/*
 * Asks Scene::findWithTag for a tag, changes the scene, and asks again, to show that a remembered
 * answer never outlives the change that made it wrong. Table-driven tests build a new TaggedScene
 * for each row, so changes do not pile up, and prime the memory with repeated lookups before the
 * row's lambda runs. One table starts from a found object and the other from a miss; a last test
 * covers the tag that objects carry from creation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine::testing {
namespace {

/// findWithTag remembers its answers; after every change it must still give what a full
/// search in scene order gives (findObjectsWithTag searches afresh every time).
SceneObject* searchedAfresh(const Scene& scene, std::string_view tag) {
    const std::vector<SceneObject*> all = scene.findObjectsWithTag(tag);
    // An empty result has to become null, since that is how findWithTag reports no match and
    // front() needs at least one element.
    return all.empty() ? nullptr : all.front();
}

/// Three roots in order a, b, c. The "Goal" objects: b1 (found first), a2 (earlier, but
/// hidden) and c1 (later).
struct TaggedScene {
    // Runs after all the members below are initialised, so the objects it hides and tags already
    // exist.
    TaggedScene() {
        a2.setActive(false);
        for (SceneObject* o : {&a2, &b1, &c1})
            o->setTag("Goal");
    }
    // Makes a root when parent is null. The member initialisers below call it, so it may use only
    // what is declared before them, which is the scene.
    SceneObject& make(const char* name, SceneObject* parent = nullptr) {
        return scene.createObject(name, parent ? &parent->node() : nullptr);
    }

    Engine engine;
    Scene& scene = engine.scene();
    // Declaration order matters here: it is the creation order, so it sets the scene order a, b,
    // c, and each child needs its parent declared above it.
    SceneObject& a = make("a");
    SceneObject& a1 = make("a1", &a);
    SceneObject& a2 = make("a2", &a);
    SceneObject& b = make("b");
    SceneObject& b1 = make("b1", &b);
    SceneObject& c = make("c");
    SceneObject& c1 = make("c1", &c);
};

TEST(TagSearchTest, ARememberedAnswerFollowsEveryChangeThatCouldMoveIt) {
    struct Case {
        const char* what;
        std::function<void(TaggedScene&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](TaggedScene&) {}},
        {"an earlier object takes the tag", [](TaggedScene& s) { s.a1.setTag("Goal"); }},
        {"the found one loses its tag", [](TaggedScene& s) { s.b1.setTag("Other"); }},
        {"the found one is marked for destruction", [](TaggedScene& s) { s.scene.destroy(s.b1); }},
        {"the found one is torn down",
         [](TaggedScene& s) {
             // Goes one step beyond the row above: after the flush the object is gone, not just
             // marked, so a remembered pointer to it must not be returned.
             s.scene.destroy(s.b1);
             s.scene.flushDestroyed();
         }},
        {"the found one's parent is destroyed", [](TaggedScene& s) { s.scene.destroy(s.b); }},
        {"the found one is switched off", [](TaggedScene& s) { s.b1.setActive(false); }},
        {"the found one's parent is switched off", [](TaggedScene& s) { s.b.setActive(false); }},
        {"an earlier hidden one is shown", [](TaggedScene& s) { s.a2.setActive(true); }},
        {"a new object earlier in order takes the tag",
         [](TaggedScene& s) { s.make("new", &s.a).setTag("Goal"); }},
        {"a later one moves under an earlier parent",
         [](TaggedScene& s) { s.c1.node().setParent(&s.a.node()); }},
        {"a later root moves first", [](TaggedScene& s) { s.c.node().setSiblingIndex(0); }},
        {"the found one moves last", [](TaggedScene& s) { s.b1.node().setParent(&s.c1.node()); }},
        {"every match goes",
         [](TaggedScene& s) {
             // a2 still carries the tag but is hidden, so once b1 and c1 are retagged the right
             // answer is null.
             s.b1.setTag("Other");
             s.c1.setTag("Other");
         }},
        {"a scene load", [](TaggedScene& s) { s.scene.destroyAll(); }},
    };
    for (const Case& c : cases) {
        TaggedScene s;
        // Asked twice, so the second answer comes from memory.
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(s.scene.findWithTag("Goal"), &s.b1) << c.what;
        c.change(s);
        // The expected object is worked out for each row: a1 when it takes the tag, c1 when b1
        // loses it, null when nothing visible matches.
        EXPECT_EQ(s.scene.findWithTag("Goal"), searchedAfresh(s.scene, "Goal")) << c.what;
        // Once more after the fresh answer was remembered.
        EXPECT_EQ(s.scene.findWithTag("Goal"), searchedAfresh(s.scene, "Goal")) << c.what;
    }
}

TEST(TagSearchTest, ARememberedMissEndsWhenAMatchAppears) {
    struct Case {
        const char* what;
        // Makes the match and returns the object that the next lookup must find.
        std::function<SceneObject&(TaggedScene&)> makeMatch;
    };
    const std::vector<Case> cases = {
        {"a tag set",
         [](TaggedScene& s) -> SceneObject& {
             s.c1.setTag("Rare");
             return s.c1;
         }},
        {"a hidden match shown",
         [](TaggedScene& s) -> SceneObject& {
             s.a2.setTag("Rare");  // while hidden, then asked again before it shows
             // Remembers a miss while the tagged object already exists, so the activation alone
             // has to end it.
             EXPECT_EQ(s.scene.findWithTag("Rare"), nullptr);
             s.a2.setActive(true);
             return s.a2;
         }},
        {"a match made from nothing",
         [](TaggedScene& s) -> SceneObject& {
             SceneObject& o = s.make("late");
             o.setTag("Rare");
             return o;
         }},
    };
    for (const Case& c : cases) {
        TaggedScene s;
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(s.scene.findWithTag("Rare"), nullptr) << c.what;
        SceneObject& match = c.makeMatch(s);
        EXPECT_EQ(s.scene.findWithTag("Rare"), &match) << c.what;
    }
}

TEST(TagSearchTest, TheDefaultTagFindsObjectsMadeAfterTheLastSearch) {
    TaggedScene s;
    // With a2, b1 and c1 already tagged "Goal", this leaves no object on the default tag, so the
    // first lookup misses.
    for (SceneObject* o : {&s.a, &s.a1, &s.b, &s.c})
        o->setTag("Tagged");
    ASSERT_EQ(s.scene.findWithTag(SceneObject::kDefaultTag), nullptr);
    // Nothing calls setTag after the miss, so creating the object must be enough to end it.
    SceneObject& fresh = s.make("fresh", &s.a);
    EXPECT_EQ(s.scene.findWithTag(SceneObject::kDefaultTag), &fresh);
}

}  // namespace
}  // namespace engine::testing
