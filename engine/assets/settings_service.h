#pragma once

#include <filesystem>

#include "engine/assets/settings_store.h"
#include "engine/core/engine.h"

namespace engine {

/// Makes the persistent settings store reachable from game code through the engine
/// (`SettingsService::find(engine)`), for as long as the engine runs.
class SettingsService : public EngineSystem {
  public:
    explicit SettingsService(std::filesystem::path dataDir) : store_(std::move(dataDir)) {}

    SettingsStore& store() { return store_; }

    /// The engine's store, or nullptr when none was added (plain tests).
    static SettingsStore* find(const Engine& engine) {
        auto* service = engine.findSystem<SettingsService>();
        return service ? &service->store() : nullptr;
    }

  private:
    SettingsStore store_;
};

}  // namespace engine
