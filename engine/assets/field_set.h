#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/content_json.h"
#include "engine/assets/parse_context.h"

namespace engine {

/// Sets one checked field value on an object of the table's type (passed as `void*`, which is
/// always exactly that type). References are looked up in the instance context.
using FieldAssign = std::function<void(void* target, const InstanceContext& instance)>;

/// The scene-set fields of one type, type-erased: each name has a reader that checks a JSON
/// value and returns the assignment to make at instantiation. FieldTable<T> fills one.
class FieldSet {
  public:
    using Reader = std::function<FieldAssign(const ContentJson& value, ParseContext& context)>;

    /// Throws std::logic_error for an empty or repeated name.
    void add(std::string name, Reader reader);
    const Reader* find(std::string_view name) const;
    std::vector<std::string> names() const;
    bool empty() const { return fields_.empty(); }

    /// Reads every key of `object` (skipping `skip`) as a field of `owner` ("Door"), in file
    /// order. Unknown keys and bad values throw ContentError at the key's field path.
    std::vector<FieldAssign> readObject(const ContentJson& object, ParseContext& context,
                                        std::string_view owner,
                                        std::initializer_list<std::string_view> skip = {}) const;

  private:
    std::vector<std::pair<std::string, Reader>> fields_;
};

}  // namespace engine
