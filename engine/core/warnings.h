#pragma once

#include <iosfwd>
#include <set>
#include <string>

#include "engine/core/engine.h"

namespace engine {

/// Where the engine and the game say that something odd was held to a sane value. Content is
/// read again on every scene load, so each distinct line is written once per run, not once
/// per level.
class Warnings : public EngineSystem {
  public:
    /// Lines go to `out` (which must outlive this), each as "warning: <line>".
    explicit Warnings(std::ostream& out);

    /// Writes `line` unless this run has written the same line before.
    void once(const std::string& line);

    /// The engine's warnings; the first call adds one writing to stderr.
    static Warnings& of(Engine& engine);
    /// The engine's warnings, or nullptr when none were added.
    static Warnings* find(const Engine& engine) { return engine.findSystem<Warnings>(); }

  private:
    std::ostream* out_;
    std::set<std::string> written_;
};

}  // namespace engine
