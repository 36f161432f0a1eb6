/*
 * Runs whole auctions through Level::StartAuction() with random draws queued beforehand, and
 * checks who bids, what the labels show, when, and at which price it ends. A test builds a level,
 * queues draws and calls run(), which compares the labels with their last texts after each frame
 * and stores a changed text as a bid with its time. The finish callback supplies the final price.
 * The event log is a second record that also holds bids no label showed. Integer draws are used in
 * the order bid count, then bidders; float draws in the order target, then jitters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "engine/kits/event_log.h"
#include "engine/render/text_mesh.h"
#include "event_lines.h"
#include "game/course/buyyer.h"
#include "game/flow/goods_limits.h"

using namespace game;

namespace {

using course_testing::CourseTest;
using course_testing::eventsOfType;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

/// One auction's record: bid counts, prices and jitter.
struct Auction {
    // The defaults leave no choice but the bidders: three bids from 100 to 400 are steps of 150, a
    // lowest fraction of 1 fixes the target at the maximum, and a float of 0 switches the jitter
    // off.
    int countMin = 3;
    int countMax = 3;
    float priceMin = 100.0f;
    float priceMax = 400.0f;
    float maxFloatMin = 1.0f;
    float priceFloat = 0.0f;
};

/// A level with three buyers (each with a price label) and a goods item to sell; every shown bid
/// and the end of the auction are recorded with the game time they came at.
class AuctionTest : public CourseTest {
  protected:
    struct Bid {
        int buyer;
        std::string text;
        double at;
    };

    AuctionTest() { engine.addSystem(std::make_unique<engine::EventLog>(engine, eventsFile())); }

    std::filesystem::path eventsFile() const { return dir / "events.jsonl"; }

    /// A buyer named `name` under `parent` with a label below a child of its own.
    Buyyer& addBuyer(engine::Node* parent, const std::string& name) {
        engine::SceneObject& buyer = scene().createObject(name, parent);
        engine::SceneObject& head = scene().createObject("Head", &buyer.node());
        // The place in labels becomes the buyer number in a Bid, so buyers have to be added in
        // scene-tree order for it to agree with the number the level uses.
        labels.push_back(
            &scene().createObject("Price", &head.node()).addComponent<engine::TextMesh>());
        return buyer.addComponent<Buyyer>();
    }
    /// A level with `buyerCount` buyers, started (buyers take their labels on the first frame).
    Level& addAuctionLevel(int buyerCount = 3) {
        engine::SceneObject& root = scene().createObject("Level");
        for (int i = 0; i < buyerCount; ++i)
            addBuyer(&root.node(), "Buyer " + std::to_string(i));
        Level& level = root.addComponent<Level>();
        frames(1);
        return level;
    }
    BarterGoods& goodsFor(const Auction& a) {
        BarterGoods& goods = scene().createObject("Sold").addComponent<BarterGoods>();
        goods.goodsCfg.id = 2;
        goods.goodsCfg.auctionCountMin = a.countMin;
        goods.goodsCfg.auctionCountMax = a.countMax;
        goods.goodsCfg.auctionPriceMin = a.priceMin;
        goods.goodsCfg.auctionPriceMax = a.priceMax;
        goods.goodsCfg.auctionPriceMaxFloatMin = a.maxFloatMin;
        goods.goodsCfg.auctionPriceFloat = a.priceFloat;
        return goods;
    }

    /// Starts the auction and watches the labels for every change until `seconds` have passed.
    void run(Level& level, const Auction& a, float seconds = 10.0f) {
        // Taken before the call, because the first bid is shown inside StartAuction() and both the
        // watch and the callback subtract this time.
        started = engine.time().time();
        level.StartAuction(goodsFor(a), [this](float price) {
            finished.push_back(price);
            finishedAt = engine.time().time() - started;
        });
        watch();
        const int count = static_cast<int>(std::ceil(seconds * 60.0f));
        for (int i = 0; i < count; ++i) {
            frames(1);
            watch();
        }
    }
    /// Forgets what was shown and blanks the labels, so that a repeated price is seen again.
    void resetWatch() {
        for (engine::TextMesh* label : labels)
            label->text.clear();
        shown.clear();
        bids.clear();
        finished.clear();
        finishedAt.reset();
    }
    void watch() {
        if (shown.size() != labels.size())
            shown.assign(labels.size(), "");
        // A bid is noticed by its changed text alone: the same price shown again by the same buyer
        // leaves no trace here.
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (labels[i]->text != shown[i]) {
                shown[i] = labels[i]->text;
                bids.push_back({static_cast<int>(i), shown[i], engine.time().time() - started});
            }
    }
    std::vector<std::string> bidTexts() const {
        std::vector<std::string> out;
        for (const Bid& b : bids)
            out.push_back(b.text);
        return out;
    }
    std::vector<int> bidBuyers() const {
        std::vector<int> out;
        // The log runs on through the whole test, so this gives the bidders of all auctions so
        // far, not just of the last one.
        for (const auto& e : eventsOfType(eventsFile(), "bid"))
            out.push_back(e["buyer"].get<int>());
        return out;
    }

    std::vector<engine::TextMesh*> labels;
    std::vector<std::string> shown;
    std::vector<Bid> bids;
    std::vector<float> finished;
    std::optional<double> finishedAt;
    double started = 0.0;
};

constexpr double kFrameSeconds = 1.0 / 60.0;

TEST_F(AuctionTest, ThreeBidsRiseEvenlyToTheTargetTwoAndAHalfSecondsApart) {
    Level& level = addAuctionLevel();
    engine.random().queueInts({3, 0, 1, 2});
    run(level, {});
    ASSERT_EQ(bids.size(), 3u);
    // The step is (400 - 100) / (3 - 1) = 150, so the prices are 100, 250 and 400.
    EXPECT_THAT(bidTexts(), ElementsAre("$100", "$250", "$400"));
    EXPECT_EQ(bids[0].at, 0.0) << "the first bid is shown within the call";
    for (std::size_t i = 0; i < bids.size(); ++i) {
        EXPECT_EQ(bids[i].buyer, static_cast<int>(i));
        // Waits end on a frame, so a bid may come up to one frame after its due time, but not
        // before it.
        EXPECT_GE(bids[i].at, 2.5 * static_cast<double>(i) - 1e-4) << "bid " << i;
        EXPECT_LT(bids[i].at, 2.5 * static_cast<double>(i) + kFrameSeconds + 1e-4) << "bid " << i;
    }
    ASSERT_THAT(finished, ElementsAre(400.0f)) << "the auction ends once";
    ASSERT_TRUE(finishedAt);
    // The last bid also stands for 2.5 s: it comes at 5 s and the auction ends at 7.5 s.
    EXPECT_GE(*finishedAt, 7.5 - 1e-4);
    EXPECT_LT(*finishedAt, 7.5 + kFrameSeconds + 1e-4);

    const auto bidEvents = eventsOfType(eventsFile(), "bid");
    ASSERT_EQ(bidEvents.size(), 3u);
    EXPECT_EQ(bidEvents[0]["buyer"], 0);
    EXPECT_EQ(bidEvents[0]["price"], 100.0);
    EXPECT_EQ(bidEvents[2]["buyer"], 2);
    EXPECT_EQ(bidEvents[2]["price"], 400.0);
    const auto ends = eventsOfType(eventsFile(), "auction");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["price"], 400.0);
}

TEST_F(AuctionTest, TheTargetIsAWholeNumberBetweenTheLowestFractionAndTheMaximum) {
    Level& level = addAuctionLevel();
    struct Case {
        float draw;
        float target;
    };
    // The draw is a fraction of the maximum of 400, held to at least 0.5, and the product is
    // rounded down: 0.7777 gives 311.08 and so 311, while 0.1 is held to 0.5 and gives 200.
    for (const Case& c : {Case{0.5f, 200.0f}, Case{1.0f, 400.0f}, Case{0.7777f, 311.0f},
                          Case{0.1f, 200.0f} /* below the range: drawn at its low end */}) {
        SCOPED_TRACE(c.draw);
        resetWatch();
        engine.random().queueInts({3});
        engine.random().queueFloats({c.draw});
        run(level, {.maxFloatMin = 0.5f}, 8.0f);
        EXPECT_THAT(finished, ElementsAre(c.target));
    }
    for (int i = 0; i < 20; ++i) {
        resetWatch();
        run(level, {.maxFloatMin = 0.5f}, 8.0f);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_GE(finished[0], 200.0f);
        EXPECT_LE(finished[0], 400.0f);
        EXPECT_EQ(finished[0], std::floor(finished[0]));
    }
}

