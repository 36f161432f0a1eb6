#pragma once

#include <memory>
#include <string>

#include "engine/render/material.h"

namespace engine {

class ContentLibrary;

/// The material `<content>/<name>.material.json`:
///
///     {"shader": "Standard",                       // default "Standard"
///      "renderQueue": 3000,                        // default -1, the shader's own
///      "floats": {"_Mode": 2},
///      "ints": {"_SrcBlend": 5, "_DstBlend": 10, "_ZWrite": 0},
///      "colors": {"_Color": [1, 0.5, 0, 1]},       // or [r, g, b] or "#rrggbb[aa]"
///      "textures": {"_MainTex": "Textures/wood"},  // content names of PNG textures
///      "keywords": ["_ALPHABLEND_ON"],
///      "tags": {"RenderType": "Transparent"}}
///
/// Every key may be left out. An unknown key or a bad value is a ContentError naming the file
/// and the field ("colors._Color").
std::shared_ptr<const Material> loadMaterial(ContentLibrary& library, const std::string& name);

}  // namespace engine
