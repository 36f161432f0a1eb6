#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

/// A text label over its RectTransform, drawn with a font the drawing backend loads by name.
/// Default colour a dark grey (0.196, 0.196, 0.196, 1).
class Text : public Graphic {
  public:
    Text() : Graphic(Color(0.196f, 0.196f, 0.196f, 1.0f)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /// The font's content name (default "DejaVuSans").
    const std::string& font() const { return font_; }
    void setFont(std::string font) { font_ = std::move(font); }
    /// Pixels (canvas units), default 14.
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor alignment) { alignment_ = alignment; }
    /// Shrink the font to fit the rectangle (default off).
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool fit) { bestFit_ = fit; }
    /// The smallest size bestFit shrinks to, pixels (canvas units), default 10.
    int bestFitMinSize() const { return bestFitMinSize_; }
    void setBestFitMinSize(int size) { bestFitMinSize_ = size; }
    /// Multiplies the font's line height (default 1).
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing) { lineSpacing_ = spacing; }

  private:
    std::string text_;
    std::string font_ = "DejaVuSans";
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bestFit_ = false;
    int bestFitMinSize_ = 10;
    float lineSpacing_ = 1.0f;
};

}  // namespace engine
