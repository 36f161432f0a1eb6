#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::testing {

enum class Mode { Idle = 0, Running = 1, Dead = 7 };

/// A struct that content writes inside fields, with a reference of its own.
struct Offer {
    int price = 0;
    std::string goods;
    Ref<SceneObject> where;
    std::vector<Color> colors;
};

/// A nested record, to check records inside records.
struct Shelf {
    std::string label;
    std::vector<Offer> offers;
};

class Door : public Component {
  public:
    float speed = 1.0f;
    Ref<Door> next;
};

/// Derives from a registered type, so a Ref<Door> field may point at one.
class SlidingDoor : public Door {
  public:
    float slide = 0.0f;
};

/// One field of every kind.
class Everything : public Component {
  public:
    bool flag = false;
    int count = 0;
    std::uint8_t small = 0;
    std::int64_t big = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string label;
    Vec2 v2{0.0f};
    Vec3 v3{0.0f};
    Vec4 v4{0.0f};
    Color tint{0.0f};
    Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Mode mode = Mode::Idle;
    std::vector<int> counts;
    std::vector<std::string> labels;
    std::vector<Mode> modes;
    std::vector<Vec3> points;
    std::optional<float> maybe;
    Offer offer;
    std::vector<Offer> offers;
    Shelf shelf;
    Ref<SceneObject> target;
    Ref<Node> targetNode;
    Ref<Door> door;
    Ref<Component> anyComponent;
    std::shared_ptr<const Template> prefab;

    // A property: the setter has a side effect the content relies on.
    void SetLevelId(int id) {
        levelId_ = id;
        ++setCalls;
    }
    int LevelId() const { return levelId_; }
    int setCalls = 0;
    std::string shout;

  private:
    int levelId_ = 0;
};

/// Notes its hooks, with what its fields hold at that moment.
class Recorder : public Component {
  public:
    std::string label;
    float speed = 0.0f;
    Ref<SceneObject> buddy;
    std::vector<std::string> events;

    void awake() override {
        const std::string buddyName = buddy ? buddy->name() : "none";
        events.push_back("awake speed=" + std::to_string(static_cast<int>(speed)) +
                         " buddy=" + buddyName);
    }
    void onEnable() override { events.push_back("onEnable"); }
    void onDisable() override { events.push_back("onDisable"); }
};

/// Counts updates, to check that content-made components join the update list.
class Ticker : public Component {
  public:
    int updates = 0;
    void update() override { ++updates; }
};

/// Registers the test types the way the game's registerComponents does.
inline void registerTestTypes(ComponentRegistry& registry) {
    registry.addEnum<Mode>(
        "Mode", {{"Idle", Mode::Idle}, {"Running", Mode::Running}, {"Dead", Mode::Dead}});
    registry.addRecord<Offer>("Offer", [](FieldTable<Offer>& f) {
        f.field("price", &Offer::price);
        f.field("goods", &Offer::goods);
        f.field("where", &Offer::where);
        f.field("colors", &Offer::colors);
    });
    registry.addRecord<Shelf>("Shelf", [](FieldTable<Shelf>& f) {
        f.field("label", &Shelf::label);
        f.field("offers", &Shelf::offers);
    });
    registry.add<Door>("Door", [](FieldTable<Door>& f) {
        f.field("speed", &Door::speed);
        f.field("next", &Door::next);
    });
    registry.add<SlidingDoor>("SlidingDoor", [](FieldTable<SlidingDoor>& f) {
        f.field("speed", &SlidingDoor::speed);  // a base-class member
        f.field("slide", &SlidingDoor::slide);
    });
    registry.add<Everything>("Everything", [](FieldTable<Everything>& f) {
        f.field("flag", &Everything::flag);
        f.field("count", &Everything::count);
        f.field("small", &Everything::small);
        f.field("big", &Everything::big);
        f.field("ratio", &Everything::ratio);
        f.field("precise", &Everything::precise);
        f.field("label", &Everything::label);
        f.field("v2", &Everything::v2);
        f.field("v3", &Everything::v3);
        f.field("v4", &Everything::v4);
        f.field("tint", &Everything::tint);
        f.field("turn", &Everything::turn);
        f.field("mode", &Everything::mode);
        f.field("counts", &Everything::counts);
        f.field("labels", &Everything::labels);
        f.field("modes", &Everything::modes);
        f.field("points", &Everything::points);
        f.field("maybe", &Everything::maybe);
        f.field("offer", &Everything::offer);
        f.field("offers", &Everything::offers);
        f.field("shelf", &Everything::shelf);
        f.field("target", &Everything::target);
        f.field("targetNode", &Everything::targetNode);
        f.field("door", &Everything::door);
        f.field("anyComponent", &Everything::anyComponent);
        f.field("prefab", &Everything::prefab);
        f.setter("LevelId", &Everything::SetLevelId);
        f.setter<std::string>("shout",
                              [](Everything& e, const std::string& s) { e.shout = s + "!"; });
    });
    registry.add<Recorder>("Recorder", [](FieldTable<Recorder>& f) {
        f.field("label", &Recorder::label);
        f.field("speed", &Recorder::speed);
        f.field("buddy", &Recorder::buddy);
    });
    registry.add<Ticker>("Ticker");
}

/// An engine, a registry with the test types, and a library over the fixture content.
class ContentTest : public ::testing::Test {
  protected:
    ContentTest() : library(HR_FIXTURES_DIR "/content/templates") {
        registerTestTypes(registry);
        addTemplateLoader(library, registry, engine.layers());
    }

    /// Reads a template from inline text, as the file "test.json".
    Template parse(std::string_view json) {
        return parseTemplate(json, "test.json", registry, engine.layers(), &library);
    }

    Engine engine;
    Scene& scene = engine.scene();
    ComponentRegistry registry;
    ContentLibrary library;
};

}  // namespace engine::testing
