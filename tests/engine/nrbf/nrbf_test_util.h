#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/nrbf/nrbf_error.h"
#include "engine/assets/nrbf/nrbf_graph.h"
#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_reader.h"

namespace engine::nrbf_test {

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The real BinaryFormatter samples kept beside the repository (never inside it).
inline std::filesystem::path samplesDir() {
    return std::filesystem::path(HR_SOURCE_DIR) / ".." / "shared" / "data" / "nrbf";
}

/// The error readNrbf throws for these bytes; nothing when it reads them.
inline std::optional<NrbfError> readError(std::span<const std::uint8_t> bytes,
                                          const NrbfLimits& limits = {}) {
    try {
        readNrbf(bytes, limits);
    } catch (const NrbfError& e) {
        return e;
    }
    return std::nullopt;
}

/// Thrown out of a test (which gtest reports as its failure) when a value is not what it must be.
inline void fail(const std::string& what) {
    throw std::runtime_error(what);
}

/// The class a value points at.
inline const NrbfClass& classAt(const NrbfGraph& graph, const NrbfValue& value) {
    const NrbfObject* object = graph.deref(value);
    if (!object || !object->asClass())
        fail("expected a class instance, got " + graph.describe(value));
    return *object->asClass();
}

/// The array a value points at.
inline const NrbfArray& arrayAt(const NrbfGraph& graph, const NrbfValue& value) {
    const NrbfObject* object = graph.deref(value);
    if (!object || !object->asArray())
        fail("expected an array, got " + graph.describe(value));
    return *object->asArray();
}

/// The text of a string value; nothing for null or anything else.
inline std::optional<std::string> stringAt(const NrbfGraph& graph, const NrbfValue& value) {
    const NrbfObject* object = graph.deref(value);
    if (!object || !object->asString())
        return std::nullopt;
    return *object->asString();
}

}  // namespace engine::nrbf_test
