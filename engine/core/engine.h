#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/layer_table.h"
#include "engine/core/pause.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

/// A service that takes part in the frame at fixed points (physics, input, rendering). Each
/// hook runs at the step of Engine::tick named in its comment.
///
/// Game code reaches a service through static accessors on its class, and the name says what
/// the call may do:
///  - `X::find(engine)` only looks: it returns a pointer, null when the engine has no X. Every
///    service has one.
///  - `X::of(engine)` gets the engine's X and adds one on first use: it returns a reference.
///    Only a service the engine alone can make has one; one that needs more to be built (a
///    data folder, a content library, a file, a GL context) is added at start-up and has only
///    `find`, so a forgotten set-up shows as a null, never as a quietly made stand-in.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    /// Step 3, after fixedUpdate of every component, once per fixed step.
    virtual void afterFixedUpdate(float /*fixedDt*/) {}
    /// Step 4: input events.
    virtual void processInput() {}
    /// Step 7: tweens.
    virtual void advanceTweens(float /*dt*/) {}
    /// Step 8, after lateUpdate of every component.
    virtual void afterLateUpdate() {}
    /// Step 10.
    virtual void render() {}
    /// Right after the scene's objects were all torn down for a scene load.
    virtual void onSceneUnloaded() {}
    /// Step 13, on paused frames too, and once more as the engine is destroyed: writes what
    /// must survive a crash (the profile) that changed during the frame, all in one go.
    virtual void saveState() {}
    /// True while this service holds changes that its next saveState will write.
    virtual bool hasUnsavedState() const { return false; }
    /// Step 14, after every service's saveState: records of the frame (the events file). They
    /// come last so that a kill never leaves a record of a change the saved state lacks.
    virtual void writeRecords() {}
};

/// The frame loop and the services every component reaches through it.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return *scene_; }
    const Time& time() const { return time_; }
    Time& mutableTime() { return time_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return *routines_; }
    LayerTable& layers() { return layers_; }
    /// Whether game time runs; a paused tick only draws.
    Pause& pause() { return pause_; }
    const Pause& pause() const { return pause_; }

    /// Screen size in pixels (portrait 1080 x 1920 unless the command line says otherwise).
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);

    /// Adds a service; the engine keeps it for its whole life. Systems run in the order added.
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        // A remembered miss may now be wrong. A remembered hit stays right: it was the first
        // match, and the new system comes after it.
        foundSystems_.clear();
        return ref;
    }
    /// The first system, in the order added, that is a T (or derives from one), or nullptr.
    /// Components ask for services every frame and physics step, so the answer for each T is
    /// remembered rather than found again by a cast over every system.
    template <class T>
    T* findSystem() const {
        const std::type_index key(typeid(T));
        if (const auto known = foundSystems_.find(key); known != foundSystems_.end())
            return static_cast<T*>(known->second);
        T* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get())))
                break;
        foundSystems_.emplace(key, found);
        return found;
    }

    /// Builds a scene by name into the (empty) scene; set by whoever owns the content.
    using SceneLoader = std::function<void(Scene&, const std::string& name)>;
    void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    /// Asks for a scene load; it happens at the end of the current frame (step 12): every object
    /// is destroyed, then the named scene is instantiated. Statics survive.
    void loadScene(std::string name);
    /// Loads a scene now, outside the frame loop (start-up).
    void loadSceneNow(const std::string& name);
    const std::string& currentSceneName() const { return currentSceneName_; }
    /// Scene loads completed so far.
    int sceneLoadCount() const { return sceneLoadCount_; }

    /// One frame of `dt` seconds, in this order:
    ///  1 time (dt capped at 1/3 s)  2 start  3 fixed steps of 0.02 s (start, fixedUpdate,
    ///  physics)  4 input  5 update  6 routines  7 tweens  8 lateUpdate  9 destruction
    ///  10 render  11 end-of-frame routines  12 the scene load asked for (the frame that asks
    ///  still shows the old scene; the new one is first drawn after its first start and update).
    ///  13 saved state  14 records.
    /// While paused, only steps 10, 13 and 14 run: the frame is drawn, nothing moves and no time
    /// passes, but a switch pressed on the pause overlay is still saved.
    void tick(float dt);

    /// True while some service holds changes its next saveState will write: a record written
    /// now has to wait for that save.
    bool hasUnsavedState() const;

    /// Steps 13 and 14 now, as the engine does when it is destroyed: for a process that ends
    /// without destroying it, so nothing saved or recorded is left behind.
    void saveStateThenWriteRecords();

  private:
    void performSceneLoad(const std::string& name);
    void forEachSystem(const std::function<void(EngineSystem&)>& fn);

    Time time_;
    Random random_;
    LayerTable layers_;
    Pause pause_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    // findSystem's answers by the type asked for, null for "none": each is the T* the cast
    // gave, kept as void* because one map holds them for every T.
    mutable std::unordered_map<std::type_index, void*> foundSystems_;
    SceneLoader sceneLoader_;
    std::optional<std::string> pendingScene_;
    std::string currentSceneName_;
    int sceneLoadCount_ = 0;
    double fixedAccumulator_ = 0.0;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
};

}  // namespace engine
