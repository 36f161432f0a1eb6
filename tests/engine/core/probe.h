#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine::testing {

/// A component that writes "label:hook" into a shared log for every hook, and runs an optional
/// action inside chosen hooks (to create, destroy or (de)activate things mid-pass).
class Probe : public Component {
  public:
    Probe(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}

    std::function<void()> onAwake, onStart, onUpdateAction, onFixedAction, onLateAction,
        onDisableAction, onDestroyAction, onEnableAction;

    void awake() override { hook("awake", onAwake); }
    void onEnable() override { hook("onEnable", onEnableAction); }
    void start() override { hook("start", onStart); }
    void fixedUpdate() override { hook("fixedUpdate", onFixedAction); }
    void update() override { hook("update", onUpdateAction); }
    void lateUpdate() override { hook("lateUpdate", onLateAction); }
    void onDisable() override { hook("onDisable", onDisableAction); }
    void onDestroy() override { hook("onDestroy", onDestroyAction); }

    const std::string& label() const { return label_; }

  private:
    void hook(const char* name, const std::function<void()>& action) {
        log_.push_back(label_ + ":" + name);
        // A copy, so the action may clear or replace itself while it runs.
        if (auto run = action)
            run();
    }
    std::vector<std::string>& log_;
    std::string label_;
};

/// A component with only an update hook, to check the per-hook lists.
class UpdateOnly : public Component {
  public:
    int updates = 0;
    void update() override { ++updates; }
};

/// An engine with a hook log, for tests that check the order of hooks.
class ProbeTest : public ::testing::Test {
  protected:
    std::vector<std::string> log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Scene& scene = engine.scene();

    Probe& probe(SceneObject& o, const std::string& label) {
        return o.addComponent<Probe>(log, label);
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

/// Frame time that makes exactly one fixed step per frame.
constexpr float kOneStepFrame = 0.02f;

}  // namespace engine::testing
