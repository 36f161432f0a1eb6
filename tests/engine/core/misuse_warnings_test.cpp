/*
 * Checks that refused calls leave the hierarchy and layers as they were and write one warning
 * line. The fixture registers a Warnings system that prints into a string stream, and the tests
 * make calls on a parent and child pair and compare the whole text. Covered are reparenting that
 * would form a cycle, layers outside 0 to 31, repeated mistakes and valid calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/warnings.h"

namespace engine {
namespace {

// A call the engine refuses leaves things as they were; without a line on the warnings a
// caller's mistake (a misspelt layer name, a cycle in the hierarchy) would go unseen.
class MisuseWarningsTest : public ::testing::Test {
  protected:
    // Members are built in the order written: the engine must exist before the two objects, and
    // the stream before the constructor body passes it to Warnings.
    Engine engine;
    std::ostringstream said;
    SceneObject& parent = engine.scene().createObject("parent");
    SceneObject& child = engine.scene().createObject("child", &parent.node());

    MisuseWarningsTest() { engine.addSystem(std::make_unique<Warnings>(said)); }
};

TEST_F(MisuseWarningsTest, RefusedCallsSaySoAndChangeNothing) {
    const struct {
        const char* what;
        std::function<void(SceneObject& parent, SceneObject& child)> call;
        std::string line;
    } cases[] = {
        {"a node under its own child",
         [](SceneObject& p, SceneObject& c) { p.node().setParent(&c.node()); },
         "setParent refused: \"parent\" cannot go under \"child\", which is itself or below it"},
        {"a node under itself", [](SceneObject& p, SceneObject&) { p.node().setParent(&p.node()); },
         "setParent refused: \"parent\" cannot go under \"parent\", which is itself or below it"},
        {"a layer name nameToLayer did not know",
         [](SceneObject&, SceneObject& c) { c.setLayer(-1); },
         "setLayer refused: \"child\" cannot take layer -1 (layers are 0 to 31)"},
        {"a layer past the last", [](SceneObject&, SceneObject& c) { c.setLayer(32); },
         "setLayer refused: \"child\" cannot take layer 32 (layers are 0 to 31)"},
    };
    // The rows share one pair of objects, which works because no refused call may change it.
    for (const auto& c : cases) {
        // Empties the stream so that this row's line is compared alone.
        said.str("");
        c.call(parent, child);
        EXPECT_EQ(said.str(), "warning: " + c.line + "\n") << c.what;
        EXPECT_EQ(parent.node().parent(), nullptr) << c.what;
        EXPECT_EQ(child.node().parent(), &parent.node()) << c.what;
        EXPECT_EQ(child.layer(), 0) << c.what;
    }
}

TEST_F(MisuseWarningsTest, TheSameMistakeIsSaidOncePerRun) {
    child.setLayer(40);
    child.setLayer(40);
    // A different layer is a new mistake and gets its own line, while the repeated 40 above does
    // not.
    child.setLayer(41);
    EXPECT_EQ(said.str(),
              "warning: setLayer refused: \"child\" cannot take layer 40 (layers are 0 to 31)\n"
              "warning: setLayer refused: \"child\" cannot take layer 41 (layers are 0 to 31)\n");
}

TEST_F(MisuseWarningsTest, CallsThatAreFineSayNothing) {
    child.node().setParent(nullptr);
    child.node().setParent(&parent.node());
    // 31 is the highest valid layer, right beside the refused 32.
    child.setLayer(31);
    EXPECT_EQ(said.str(), "");
}

}  // namespace
}  // namespace engine
