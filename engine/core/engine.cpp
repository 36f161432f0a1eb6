#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Engine::Engine()
    : routines_(std::make_unique<RoutineScheduler>(time_)),
      scene_(std::make_unique<Scene>(*this)) {}

Engine::~Engine() {
    // Tear the scene down while every service is still there for the onDestroy hooks.
    scene_->destroyAll();
    scene_->flushDestroyed();
    routines_->stopEverything();
    // A frame cut short (an error, the end of a run) still leaves its changes on disk.
    saveStateThenWriteRecords();
    foundSystems_.clear();
    systems_.clear();
    scene_.reset();
}

void Engine::setScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
}

void Engine::forEachSystem(const std::function<void(EngineSystem&)>& fn) {
    // By index: a hook may add a system (a first collider, a first tween), which joins from the
    // next hook on.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        fn(*systems_[i]);
}

bool Engine::hasUnsavedState() const {
    return std::any_of(systems_.begin(), systems_.end(),
                       [](const auto& s) { return s->hasUnsavedState(); });
}

void Engine::saveStateThenWriteRecords() {
    forEachSystem([&](EngineSystem& s) { s.saveState(); });
    forEachSystem([&](EngineSystem& s) { s.writeRecords(); });
}

void Engine::loadScene(std::string name) {
    pendingScene_ = std::move(name);
}

void Engine::loadSceneNow(const std::string& name) {
    performSceneLoad(name);
}

void Engine::performSceneLoad(const std::string& name) {
    if (!sceneLoader_)
        throw std::runtime_error("no scene loader set; cannot load scene '" + name + "'");
    // A teardown hook may create objects; a few rounds catch those too.
    for (int round = 0; round < 4 && scene_->objectCount() > 0; ++round) {
        scene_->destroyAll();
        scene_->flushDestroyed();
    }
    forEachSystem([&](EngineSystem& s) { s.onSceneUnloaded(); });
    sceneLoader_(*scene_, name);
    currentSceneName_ = name;
    ++sceneLoadCount_;
}

void Engine::tick(float dt) {
    if (pause_.paused()) {
        // The overlay that says so still has to be drawn; nothing else may move.
        time_.deltaTime_ = 0.0f;
        forEachSystem([&](EngineSystem& s) { s.render(); });
        saveStateThenWriteRecords();
        return;
    }

    // 1. time
    time_.deltaTime_ = std::clamp(dt, 0.0f, Time::kMaxDeltaTime);
    time_.time_ += time_.deltaTime_;
    ++time_.frameCount_;

    // 2. start
    scene_->runStarts();

    // 3. fixed steps
    fixedAccumulator_ += time_.deltaTime_;
    constexpr double kStep = Time::kFixedDeltaTime;
    while (fixedAccumulator_ + 1e-7 >= kStep) {
        fixedAccumulator_ -= kStep;
        time_.inFixedStep_ = true;
        scene_->runStarts();
        scene_->runHook(FrameHook::FixedUpdate);
        forEachSystem([&](EngineSystem& s) { s.afterFixedUpdate(Time::kFixedDeltaTime); });
        time_.inFixedStep_ = false;
    }
    if (fixedAccumulator_ < 0)
        fixedAccumulator_ = 0;

    // 4. input
    forEachSystem([&](EngineSystem& s) { s.processInput(); });

    // 5. update
    scene_->runHook(FrameHook::Update);

    // 6. routines
    routines_->resumeFrameWaits();

    // 7. tweens
    forEachSystem([&](EngineSystem& s) { s.advanceTweens(time_.deltaTime_); });

    // 8. lateUpdate
    scene_->runHook(FrameHook::LateUpdate);
    forEachSystem([&](EngineSystem& s) { s.afterLateUpdate(); });

    // 9. destruction
    scene_->flushDestroyed();

    // 10. render
    forEachSystem([&](EngineSystem& s) { s.render(); });

    // 11. end of frame
    routines_->resumeEndOfFrame();

    // 12. a requested scene load. Only now: a new scene drawn at once would show its objects
    // before any of them had started (a level the controller has not made yet, panels not yet
    // hidden); its first picture comes after its first start and update, like any frame's.
    if (pendingScene_) {
        const std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        performSceneLoad(name);
    }

    // 13 and 14. Once per frame, however many keys changed in it.
    saveStateThenWriteRecords();
}

}  // namespace engine
