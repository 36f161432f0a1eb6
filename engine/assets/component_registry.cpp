/*
 * Keeps the registered component types, records and enums, and answers lookups by C++ class or,
 * for components, also by content name. The templates in the header build a complete entry and
 * pass it here, where a duplicate is refused with std::logic_error before anything is stored.
 * Lookups only read the maps and give null for whatever was not registered.
 */
#include "engine/assets/component_registry.h"

#include <stdexcept>

namespace engine {

ComponentRegistry::ComponentRegistry() = default;

ComponentRegistry::~ComponentRegistry() = default;

ComponentType& ComponentRegistry::addType(std::unique_ptr<ComponentType> type) {
    const std::string& name = type->name();
    if (name.empty())
        throw std::logic_error("ComponentRegistry: a component type needs a name");
    if (byName_.count(name))
        throw std::logic_error("ComponentRegistry: \"" + name + "\" is registered twice");
    // A class may have one name only, because the lookup by type_index has a single answer to
    // give; the message shows both names so the clash can be found.
    if (byClass_.count(type->type()))
        throw std::logic_error("ComponentRegistry: " + readableTypeName(type->type()) +
                               " is registered twice (as \"" + byClass_.at(type->type())->name() +
                               "\" and \"" + name + "\")");
    // "enabled" is the component's own switch, written next to the fields in content.
    if (type->fields().find("enabled"))
        throw std::logic_error("ComponentRegistry: " + name +
                               " may not have a field named \"enabled\"");
    // Taken before the move below. types_ owns the object while both maps hold plain pointers to
    // it; these stay valid as the vector grows, since growth moves the unique_ptrs and not the
    // objects they point to.
    ComponentType& ref = *type;
    byName_.emplace(ref.name(), &ref);
    byClass_.emplace(ref.type(), &ref);
    types_.push_back(std::move(type));
    return ref;
}

void ComponentRegistry::addRecordType(std::type_index type, std::unique_ptr<RecordType> record) {
    if (records_.count(type))
        throw std::logic_error("ComponentRegistry: record " + record->name() +
                               " is registered twice");
    records_.emplace(type, std::move(record));
}

void ComponentRegistry::addEnumTable(std::type_index type, std::unique_ptr<EnumTable> table) {
    if (enums_.count(type))
        throw std::logic_error("ComponentRegistry: enum " + table->typeName() +
                               " is registered twice");
    enums_.emplace(type, std::move(table));
}

// The map compares with std::less<>, so a string_view is looked up without building a std::string
// first.
const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byClass_.find(type);
    return it == byClass_.end() ? nullptr : it->second;
}

const RecordType* ComponentRegistry::findRecord(std::type_index type) const {
    auto it = records_.find(type);
    return it == records_.end() ? nullptr : it->second.get();
}

const EnumTable* ComponentRegistry::findEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::names() const {
    // Walks types_ because byName_ would give the names in sorted order instead of registration
    // order.
    std::vector<std::string> out;
    out.reserve(types_.size());
    for (const auto& t : types_)
        out.push_back(t->name());
    return out;
}

}  // namespace engine
