/*
 * Builds the exception text from a byte offset and a problem.
 */
#include "engine/assets/nrbf/nrbf_error.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {

std::string withOffset(std::size_t offset, const std::string& problem) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "offset 0x%zx: ", offset);
    return prefix + problem;
}

}  // namespace

// The base is initialized before the members, so `problem` is still whole when withOffset reads
// it.
NrbfError::NrbfError(std::size_t offset, std::string problem)
    : std::runtime_error(withOffset(offset, problem)),
      offset_(offset),
      problem_(std::move(problem)) {}

}  // namespace engine
