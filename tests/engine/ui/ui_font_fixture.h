#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/font_library.h"

namespace engine::testing {

/// The fonts the game finds: the ones it ships in content/Fonts.
inline FontLibrary& testFonts() {
    static FontLibrary fonts(FontLibrary::defaultSearchDirs(HR_SOURCE_DIR "/content"));
    return fonts;
}

/// DejaVuSans, or the calling test fails.
inline Font& sans() {
    Font* font = testFonts().font("DejaVuSans");
    if (!font)
        ADD_FAILURE() << "DejaVuSans.ttf not found";
    return *font;
}

}  // namespace engine::testing
