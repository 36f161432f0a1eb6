#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/nrbf/nrbf_object.h"
#include "engine/assets/nrbf/nrbf_value.h"

namespace engine {

/// The object graph of one MS-NRBF stream: every class instance, array and string by id, every
/// reference resolved. Made by readNrbf; read-only afterwards.
class NrbfGraph {
  public:
    NrbfGraph(std::vector<NrbfObject> objects, std::unordered_map<std::int32_t, std::uint32_t> ids,
              std::unordered_map<std::int32_t, std::string> libraries, std::uint32_t rootIndex,
              std::size_t endOffset);

    /// The object the stream's header names as its root.
    const NrbfObject& root() const { return objects_[rootIndex_]; }
    /// Every object, in the order its record appeared.
    std::span<const NrbfObject> objects() const { return objects_; }
    /// The object with this id; nullptr when there is none.
    const NrbfObject* find(std::int32_t id) const;
    /// The object a reference points at.
    const NrbfObject& at(const NrbfRef& ref) const { return objects_[ref.index]; }
    /// The object a value points at; nullptr for null and for primitives.
    const NrbfObject* deref(const NrbfValue& value) const;
    /// The name of the library with this id ("Assembly-CSharp, Version=0.0.0.0, ..."); nullptr
    /// when the stream defines none with that id.
    const std::string* libraryName(std::int32_t libraryId) const;
    /// Bytes up to and including the MessageEnd record; anything after it was not read.
    std::size_t endOffset() const { return endOffset_; }

    /// What a value is, for messages: "null", "Int32", "System.String", "Table.Goods".
    std::string describe(const NrbfValue& value) const;

  private:
    std::vector<NrbfObject> objects_;
    std::unordered_map<std::int32_t, std::uint32_t> ids_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::uint32_t rootIndex_;
    std::size_t endOffset_;
};

}  // namespace engine
