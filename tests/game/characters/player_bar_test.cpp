// The price bar over the runner: its fill, class text and colour by the price in hand, and its
// place on the screen over the model.
#include <gtest/gtest.h>

#include "tests/game/characters/player_fixture.h"

using namespace game;

namespace {

using player_testing::PlayerTest;

TEST_F(PlayerTest, TheBarShowsThePriceClassOfTheGoodsInHand) {
    // Thresholds 20, 100, 400 and full at 1000; a price equal to a threshold is the lower class.
    const struct {
        float price;  // < 0: empty hands
        const char* text;
        engine::Color color;
        float fill;
    } cases[] = {
        {-1, "CHEAP", kCheap, 0.0f},
        {0, "CHEAP", kCheap, 0.0f},
        {20, "CHEAP", kCheap, 0.02f},
        {20.5f, "GENERAL", kGeneral, 0.0205f},
        {100, "GENERAL", kGeneral, 0.1f},
        {400, "EXPENSIVE", kExpensive, 0.4f},
        {401, "PRICELESS", kPriceless, 0.401f},
        {1000, "PRICELESS", kPriceless, 1.0f},
        {5000, "PRICELESS", kPriceless, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        Player& p = addPlayer();
        steps(1);
        bar->node().parent()->sceneObject().setActive(true);  // as the first touch does
        if (c.price >= 0)
            giveGoods(p, 2, c.price);
        steps(1);
        EXPECT_EQ(barText->text(), c.text);
        EXPECT_NEAR(bar->fillAmount(), c.fill, 1e-6f);
        EXPECT_EQ(p.ToBarColor(), c.color);
        run(0.25f);
        EXPECT_EQ(bar->color(), c.color);
        // The text is found only while the bar is shown, and the bar was hidden when the class
        // first became cheap: a cheap text keeps the colour the scene gave it.
        if (c.color != kCheap) {
            EXPECT_EQ(barText->color(), c.color);
        }
        scene().destroyImmediate(p.sceneObject());
    }
}

TEST_F(PlayerTest, TheBarsColourTweenRestartsOnlyWhenTheClassChanges) {
    Player& p = addPlayer();
    steps(1);
    bar->node().parent()->sceneObject().setActive(true);
    run(0.3f);
    ASSERT_EQ(bar->color(), kCheap);

    engine::Ref<BarterGoods> goods(giveGoods(p, 2, 30));
    steps(1);  // the class turns general; the tween starts
    const engine::Color halfway = bar->color();
    EXPECT_NE(halfway, kGeneral);
    goods->goodsCfg.price = 60;  // same class
    steps(1);
    EXPECT_NE(bar->color(), halfway) << "the running tween goes on";

    goods->goodsCfg.price = 500;  // a new class
    steps(1);
    EXPECT_EQ(p.ToBarColor(), kPriceless);
    run(0.25f);
    EXPECT_EQ(bar->color(), kPriceless);
}

TEST_F(PlayerTest, TheBarFollowsTheModelOnTheScreen) {
    Player& p = addPlayer({0, 0, 10});
    steps(1);
    bar->node().parent()->sceneObject().setActive(true);
    p.ModelTf()->setLocalPosition({1.5f, 0, 0});
    steps(1);
    const engine::Vec3 expected =
        camera->worldToScreenPoint(p.ModelTf()->position() + engine::Vec3(0, 1.2f, 0));
    player_testing::expectNear(bar->node().parent()->position(), expected, 0.01f);
    EXPECT_GT(expected.x, 540.0f) << "right of the screen's middle";
}

TEST_F(PlayerTest, ABarWithTooFewThresholdsOrColoursStaysUsable) {
    Player& p = addPlayer();
    p.barColorsToPrice = {20};
    p.barColors = {kCheap};
    steps(1);
    bar->node().parent()->sceneObject().setActive(true);
    giveGoods(p, 2, 30);
    steps(1);
    EXPECT_EQ(barText->text(), "GENERAL");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f) << "no top threshold: any price fills it";
    EXPECT_EQ(p.ToBarColor(), engine::Color(1.0f)) << "a missing colour is white";
}

}  // namespace
