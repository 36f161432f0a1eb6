#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"

namespace engine {

/// Makes the packaged content reachable from game code through the engine
/// (`ContentService::find(engine)`): templates by name, files by path.
class ContentService : public EngineSystem {
  public:
    explicit ContentService(ContentLibrary& library) : library_(library) {}

    ContentLibrary& library() { return library_; }
    /// The template named `name`; throws ContentError when it is missing or bad.
    std::shared_ptr<const Template> loadTemplate(std::string_view name) {
        return library_.load<Template>(name);
    }

    static ContentService* find(const Engine& engine) {
        return engine.findSystem<ContentService>();
    }

  private:
    ContentLibrary& library_;
};

}  // namespace engine
