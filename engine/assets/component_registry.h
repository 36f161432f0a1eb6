#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/component_type.h"
#include "engine/assets/enum_table.h"
#include "engine/assets/field_table.h"
#include "engine/assets/record_type.h"

namespace engine {

/// The component types content may name, each with its scene-set fields, plus the enums and
/// records those fields use. The app owns one, fills it once at start-up (the game's
/// registerComponents) and keeps it alive as long as any template read with it.
class ComponentRegistry {
  public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    /// Registers T under `name` ("Door"); `describe(FieldTable<T>&)` lists its fields. A name or
    /// class registered twice, or a field named "enabled" (every component has that one), is a
    /// std::logic_error.
    template <class T, class Describe>
    ComponentType& add(std::string name, Describe&& describe) {
        auto type = std::make_unique<ComponentType>(ComponentType::of<T>(std::move(name)));
        FieldTable<T> table(type->fields());
        describe(table);
        return addType(std::move(type));
    }
    template <class T>
    ComponentType& add(std::string name) {
        return add<T>(std::move(name), [](FieldTable<T>&) {});
    }

    /// A plain struct used as a field value, alone or in lists: content writes it as an object
    /// of its fields. Register it before reading content that uses it.
    template <class R, class Describe>
    void addRecord(std::string name, Describe&& describe) {
        static_assert(std::is_default_constructible_v<R>, "content makes records by default");
        auto record = std::make_unique<RecordType>(std::move(name));
        FieldTable<R> table(record->fields());
        describe(table);
        addRecordType(typeid(R), std::move(record));
    }

    /// The names of an enumeration's values; content gives a value by name (or by a number the
    /// table lists).
    template <class E>
    void addEnum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values) {
        static_assert(std::is_enum_v<E>);
        std::vector<EnumTable::Entry> entries;
        for (const auto& [n, v] : values)
            entries.emplace_back(std::string(n), static_cast<std::int64_t>(
                                                     static_cast<std::underlying_type_t<E>>(v)));
        addEnumTable(typeid(E), std::make_unique<EnumTable>(std::move(name), std::move(entries)));
    }

    /// By content name, or null.
    const ComponentType* find(std::string_view name) const;
    /// By C++ class (exactly, not a base), or null.
    const ComponentType* find(std::type_index type) const;
    template <class T>
    const ComponentType* find() const {
        return find(typeid(T));
    }
    const RecordType* findRecord(std::type_index type) const;
    const EnumTable* findEnum(std::type_index type) const;

    /// Registered component names in registration order.
    std::vector<std::string> names() const;

  private:
    ComponentType& addType(std::unique_ptr<ComponentType> type);
    void addRecordType(std::type_index type, std::unique_ptr<RecordType> record);
    void addEnumTable(std::type_index type, std::unique_ptr<EnumTable> table);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byClass_;
    std::map<std::type_index, std::unique_ptr<RecordType>> records_;
    std::map<std::type_index, std::unique_ptr<EnumTable>> enums_;
};

}  // namespace engine