TEST_F(AuctionTest, ABuyerNeverBidsTwiceInARow) {
    Level& level = addAuctionLevel();
    struct Case {
        std::vector<int> drawn;
        std::vector<int> bidders;
    };
    // A draw that repeats the last bidder goes to the next buyer, from 2 round to 0. What counts
    // is who bid, not what was drawn: for 1, 1, 2, 2 the second draw becomes 2, the third
    // therefore 0, and the last 2 stands. A new auction does not remember the one before, so the
    // first draw of a case stands even where it names the previous closing bidder.
    const std::vector<Case> cases = {
        {{2, 2}, {2, 0}},
        {{0, 0}, {0, 1}},
        {{1, 1}, {1, 2}},
        {{0, 0, 0, 0}, {0, 1, 0, 1}},
        {{1, 1, 2, 2}, {1, 2, 0, 2}},
        {{2, 0, 1, 0}, {2, 0, 1, 0}},
    };
    std::vector<int> expected;
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.drawn.size());
        std::vector<int> draws{n};
        draws.insert(draws.end(), c.drawn.begin(), c.drawn.end());
        for (std::size_t i = 0; i < draws.size(); ++i)
            engine.random().queueInts({draws[i]});
        run(level, {.countMin = n, .countMax = n}, 2.5f * static_cast<float>(n) + 0.1f);
        expected.insert(expected.end(), c.bidders.begin(), c.bidders.end());
        EXPECT_THAT(bidBuyers(), ElementsAreArray(expected))
            << "drawn " << ::testing::PrintToString(c.drawn);
    }

    const std::size_t before = bidBuyers().size();
    run(level, {.countMin = 12, .countMax = 12}, 31.0f);
    const std::vector<int> all = bidBuyers();
    ASSERT_EQ(all.size(), before + 12);
    // Starts at the second bid of this auction, since the first may repeat the last bidder of the
    // case before.
    for (std::size_t i = before + 1; i < all.size(); ++i)
        EXPECT_NE(all[i], all[i - 1]) << "bid " << i - before;
}

