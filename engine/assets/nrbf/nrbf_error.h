#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

/// An MS-NRBF stream that cannot be read, or whose graph is not what the caller expects. The
/// message names the byte offset and the problem:
/// `offset 0x1f: string length 4000000 runs past the end (20 bytes left)`.
class NrbfError : public std::runtime_error {
  public:
    NrbfError(std::size_t offset, std::string problem);

    /// Byte offset in the stream where the problem was found.
    std::size_t offset() const { return offset_; }
    /// What is wrong, without the offset.
    const std::string& problem() const { return problem_; }

  private:
    std::size_t offset_;
    std::string problem_;
};

}  // namespace engine
