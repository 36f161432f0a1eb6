/*
 * Writes each distinct warning line once per Warnings object; the engine's own is created on first
 * request and writes to std::cerr.
 */
#include "engine/core/warnings.h"

#include <iostream>
#include <memory>

namespace engine {

Warnings::Warnings(std::ostream& out) : out_(&out) {}

void Warnings::once(const std::string& line) {
    if (!written_.insert(line).second)
        return;
    *out_ << "warning: " << line << '\n';
}

Warnings& Warnings::of(Engine& engine) {
    if (Warnings* existing = find(engine))
        return *existing;
    return engine.addSystem(std::make_unique<Warnings>(std::cerr));
}

}  // namespace engine
