/*
 * Tracks the position of a template read, so that errors and references can name their file,
 * object and field. setObject moves from object to object, while nested FieldScopes lengthen and
 * shorten the field path. References are queued together with that position, because their targets
 * may not have been read yet. InstanceContext later turns object and component indices into
 * pointers.
 */
#include "engine/assets/parse_context.h"

#include <cstdlib>
#include <memory>

#include "engine/assets/component_registry.h"

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace engine {

// An unresolved target's default index of -1 gives null here, as does an index past the end.
SceneObject* InstanceContext::object(int index) const {
    if (index < 0 || index >= static_cast<int>(objects.size()))
        return nullptr;
    return objects[static_cast<std::size_t>(index)];
}

Component* InstanceContext::component(int object, int index) const {
    if (object < 0 || object >= static_cast<int>(components.size()))
        return nullptr;
    const auto& list = components[static_cast<std::size_t>(object)];
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)];
}

// The old length is saved before the step is added. A dot goes only between steps, so "Door" then
// "speed" gives "Door.speed".
ParseContext::FieldScope::FieldScope(ParseContext& context, std::string_view step)
    : context_(context), previousSize_(context.fieldPath_.size()) {
    if (!context_.fieldPath_.empty())
        context_.fieldPath_ += '.';
    context_.fieldPath_ += step;
}

ParseContext::FieldScope::FieldScope(ParseContext& context, std::size_t index)
    : context_(context), previousSize_(context.fieldPath_.size()) {
    context_.fieldPath_ += "[" + std::to_string(index) + "]";
}

ParseContext::FieldScope::~FieldScope() {
    // Cutting back to the saved length is right only if scopes end in reverse order of creation.
    context_.fieldPath_.resize(previousSize_);
}

ParseContext::ParseContext(const ComponentRegistry& registry, const LayerTable& layers,
                           ContentLibrary* library, std::string file)
    : registry_(registry), layers_(layers), library_(library), file_(std::move(file)) {}

void ParseContext::setObject(int index, std::string path) {
    objectIndex_ = index;
    objectPath_ = std::move(path);
}

void ParseContext::fail(ContentError::Kind kind, std::string detail) const {
    throw ContentError(kind, file_, objectPath_, fieldPath_, std::move(detail));
}

std::string ParseContext::location() const {
    std::string out = file_;
    for (const std::string* part : {&objectPath_, &fieldPath_})
        if (!part->empty())
            out += (out.empty() ? "" : ": ") + *part;
    return out;
}

const RecordType* ParseContext::findRecord(std::type_index type) const {
    return registry_.findRecord(type);
}

const EnumTable* ParseContext::findEnum(std::type_index type) const {
    return registry_.findEnum(type);
}

std::string ParseContext::componentLabel(std::type_index type) const {
    if (const ComponentType* t = registry_.find(type))
        return t->name();
    return readableTypeName(type);
}

std::shared_ptr<const ReferenceTarget> ParseContext::addReference(ReferenceRequest request) {
    auto target = std::make_shared<ReferenceTarget>();
    // The queue and the caller share one target, so filling in the queued one later also reaches
    // the caller's. The paths are copied because the position will have moved on by then.
    pending_.push_back({std::move(request), target, objectIndex_, objectPath_, fieldPath_});
    return target;
}

std::string readableTypeName(std::type_index type) {
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled)
        return demangled.get();
#endif
    return type.name();
}

}  // namespace engine