TEST_F(AuctionTest, JitterMovesABidByAtMostItsShareOfAStep) {
    Level& level = addAuctionLevel();
    // Step 150 and jitter 0.2: the first bid opens in 100..130, the middle one lies in 220..280,
    // the last in 370..400. Draws outside a bid's range are held to it, which shows the range.
    struct Case {
        float first, middle, last;
        std::vector<std::string> bids;
    };
    // In the last case the jitter is 0.15 x 150 = 22.5: 122.5, 227.5 and 377.5 are raised to 123,
    // 228 and 378. The upper end of the last bid is the target itself, so a draw of 1 leaves it at
    // 400.
    for (const Case& c : {
             Case{0.0f, 0.0f, 0.0f, {"$100", "$250", "$400"}},
             Case{1.0f, 1.0f, 1.0f, {"$130", "$280", "$400"}},
             Case{-1.0f, -1.0f, -1.0f, {"$100", "$220", "$370"}},
             Case{0.15f, -0.15f, -0.15f, {"$123", "$228", "$378"}} /* raised to whole numbers */,
         }) {
        SCOPED_TRACE(c.first);
        resetWatch();
        engine.random().queueInts({3, 0, 1, 2});
        engine.random().queueFloats({1.0f, c.first, c.middle, c.last});
        run(level, {.priceFloat = 0.2f}, 8.0f);
        EXPECT_THAT(bidTexts(), ElementsAreArray(c.bids));
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(Buyyer::PriceText(finished[0]), c.bids.back())
            << "the last bid shown is handed back, not the target";
    }
}

