/*
 * Maps field names to readers and turns a JSON object into a list of deferred assignments.
 * readObject() runs the matching reader at once, so bad values surface while parsing, and the
 * closures it collects are applied to a target later.
 */
#include "engine/assets/field_set.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void FieldSet::add(std::string name, Reader reader) {
    if (name.empty())
        throw std::logic_error("FieldSet: a field needs a name");
    if (find(name))
        throw std::logic_error("FieldSet: field \"" + name + "\" is listed twice");
    fields_.emplace_back(std::move(name), std::move(reader));
}

// The pointer leads into fields_, so a later add() may invalidate it.
const FieldSet::Reader* FieldSet::find(std::string_view name) const {
    for (const auto& [n, reader] : fields_)
        if (n == name)
            return &reader;
    return nullptr;
}

std::vector<std::string> FieldSet::names() const {
    std::vector<std::string> out;
    out.reserve(fields_.size());
    for (const auto& field : fields_)
        out.push_back(field.first);
    return out;
}

std::vector<FieldAssign> FieldSet::readObject(const ContentJson& object, ParseContext& context,
                                              std::string_view owner,
                                              std::initializer_list<std::string_view> skip) const {
    std::vector<FieldAssign> assigns;
    for (const auto& [key, value] : object.items()) {
        // Skipped before the lookup, so these keys need no reader and are not reported as unknown.
        if (std::find(skip.begin(), skip.end(), key) != skip.end())
            continue;
        ParseContext::FieldScope scope(context, key);
        const Reader* reader = find(key);
        if (!reader) {
            // With fields speed and LevelId, a wrong key on Door yields "(fields: speed,
            // LevelId)".
            std::string known;
            for (const auto& field : fields_)
                known += (known.empty() ? "" : ", ") + field.first;
            context.fail(ContentError::Kind::UnknownField,
                         std::string(owner) + " has no field \"" + key + "\"" +
                             (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
        }
        // Relies on fail() not returning, as reader is dereferenced without another check.
        assigns.push_back((*reader)(value, context));
    }
    return assigns;
}

}  // namespace engine
