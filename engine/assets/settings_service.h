#pragma once

#include <filesystem>

#include "engine/assets/settings_store.h"
#include "engine/core/engine.h"

namespace engine {

/// Makes the persistent settings store reachable from game code through the engine
/// (`SettingsService::find(engine)`), for as long as the engine runs. Changes made during a frame
/// reach the file in one write at its end (and when the service goes), however many keys they
/// touch: each write is a full durable replace, far dearer than the frame's other work.
class SettingsService : public EngineSystem {
  public:
    explicit SettingsService(std::filesystem::path dataDir) : store_(std::move(dataDir)) {
        store_.holdWrites(true);
    }
    ~SettingsService() override { store_.flush(); }
    SettingsService(const SettingsService&) = delete;
    SettingsService& operator=(const SettingsService&) = delete;

    SettingsStore& store() { return store_; }

    void saveState() override { store_.flush(); }
    bool hasUnsavedState() const override { return store_.writeDue(); }

    /// The engine's store, or nullptr when none was added (plain tests).
    static SettingsStore* find(const Engine& engine) {
        auto* service = engine.findSystem<SettingsService>();
        return service ? &service->store() : nullptr;
    }

  private:
    SettingsStore store_;
};

}  // namespace engine
