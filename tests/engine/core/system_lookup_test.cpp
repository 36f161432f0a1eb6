#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"

namespace engine::testing {
namespace {

class Clock : public EngineSystem {};
class WallClock : public Clock {};
class Radio : public EngineSystem {};

// The engine remembers what each lookup found; these are the ways a remembered answer could go
// stale or point at the wrong service.
TEST(SystemLookupTest, AnswersStayTrueAsServicesAreAdded) {
    Engine engine;
    EXPECT_EQ(engine.findSystem<Clock>(), nullptr);

    // A miss is not remembered past the next addition.
    WallClock& wall = engine.addSystem(std::make_unique<WallClock>());
    EXPECT_EQ(engine.findSystem<Clock>(), &wall) << "found through its base";
    EXPECT_EQ(engine.findSystem<WallClock>(), &wall);
    EXPECT_EQ(engine.findSystem<Radio>(), nullptr);

    // A later service of the same kind does not take the place of the first.
    engine.addSystem(std::make_unique<Clock>());
    EXPECT_EQ(engine.findSystem<Clock>(), &wall);

    Radio& radio = engine.addSystem(std::make_unique<Radio>());
    EXPECT_EQ(engine.findSystem<Radio>(), &radio);
    EXPECT_EQ(engine.findSystem<EngineSystem>(), &wall) << "every service is an EngineSystem";
}

TEST(SystemLookupTest, EachEngineAnswersForItsOwnServices) {
    Engine first;
    Engine second;
    Radio& radio = first.addSystem(std::make_unique<Radio>());
    EXPECT_EQ(first.findSystem<Radio>(), &radio);
    EXPECT_EQ(second.findSystem<Radio>(), nullptr);
}

}  // namespace
}  // namespace engine::testing
