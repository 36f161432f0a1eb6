#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/nrbf/nrbf_graph.h"

namespace engine {

/// Bounds that keep a hostile stream from asking for unreasonable memory. Every other count in
/// the stream is checked against the bytes that remain: each member, element and name takes at
/// least one byte.
struct NrbfLimits {
    /// Most members one class may declare.
    std::size_t maxMembers = 1u << 16;
    /// Most elements one array may declare (the product of its lengths).
    std::size_t maxArrayElements = 1u << 24;
    /// Most null elements that null-run records (ObjectNullMultiple, ObjectNullMultiple256) may
    /// stand for in the whole stream: the only values that need not be backed by input bytes,
    /// so this bounds what a few hostile bytes can make the reader allocate (about 40 MB).
    std::size_t maxNullRunElements = 1u << 20;
};

/// Reads an MS-NRBF (.NET BinaryFormatter) stream from its SerializationHeader record to its
/// MessageEnd record into an object graph; bytes after MessageEnd are ignored. Throws NrbfError
/// naming the offset and the problem for anything it cannot read: truncation, counts larger
/// than the input, unknown records or types, duplicate ids, a ClassWithId without metadata, a
/// reference to an object the stream never defines. Method calls and returns (records 21 and
/// 22) are not supported. Nesting is handled without recursion.
NrbfGraph readNrbf(std::span<const std::uint8_t> bytes, const NrbfLimits& limits = {});

}  // namespace engine
