#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// A linked GLSL ES 3.00 program. GL names are plain unsigned ints here so the header stays free
/// of GL; needs a current context from construction to destruction.
class ShaderProgram {
  public:
    /// Compiles and links; throws std::runtime_error with the driver's log on failure. `defines`
    /// is inserted after the version line of both stages ("#define ALPHA_TEST 1\n").
    ShaderProgram(std::string_view name, std::string_view vertexSource,
                  std::string_view fragmentSource, std::string_view defines = {});
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned id() const { return program_; }
    /// The uniform's location, -1 when the program has none of that name (cached).
    int uniform(const char* name);

  private:
    unsigned program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine
