#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/components_below.h"
#include "probe.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// A second component type, so the search has to tell types apart.
class Marker : public Component {};

using ComponentsBelowTest = ProbeTest;

// The kept list must answer what a fresh search answers after every kind of change a cached
// answer could miss.
TEST_F(ComponentsBelowTest, AnswersAsAFreshSearchAfterEveryChange) {
    auto& root = scene.createObject("root");
    auto& panel = scene.createObject("panel", &root.node());
    auto& button = scene.createObject("button", &panel.node());
    auto& outside = scene.createObject("outside");
    Probe& first = probe(button, "first");
    Probe& onPanel = probe(panel, "panel");
    button.addComponent<Marker>();
    Probe* added = nullptr;
    SceneObject* made = nullptr;

    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"as built", [] {}},
        {"parent off", [&] { panel.setActive(false); }},
        {"parent on", [&] { panel.setActive(true); }},
        {"component added", [&] { added = &probe(button, "added"); }},
        {"object made",
         [&] { made = &scene.createObject("made", &root.node()), probe(*made, "made"); }},
        {"moved first", [&] { made->node().setSiblingIndex(0); }},
        {"component destroyed", [&] { scene.destroy(*added); }},
        {"frame passes", [&] { engine.tick(kOneStepFrame); }},
        {"moved out", [&] { button.node().setParent(&outside.node()); }},
        {"moved back", [&] { button.node().setParent(&panel.node()); }},
        {"object destroyed", [&] { scene.destroy(*made); }},
        {"object gone", [&] { engine.tick(kOneStepFrame); }},
        {"object off", [&] { button.setActive(false); }},
        {"root off", [&] { button.setActive(true), root.setActive(false); }},
        {"root on", [&] { root.setActive(true); }},
    };
    ComponentsBelow<Probe> below;
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(below.of(root), root.getComponentsInChildren<Probe>()) << s.step;
    }
    // Everything back where it began: the parent's before the child's, as a search gives them.
    EXPECT_THAT(below.of(root), ElementsAre(&onPanel, &first));
    EXPECT_EQ(below.of(outside), outside.getComponentsInChildren<Probe>()) << "another root";
}

}  // namespace
}  // namespace engine::testing
