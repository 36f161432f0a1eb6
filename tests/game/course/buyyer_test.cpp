/*
 * Checks how a price becomes text and how a buyer shows it. The number test pins the formatting by
 * itself; the fixture then builds a small buyer with an animator and two labels, and its test
 * reads the label text and the trigger straight after ShowPrice. A last test calls ShowPrice on an
 * object that has neither.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/animation/animator.h"
#include "engine/kits/animation/animator_controller.h"
#include "engine/render/text_mesh.h"
#include "game/course/buyyer.h"

using namespace game;

namespace {

TEST(PlainFloatText, PrintsTheShortestTextThatReadsBackAsTheSameFloat) {
    struct Case {
        float value;
        const char* text;
    };
    // 123456792 prints as 123456790 because neighbouring floats are 8 apart at that size: eight
    // digits single the value out, and a zero fills the last place. Plain digits hold at 123456790
    // and at 0.0001, while 1e9 and 0.00001 take an exponent with a sign and two digits.
    for (const Case& c : {
             Case{1250.0f, "1250"},
             Case{0.0f, "0"},
             Case{-0.0f, "-0"},
             Case{-20.0f, "-20"},
             Case{2.5f, "2.5"},
             Case{0.1f, "0.1"},
             Case{1234.5f, "1234.5"},
             Case{16777216.0f, "16777216"},
             Case{100000000.0f, "100000000"},
             Case{123456792.0f, "123456790"},
             Case{1e9f, "1E+09"},
             Case{1.5e10f, "1.5E+10"},
             Case{3.4028235e38f, "3.4028235E+38"},
             Case{0.0001f, "0.0001"},
             Case{0.00012f, "0.00012"},
             Case{0.00001f, "1E-05"},
             Case{-2.5e-7f, "-2.5E-07"},
             Case{std::numeric_limits<float>::infinity(), "Infinity"},
             Case{std::numeric_limits<float>::quiet_NaN(), "NaN"},
         }) {
        EXPECT_EQ(PlainFloatText(c.value), c.text) << c.text;
    }
}

// A buyer whose model and label sit below it; its controller knows the trigger "bid".
class BuyyerTest : public ::testing::Test {
  protected:
    // Price is deeper than Other but comes first when walked depth-first (Model, Head, Price,
    // Other); a level-by-level search would reach Other first. Buyyer is added last, so the parts
    // it needs exist before it does.
    BuyyerTest() {
        engine::Scene& s = engine.scene();
        engine::SceneObject& root = s.createObject("Buyer");
        engine::SceneObject& model = s.createObject("Model", &root.node());
        animator = &model.addComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->parameters.push_back({"bid", engine::AnimatorParameterType::Trigger, 0.0f});
        engine::AnimatorLayer layer;
        engine::AnimatorState idle;
        idle.name = "idle";
        // The single state has no transition that could use up the trigger, so it stays set until
        // the test resets it.
        layer.states.push_back(idle);
        controller->layers.push_back(layer);
        animator->setController(controller);
        engine::SceneObject& head = s.createObject("Head", &model.node());
        label = &s.createObject("Price", &head.node()).addComponent<engine::TextMesh>();
        other = &s.createObject("Other", &root.node()).addComponent<engine::TextMesh>();
        buyer = &root.addComponent<Buyyer>();
        engine.tick(1.0f / 60.0f);
    }

    engine::Engine engine;
    engine::Animator* animator = nullptr;
    engine::TextMesh* label = nullptr;
    engine::TextMesh* other = nullptr;
    Buyyer* buyer = nullptr;
};

TEST_F(BuyyerTest, ABidGoesOnTheFirstLabelBelowAndFiresTheBidTrigger) {
    EXPECT_FALSE(animator->getTrigger("bid"));
    for (const auto& [price, text] :
         {std::pair{1250.0f, "$1250"}, std::pair{99.5f, "$99.5"}, std::pair{0.0f, "$0"}}) {
        buyer->ShowPrice(price);
        EXPECT_EQ(label->text, text);
        EXPECT_EQ(other->text, "") << "only the first label in the sub-tree";
        EXPECT_TRUE(animator->getTrigger("bid"));
        // Cleared so that the next price has to fire the trigger again to pass.
        animator->resetTrigger("bid");
    }
}

TEST(BuyyerWithoutParts, ShowsNothingAndDoesNotFail) {
    engine::Engine engine;
    Buyyer& buyer = engine.scene().createObject("Bare").addComponent<Buyyer>();
    engine.tick(1.0f / 60.0f);
    // Returning from this call is the whole check.
    buyer.ShowPrice(100.0f);
    SUCCEED();
}

}  // namespace
