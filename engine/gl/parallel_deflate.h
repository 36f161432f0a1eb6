#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// `data` as one zlib stream at `level`. A large input is cut into parts deflated at once on
/// several threads and joined (each part but the last ends on a byte boundary, and the parts'
/// checksums are combined), so a full-screen picture is not written at one core's pace; it
/// inflates to the same bytes as a stream made in one go. Empty when zlib fails.
std::vector<std::uint8_t> deflateInParts(const std::uint8_t* data, std::size_t length, int level);

}  // namespace engine