TEST_F(AuctionTest, TheAuctionStopsWithItsLevel) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        Level& level = addAuctionLevel();
        engine.random().queueInts({3, 0, 1, 2});
        // Three seconds cover the bids at 0 and 2.5 s and leave the third, due at 5 s, still
        // waiting.
        run(level, {}, 3.0f);
        ASSERT_EQ(bids.size(), 2u);
        if (destroy)
            scene().destroy(level.sceneObject());
        else
            level.sceneObject().setActive(false);
        // Ten seconds go well past the end at 7.5 s. The frames run without watch(), which would
        // read labels that a destroyed level took with it.
        for (int i = 0; i < 600; ++i)
            frames(1);
        EXPECT_EQ(bids.size(), 2u);
        EXPECT_THAT(finished, ::testing::IsEmpty()) << "onFinished is never called";
        EXPECT_TRUE(eventsOfType(eventsFile(), "auction").empty());
        // A destroyed level took its labels with it: forget them before blanking the rest.
        labels.clear();
        resetWatch();
    }
}

TEST_F(AuctionTest, ASingleBidRecordSellsAtTheTarget) {
    Level& level = addAuctionLevel();
    // One allowed bid, and a broken record that allows none: either way one bid, at the target.
    for (const int count : {1, 0}) {
        SCOPED_TRACE(count);
        resetWatch();
        // The second draw names buyer 1. The target is 0.75 x 400 = 300, and the jitter draw of
        // 0.2 must not move the single bid away from it.
        engine.random().queueInts({count, 1});
        engine.random().queueFloats({0.75f, 0.2f});
        run(level, {.countMin = count, .countMax = count, .maxFloatMin = 0.5f, .priceFloat = 0.2f},
            4.0f);
        ASSERT_EQ(bids.size(), 1u);
        EXPECT_EQ(bids[0].buyer, 1);
        EXPECT_EQ(bids[0].text, "$300");
        EXPECT_THAT(finished, ElementsAre(300.0f));
        ASSERT_TRUE(finishedAt);
        EXPECT_LT(*finishedAt, 2.5 + kFrameSeconds + 1e-4);
    }
}

TEST_F(AuctionTest, AHugeBidCountIsHeldToTheCeilingAndTheAuctionEnds) {
    Level& level = addAuctionLevel();
    const int most = Table::kMaxAuctionBids;
    for (const int count : {std::numeric_limits<int>::max(), 100000000}) {
        SCOPED_TRACE(count);
        resetWatch();
        // Counted as a difference, since the log still holds the bids of the previous round.
        const std::size_t bidsBefore = eventsOfType(eventsFile(), "bid").size();
        engine.random().queueInts({count});
        run(level, {.countMin = count, .countMax = count}, 2.5f * static_cast<float>(most) + 1.0f);
        EXPECT_EQ(eventsOfType(eventsFile(), "bid").size() - bidsBefore,
                  static_cast<std::size_t>(most));
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_FLOAT_EQ(finished[0], 400.0f);
    }
}

TEST_F(AuctionTest, OnlyTheFirstThreeBuyersInSceneOrderBidAndAMissingOneIsSkipped) {
    // Buyers 0..2 in scene-tree order (depth first): "A", "A/Inner", "B"; "C" only watches.
    engine::SceneObject& root = scene().createObject("Level");
    Buyyer& a = addBuyer(&root.node(), "A");
    addBuyer(&a.node(), "Inner");
    addBuyer(&root.node(), "B");
    addBuyer(&root.node(), "C");
    Level& level = root.addComponent<Level>();
    frames(1);
    engine.random().queueInts({4, 2, 1, 0, 2});
    run(level, {.countMin = 4, .countMax = 4}, 11.0f);
    std::vector<int> shownBy;
    for (const Bid& b : bids)
        shownBy.push_back(b.buyer);
    EXPECT_THAT(shownBy, ElementsAre(2, 1, 0, 2)) << "B, A/Inner, A, B; never C";

    // With only two buyers, buyer 2's bids are called but shown by nobody; the auction goes on.
    resetWatch();
    // The first level's labels would otherwise keep the numbers 0 to 3 and push the new buyers to
    // 4 and 5.
    labels.clear();
    Level& small = addAuctionLevel(2);
    // Buyer 2 is drawn first and does not exist here, so the opening $100 appears on no label, yet
    // the price still rises as if it had been shown.
    engine.random().queueInts({3, 2, 0, 1});
    run(small, {}, 8.0f);
    EXPECT_THAT(bidTexts(), ElementsAre("$250", "$400"));
    EXPECT_THAT(finished, ElementsAre(400.0f));
}

}  // namespace
