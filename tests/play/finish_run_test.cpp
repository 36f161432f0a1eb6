// The test course with a finish wall and an auction stand past its last door, played by the
// built-in player: the sale of the goods from the wall to the settlement, and the finish with
// empty hands.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "game/course/barter_goods.h"
#include "game/flow/user_model.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
using State = Actor::State;

// Plays a temporary copy of the test course with a finish added and checks the rows of the events
// file against each other and against the live game. FinishContent writes the changed level into
// its own scratch directory, and FinishRun plays from there, so the content has to outlive the
// run. The tests move through runUntil from one state or event row to the next. What is only true
// for a while, such as the goods in hand, is read between two waits.
constexpr int kMaxFrames = 90 * 60;
/// Where the straight part of the test course ends the run, past its last door and dollar.
constexpr float kWallZ = 68.0f;

nlohmann::json object(const std::string& name, const nlohmann::json& position,
                      nlohmann::json components = nlohmann::json::array(),
                      nlohmann::json children = nlohmann::json::array()) {
    return {{"name", name},
            {"position", position},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

/// The wall across the road and the finish area past it: the hammer first (the first animator
/// of the area), the stand, the display with its spot, the runner's spot and three buyers.
std::vector<nlohmann::json> finishObjects() {
    // The tag is set after the call because object() writes only the name, position, components
    // and children.
    nlohmann::json wall = object("Wall", {0, 1.5, kWallZ},
                                 {{{"BoxCollider", {{"isTrigger", true}, {"size", {9, 3, 1}}}}}});
    wall["tag"] = "Wall";

    nlohmann::json hammer =
        object("Hammer", {0.6, 0.5, 4.7}, {{{"Animator", {{"controller", "Anims/Hammer"}}}}},
               {object("Handle", {0, 0, 0})});
    nlohmann::json stand = object("tai zi", {0, 0, 5});
    stand["rotation"] = {0, 90, 0};
    stand["scale"] = {3, 3, 3};
    nlohmann::json show = object("showStand", {0, 0.5, 5}, {{{"Spinner", {{"speed", 0}}}}},
                                 {object("GoodsPos", {0, 0.12, 0})});
    nlohmann::json children = {hammer, stand, show, object("PlayerPos", {-1.2, 0, 4.5})};
    // For i of 0, 1 and 2 the buyers stand at x -1.3, 0 and 1.3. Their component list mixes a bare
    // name with an object that carries settings.
    for (int i = 0; i < 3; ++i)
        children.push_back(
            object("Buyer (" + std::to_string(i) + ")", {-1.3 + 1.3 * i, 0, 7.2},
                   {"Buyyer", {{"Animator", {{"controller", "Anims/Buyer"}}}}},
                   {object("Price", {0, 1.2, 0}, {{{"TextMesh", {{"text", ""}}}}})}));
    nlohmann::json area = object("Finish", {0, 0, kWallZ}, nlohmann::json::array(), children);
    area["tag"] = "Finish";
    return {wall, area};
}

/// The test content with the finish added to its course; with `thornsAt`, a second thorn patch
/// at that distance knocks the goods out of the hand after the last door.
class FinishContent {
  public:
    explicit FinishContent(std::optional<float> thornsAt = std::nullopt) {
        std::ifstream in(fs::path(HR_FIXTURES_DIR) / "play" / "content" / "Level1.json");
        std::stringstream text;
        text << in.rdbuf();
        // The two true arguments make a syntax error throw and let comments in the level file
        // pass.
        nlohmann::json level = nlohmann::json::parse(text.str(), nullptr, true, true);
        nlohmann::json& children = level["children"];
        // The loop walks a copy of the children, because push_back on the array being walked could
        // invalidate its iterators. The added patch, which has the same tag, is therefore not
        // visited either.
        if (thornsAt)
            for (const nlohmann::json& child : nlohmann::json(children))
                if (child.value("tag", "") == "Thorn") {
                    nlohmann::json more = child;
                    more["name"] = "Thorns (late)";
                    more["position"][2] = *thornsAt;
                    children.push_back(more);
                }
        for (nlohmann::json& o : finishObjects())
            children.push_back(std::move(o));
        // The changed level is written before the loop below, which then finds the name taken. The
        // unnamed stream closes at the end of this statement, so the file is complete by then.
        std::ofstream(dir_.path() / "Level1.json") << level.dump();
        for (const fs::directory_entry& entry : fs::directory_iterator(play::testContentDir())) {
            const fs::path target = dir_.path() / entry.path().filename();
            // symlink_status looks at the entry itself without following a link, so any entry
            // already in place under this name counts as taken.
            if (fs::exists(fs::symlink_status(target)))
                continue;
            // The link targets are made canonical because a relative target would be resolved from
            // the scratch directory, not from the working directory.
            if (entry.is_directory())
                fs::create_directory_symlink(fs::canonical(entry.path()), target);
            else
                fs::create_symlink(fs::canonical(entry.path()), target);
        }
    }
    const fs::path& path() const { return dir_.path(); }

  private:
    play::ScratchDir dir_;
};

/// One play of the course with the finish, by the built-in player.
struct FinishRun {
    // The fixed seed gives every run the same starting point, and the content directory is the
    // changed copy, not the original.
    explicit FinishRun(const FinishContent& content)
        : events(dir.path() / "events.jsonl"),
          session({.seed = 3,
                   .dataDir = dir.path(),
                   .eventsFile = events,
                   .contentDir = content.path()}) {
        session.addSource(
            std::make_unique<app::Autoplay>(session.engine, app::AutoplayPolicy::Better));
        session.load();
    }
    // The cap of 5400 frames applies to each call, so a test with several waits may run longer in
    // total.
    bool runUntil(const std::function<bool()>& done) { return session.runUntil(done, kMaxFrames); }
    // Goes back to the events file on every call, which lets a condition inside runUntil notice
    // rows written since the last check.
    std::vector<nlohmann::json> eventsOf(const std::string& type) const {
        return play::eventsOfType(events, type);
    }
    bool settled() const { return !eventsOf("settle").empty(); }

    // Declared first because events and session are both built from its path. Members are
    // destroyed in reverse order, so the session ends before its directory object does.
    play::ScratchDir dir;
    fs::path events;
    play::PlaySession session;
};

TEST(FinishRun, TheGoodsAreSoldAtTheStandAndThePriceIsTheLevelsGold) {
    FinishContent content;
    FinishRun run(content);
    ASSERT_TRUE(run.runUntil([&] { return run.session.player().m_state == State::Gliding; }));
    Player& p = run.session.player();
    // The id is taken while the player is still gliding, to be compared later with what lies on
    // the stand.
    const int held = p.GetBarterGoodsInHand()->goodsCfg.id;
    ASSERT_TRUE(run.runUntil([&] { return p.m_state == State::Idle; }));
    // Stopping at the first bid catches the auction under way, with the goods under goodsPos.
    ASSERT_TRUE(run.runUntil([&] { return !run.eventsOf("bid").empty(); }));
    const auto* finish = p.Finish();
    ASSERT_NE(finish, nullptr);
    ASSERT_TRUE(finish->goods);
    EXPECT_EQ(finish->goods->goodsCfg.id, held) << "the goods carried to the stand are sold";
    EXPECT_EQ(finish->goods->node().parent(), finish->goodsPos.get());

    ASSERT_TRUE(run.runUntil([&] { return run.settled(); }));
    const auto bids = run.eventsOf("bid");
    ASSERT_FALSE(bids.empty());
    // Starts at 1 to compare each bid with the one before it; a single bid passes without a
    // comparison.
    for (std::size_t i = 1; i < bids.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bids[i]["t"].get<float>() - bids[i - 1]["t"].get<float>(), 2.5f, 0.02f);
        EXPECT_NE(bids[i]["buyer"], bids[i - 1]["buyer"]) << "nobody bids twice in a row";
    }
    const auto auction = run.eventsOf("auction");
    ASSERT_EQ(auction.size(), 1u);
    const float price = auction[0]["price"];
    EXPECT_EQ(price, bids.back()["price"].get<float>());
    // The sale follows the last bid after the same 2.5 s that separate two bids.
    EXPECT_NEAR(auction[0]["t"].get<float>() - bids.back()["t"].get<float>(), 2.5f, 0.02f);

    const auto win = run.eventsOf("win");
    ASSERT_EQ(win.size(), 1u);
    EXPECT_NEAR(win[0]["t"].get<float>() - auction[0]["t"].get<float>(), 6.0f, 0.02f);
    const auto settle = run.eventsOf("settle");
    ASSERT_EQ(settle.size(), 1u);
    const int dollars = static_cast<int>(run.eventsOf("dollar").size());
    // The fraction of the price is dropped before the dollars are added: a price of 911.7 and 3
    // dollars give a wait of 914.
    EXPECT_EQ(settle[0]["wait"].get<int>(), dollars + static_cast<int>(std::trunc(price)));
    const int mult = settle[0]["mult"], gain = settle[0]["gain"], wait = settle[0]["wait"];
    const int total = settle[0]["total"];
    // The whole wait is multiplied, but the gain only counts mult - 1 times. With gain 10, mult 3
    // and wait 20 the total is 20 + 60 = 80; with mult 1 it is the wait alone.
    EXPECT_EQ(total, gain * (mult - 1) + mult * wait);
    // Checked before the wait for the reload, so the level id has already moved on while the old
    // scene is still loaded.
    EXPECT_EQ(UserModel::Instance().LevelId(), 1) << "the panel advanced the level";

    // The built-in player presses the button: the coins fly, the gold is credited as the second
    // coin lands and the scene reloads when the last one does.
    const int loads = run.session.engine.sceneLoadCount();
    ASSERT_TRUE(run.runUntil([&] { return run.session.engine.sceneLoadCount() > loads; }));
    // Two more frames run after the reload before the rows of the new scene are read.
    run.session.frames(2);
    const auto gold = run.eventsOf("gold");
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0]["gold"].get<int>(), total);
    EXPECT_EQ(UserModel::Instance().Gold(), total);
    const auto started = run.eventsOf("controller_started");
    // One row comes from the first load and one from the reload.
    ASSERT_EQ(started.size(), 2u);
    // The allowance is two and a half frames, since both times fall on frame steps.
    EXPECT_NEAR(started[1]["t"].get<double>() - gold[0]["t"].get<double>(), 0.3, 2.5 * play::kFrame)
        << "the first pair of coins credits, the last pair lands 0.3 s later";
    EXPECT_EQ(started[1]["level_id"], 1);
    const auto profile = run.eventsOf("profile");
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(profile[0]["level_id"], 1);
    EXPECT_EQ(profile[0]["gold"], total);
    EXPECT_EQ(profile[0]["next_layout"], 2);
}

TEST(FinishRun, EmptyHandsAtTheStandEndTheLevelWithTheDollarsOnly) {
    // The late thorns lie at 68 - 5 = 63, short of the wall.
    FinishContent content(kWallZ - 5.0f);
    FinishRun run(content);
    ASSERT_TRUE(run.runUntil([&] { return run.session.player().m_state == State::Gliding; }));
    // Confirms that the thorns did their work; with goods still in hand the checks below would
    // test the wrong case.
    EXPECT_EQ(run.session.player().GetBarterGoodsInHand(), nullptr);
    ASSERT_TRUE(run.runUntil([&] { return run.settled(); }));
    EXPECT_TRUE(run.eventsOf("bid").empty());
    EXPECT_TRUE(run.eventsOf("auction").empty());
    // The level is still won once without an auction.
    EXPECT_EQ(run.eventsOf("win").size(), 1u);
    const auto settle = run.eventsOf("settle");
    ASSERT_EQ(settle.size(), 1u);
    // With no price to add, the wait is exactly the number of dollars picked up.
    EXPECT_EQ(settle[0]["wait"].get<int>(), static_cast<int>(run.eventsOf("dollar").size()));
}

}  // namespace
