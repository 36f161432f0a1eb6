/*
 * Answers lookups over a finished list of objects: ids lead through a map to positions in the
 * list, while references carry such a position themselves.
 */
#include "engine/assets/nrbf/nrbf_graph.h"

#include <utility>

namespace engine {

NrbfGraph::NrbfGraph(std::vector<NrbfObject> objects,
                     std::unordered_map<std::int32_t, std::uint32_t> ids,
                     std::unordered_map<std::int32_t, std::string> libraries,
                     std::uint32_t rootIndex, std::size_t endOffset)
    : objects_(std::move(objects)),
      ids_(std::move(ids)),
      libraries_(std::move(libraries)),
      rootIndex_(rootIndex),
      endOffset_(endOffset) {}

const NrbfObject* NrbfGraph::find(std::int32_t id) const {
    const auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : &objects_[it->second];
}

// The index is not checked, so the value must come from this same graph.
const NrbfObject* NrbfGraph::deref(const NrbfValue& value) const {
    const auto* ref = std::get_if<NrbfRef>(&value);
    return ref ? &objects_[ref->index] : nullptr;
}

const std::string* NrbfGraph::libraryName(std::int32_t libraryId) const {
    const auto it = libraries_.find(libraryId);
    return it == libraries_.end() ? nullptr : &it->second;
}

std::string NrbfGraph::describe(const NrbfValue& value) const {
    if (const auto* object = deref(value))
        return object->typeName();
    // References were dealt with above and null is here, so the last line sees only values held
    // inline.
    if (isNull(value))
        return "null";
    return std::string(toString(*primitiveTypeOf(value)));
}

}  // namespace engine
