/*
 * Checks the player profile as a single shared object backed by a settings file: what it reads at
 * start, which values change together, and how a won reward is held back until it is credited.
 * Each test starts with its own empty folder and a random source with the same seed, and drops the
 * shared instance so that the next access builds it anew. Values go in through the setters and are
 * checked through the getters, the store's keys and the file on disk. The second fixture also
 * counts how often that file is replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/settings_store.h"
#include "engine/core/random.h"
#include "game/flow/user_model.h"
#include "tests/engine/assets/file_replacements.h"
#include "tests/engine/assets/temp_dir.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

// TearDown cuts the profile's pointers to `store` and `random` before these members are destroyed,
// since the shared profile outlives each fixture.
class UserModelTest : public ::testing::Test {
  protected:
    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch{"hr_user_model"};
    void SetUp() override {
        dir = scratch.path() / (std::string("hr_user_model_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        store = std::make_unique<engine::SettingsStore>(dir);
        UserModel::Configure(store.get(), &random);
        UserModel::ResetInstance();
    }
    void TearDown() override {
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
        fs::remove_all(dir);
    }
    fs::path dir;
    // The fixed seed makes unqueued draws the same in every run.
    engine::Random random{3};
    std::unique_ptr<engine::SettingsStore> store;
};

TEST_F(UserModelTest, EmptyStoreReadsZeros) {
    UserModel& m = UserModel::Instance();
    EXPECT_EQ(m.LevelId(), 0);
    EXPECT_EQ(m.Gold(), 0);
    EXPECT_EQ(m.RandomLevelId(), 0);
    EXPECT_EQ(&UserModel::Instance(), &m) << "one shared instance";
}

TEST_F(UserModelTest, ValuesComeBackFromTheStoreUnderTheirKeys) {
    UserModel::Instance().SetGold(12);
    UserModel::Instance().SetLevelId(2);
    EXPECT_EQ(store->getInt("gold"), 12);
    EXPECT_EQ(store->getInt("levelId1"), 2);
    EXPECT_EQ(store->getInt("randomLevelId0"), 3) << "writing LevelId writes the next layout too";
    UserModel::ResetInstance();
    // A second store on the same folder sees only what reached the disk, so these values prove the
    // setters saved them.
    engine::SettingsStore reopened(dir);
    UserModel::Configure(&reopened, &random);
    EXPECT_EQ(UserModel::Instance().Gold(), 12);
    EXPECT_EQ(UserModel::Instance().LevelId(), 2);
    EXPECT_EQ(UserModel::Instance().RandomLevelId(), 3);
}

TEST_F(UserModelTest, LevelIdChoosesTheNextLayout) {
    // levelId, previous randomLevelId, queued draw (or none), resulting randomLevelId
    const struct {
        int levelId;
        int previous;
        // -1 queues nothing: below level 4 the layout is levelId + 1 and no draw is taken. From
        // level 4 on the draw is the layout, unless it equals `previous`; then it moves two on in
        // the circle 1 to 4, so a repeated 3 becomes 1 and a repeated 1 becomes 3.
        int draw;
        int expected;
    } cases[] = {
        {0, 0, -1, 1}, {1, 0, -1, 2}, {3, 0, -1, 4},                // in order, no draw
        {4, 0, 2, 2},  {4, 1, 4, 4},                                // drawn
        {7, 2, 2, 4},  {7, 1, 1, 3},  {7, 3, 3, 1},  {7, 4, 4, 2},  // repeat: two steps on
    };
    for (const auto& c : cases) {
        UserModel& m = UserModel::Instance();
        m.SetRandomLevelId(c.previous);
        if (c.draw >= 0)
            random.queueInts({c.draw});
        m.SetLevelId(c.levelId);
        EXPECT_EQ(m.RandomLevelId(), c.expected) << "levelId " << c.levelId << " draw " << c.draw;
        // A leftover queued value would mean the draw was skipped, and would also leak into the
        // next case.
        EXPECT_FALSE(random.hasQueuedDraws()) << "levelId " << c.levelId;
    }
}

TEST_F(UserModelTest, DrawnLayoutsCoverAllFourAndNeverRepeat) {
    UserModel& m = UserModel::Instance();
    std::set<int> seen;
    int last = m.RandomLevelId();
    // Starts at 4, where drawing begins. With 396 levels, a layout that could not be drawn would
    // be missing from the set at the end.
    for (int level = 4; level < 400; ++level) {
        m.SetLevelId(level);
        EXPECT_NE(m.RandomLevelId(), last);
        EXPECT_GE(m.RandomLevelId(), 1);
        EXPECT_LE(m.RandomLevelId(), 4);
        last = m.RandomLevelId();
        seen.insert(last);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(UserModelTest, EveryGoldSetRaisesTheEventEvenWithoutChange) {
    std::vector<int> heard;
    auto token = UserModel::OnGoldChange.subscribe([&](int g) { heard.push_back(g); });
    UserModel::Instance().SetGold(5);
    UserModel::Instance().SetGold(5);
    token.reset();
    UserModel::Instance().SetGold(6);
    EXPECT_EQ(heard, (std::vector<int>{5, 5}));
}

TEST_F(UserModelTest, WithoutAStoreTheProfileLivesInMemory) {
    UserModel::ResetInstance();
    UserModel::Configure(nullptr, nullptr);
    UserModel::Instance().SetGold(9);
    // Level 9 lies in the drawn range although no random source is configured, so a layout must
    // still come out.
    UserModel::Instance().SetLevelId(9);
    EXPECT_EQ(UserModel::Instance().Gold(), 9);
    EXPECT_GE(UserModel::Instance().RandomLevelId(), 1);
}

// What a crash leaves is what the file holds after each write, so every profile change that
// belongs together is one replacement of the file.
class UserModelFileTest : public UserModelTest {
  protected:
    // Reads the disk rather than the store, since a store could hold values not yet saved. A
    // missing or broken file makes parse throw, which fails the test.
    nlohmann::json fileContent() const {
        std::ifstream in(dir / "settings.json");
        return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Writes `values` as the file an earlier run left and reads the profile from it anew.
    void reopenWith(const nlohmann::json& values) {
        UserModel::ResetInstance();
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the store is opened.
        std::ofstream(dir / "settings.json") << values.dump();
        store = std::make_unique<engine::SettingsStore>(dir);
        UserModel::Configure(store.get(), &random);
    }
};

TEST_F(UserModelFileTest, AdvancingAndWinningAreOneWriteEach) {
    UserModel& m = UserModel::Instance();
    m.SetGold(10);
    testing_files::FileReplacements replacements(dir, "settings.json");

    m.SetLevelId(2);
    EXPECT_EQ(replacements.take(), 1) << "the level and its layout together";
    EXPECT_EQ(fileContent(),
              nlohmann::json({{"gold", 10}, {"levelId1", 2}, {"randomLevelId0", 3}}));

    // The first argument is the next level, so the reward belongs to level 2, one below it.
    m.WinLevel(3, 83);
    EXPECT_EQ(replacements.take(), 1) << "the next level, its layout and the reward together";
    EXPECT_EQ(fileContent(), nlohmann::json({{"gold", 10},
                                             {"levelId1", 3},
                                             {"randomLevelId0", 4},
                                             {"pendingGold", 83},
                                             {"pendingLevelId", 2}}));
    EXPECT_EQ(m.Gold(), 10) << "credited only when the coins land";
    EXPECT_EQ(m.PendingGold(), 83);
    EXPECT_EQ(m.PendingLevelId(), 2);

    std::vector<int> heard;
    auto token = UserModel::OnGoldChange.subscribe([&](int g) { heard.push_back(g); });
    // 10 + 83 gives 93, and both pending keys leave the file in that same write.
    m.CreditPendingGold();
    EXPECT_EQ(replacements.take(), 1) << "the new gold and the end of the pending reward together";
    EXPECT_EQ(fileContent(),
              nlohmann::json({{"gold", 93}, {"levelId1", 3}, {"randomLevelId0", 4}}));
    EXPECT_EQ(heard, std::vector<int>{93});
    EXPECT_EQ(m.PendingGold(), 0);
}

TEST_F(UserModelFileTest, WinningWithoutARewardLeavesNothingPending) {
    const struct {
        const char* name;
        std::int32_t reward;
    } cases[] = {{"nothing won", 0}, {"a total below zero", -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A reward of zero or less is not stored, but the level still advances.
        UserModel::Instance().WinLevel(1, c.reward);
        EXPECT_FALSE(store->hasKey("pendingGold"));
        EXPECT_EQ(UserModel::Instance().PendingGold(), 0);
        EXPECT_EQ(store->getInt("levelId1"), 1);
    }
}

// A second win before the first reward was credited adds to it rather than replacing it.
TEST_F(UserModelFileTest, RewardsWonBeforeACreditAddUp) {
    UserModel& m = UserModel::Instance();
    m.WinLevel(1, 30);
    // Adding the 30 already pending to the largest int32 would overflow, so the sum stops there.
    m.WinLevel(2, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(m.PendingGold(), std::numeric_limits<std::int32_t>::max()) << "held at the limit";
    EXPECT_EQ(store->getInt("pendingLevelId"), 1) << "the level last won on";
}

// A run that ended on the settlement panel left its reward pending; reading the profile credits
// it once, in one write, and reports it once.
TEST_F(UserModelFileTest, AReadCreditsARewardLeftPending) {
    const struct {
        const char* name;
        nlohmann::json left;
        std::int32_t gold;
        // Empty when nothing was credited. Otherwise it holds the full pending amount, even if the
        // gold hit its limit: the second case reports 9 though only 1 fits.
        std::optional<UserModel::RecoveredReward> reported;
    } cases[] = {
        {"a reward",
         {{"gold", 50}, {"levelId1", 4}, {"pendingGold", 83}, {"pendingLevelId", 3}},
         133,
         UserModel::RecoveredReward{3, 83}},
        {"held at the limit",
         {{"gold", std::numeric_limits<std::int32_t>::max() - 1}, {"pendingGold", 9}},
         std::numeric_limits<std::int32_t>::max(),
         UserModel::RecoveredReward{0, 9}},
        {"a hand-edited negative reward takes nothing",
         {{"gold", 50}, {"pendingGold", -40}, {"pendingLevelId", 1}},
         50,
         std::nullopt},
        {"a level without its reward", {{"gold", 50}, {"pendingLevelId", 1}}, 50, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopenWith(c.left);
        // Counting starts after the file was prepared, so the one write is the read's own. It
        // happens in the cases without a credit too, because the pending keys are removed.
        testing_files::FileReplacements replacements(dir, "settings.json");
        UserModel& m = UserModel::Instance();
        EXPECT_EQ(m.Gold(), c.gold);
        EXPECT_EQ(m.PendingGold(), 0);
        EXPECT_EQ(replacements.take(), 1);
        EXPECT_FALSE(store->hasKey("pendingGold"));
        EXPECT_FALSE(store->hasKey("pendingLevelId"));
        EXPECT_EQ(store->getInt("gold"), c.gold);
        EXPECT_EQ(store->getInt("levelId1"), c.left.value("levelId1", 0)) << "the level stays";

        const auto reported = m.TakeRecoveredReward();
        // ASSERT rather than EXPECT: the checks below dereference `c.reported`, which must hold a
        // value whenever `reported` does.
        ASSERT_EQ(reported.has_value(), c.reported.has_value());
        if (reported) {
            EXPECT_EQ(reported->levelId, c.reported->levelId);
            EXPECT_EQ(reported->gold, c.reported->gold);
        }
        EXPECT_FALSE(m.TakeRecoveredReward()) << "reported once";

        // Reading again would add the reward a second time if the pending keys were still stored.
        UserModel::ResetInstance();
        EXPECT_EQ(UserModel::Instance().Gold(), c.gold) << "credited once";
    }
}

TEST_F(UserModelFileTest, AProfileWithNothingPendingIsNotRewritten) {
    reopenWith({{"gold", 50}, {"levelId1", 4}});
    testing_files::FileReplacements replacements(dir, "settings.json");
    EXPECT_EQ(UserModel::Instance().Gold(), 50);
    // There is nothing to clear, so reading alone must not touch the file.
    EXPECT_EQ(replacements.take(), 0);
    EXPECT_FALSE(UserModel::Instance().TakeRecoveredReward());
}

}  // namespace
