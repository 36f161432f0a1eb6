#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/assets/settings_store.h"
#include "engine/core/random.h"
#include "game/flow/user_model.h"

namespace {

namespace fs = std::filesystem;

class UserModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("hr_user_model_") +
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
        EXPECT_FALSE(random.hasQueuedDraws()) << "levelId " << c.levelId;
    }
}

TEST_F(UserModelTest, DrawnLayoutsCoverAllFourAndNeverRepeat) {
    UserModel& m = UserModel::Instance();
    std::set<int> seen;
    int last = m.RandomLevelId();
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
    UserModel::Instance().SetLevelId(9);
    EXPECT_EQ(UserModel::Instance().Gold(), 9);
    EXPECT_GE(UserModel::Instance().RandomLevelId(), 1);
}

}  // namespace
