#pragma once

#include <string>

#include "engine/assets/field_set.h"

namespace engine {

/// A plain struct that content writes as a JSON object inside a field (a door's offer, one entry
/// of a list of colours): its name for messages and its field table.
class RecordType {
  public:
    explicit RecordType(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const FieldSet& fields() const { return fields_; }
    FieldSet& fields() { return fields_; }

  private:
    std::string name_;
    FieldSet fields_;
};

}  // namespace engine
