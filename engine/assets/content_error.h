#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// Content that cannot be used. The message names the file, the object path inside it and the
/// field, each part present only when known:
/// `content/Level1.json: Level1/Door (2)/doorwayLeft: Door.speed: expected a number, got "fast"`.
class ContentError : public std::runtime_error {
  public:
    enum class Kind {
        BadName,            ///< empty, or would leave the content folder ("..", "/x", "a\b")
        MissingResource,    ///< no file for the name, or it cannot be read
        BadJson,            ///< not JSON; the detail gives line and column
        BadFormat,          ///< JSON, but not shaped as the file kind wants ("children": 3)
        UnknownComponent,   ///< a component type name nobody registered
        UnknownField,       ///< a key the object, component or record does not have
        BadValue,           ///< wrong JSON type, int out of range, bad enum name, wrong length
        DanglingReference,  ///< an object path that names nothing, or lacks the component
        UnknownLayer,       ///< a layer name the project's layer table does not define
        ReferenceCycle,     ///< a resource that loads itself through its own fields
    };

    ContentError(Kind kind, std::string file, std::string objectPath, std::string field,
                 std::string detail);

    Kind kind() const { return kind_; }
    const std::string& file() const { return file_; }
    /// "Level1/Door (2)/doorwayLeft"; empty for errors about the whole file.
    const std::string& objectPath() const { return objectPath_; }
    /// "Door.speed", "Door.offers[2].price", "layer"; empty when no field is involved.
    const std::string& field() const { return field_; }
    /// What is wrong, without the location.
    const std::string& detail() const { return detail_; }

  private:
    Kind kind_;
    std::string file_;
    std::string objectPath_;
    std::string field_;
    std::string detail_;
};

/// "BadValue", "DanglingReference", ...: for test output and logs.
const char* toString(ContentError::Kind kind);

}  // namespace engine
