#pragma once
// Text: a UTF-8 string drawn inside its object's rectangle.

#include <span>
#include <string>
#include <string_view>

#include "platform/content/Limits.h"
#include "platform/ui/Graphic.h"

namespace ember {

/// Where text sits in its rectangle: row (upper, middle, lower) by column (left, center, right).
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
/// Content names: the enumerators' names ("UpperLeft" ... "LowerRight").
inline std::span<const char* const> EnumNamesOf(TextAnchor) {
  static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                          "MiddleLeft", "MiddleCenter", "MiddleRight",
                                          "LowerLeft",  "LowerCenter",  "LowerRight"};
  return names;
}
/// 0 left, 1 center, 2 right.
inline int HorizontalOf(TextAnchor a) {
  return static_cast<int>(a) % 3;
}
/// 0 upper, 1 middle, 2 lower.
inline int VerticalOf(TextAnchor a) {
  return static_cast<int>(a) / 3;
}

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
/// Content names: "Normal", "Bold", "Italic", "BoldAndItalic".
inline std::span<const char* const> EnumNamesOf(FontStyle) {
  static constexpr const char* names[] = {"Normal", "Bold", "Italic", "BoldAndItalic"};
  return names;
}

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let presses through to what lies below

  /// UTF-8. Line breaks ("\n") start new lines.
  std::string text;
  /// Font family name for the renderer's font lookup; empty takes the default CJK face.
  std::string font;
  /// Glyph height in canvas units (the renderer multiplies by the canvas's scale factor).
  int fontSize = 36;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Lines longer than the rectangle's width break at the last fitting character; otherwise they
  /// run past the rectangle's sides.
  bool wrapping = true;
  /// Distance between baselines as a multiple of the font's line height.
  float lineSpacing = 1.0f;
  /// The renderer draws at the largest size in bestFitMinSize ... bestFitMaxSize at which the
  /// text fits its rectangle, instead of fontSize.
  bool bestFit = false;
  int bestFitMinSize = 10;
  int bestFitMaxSize = 40;
  /// A rim of this colour around every glyph (none while it is clear), `outlineWidth` canvas
  /// units wide, so that the text reads over any background. Its alpha follows the text's.
  Color outlineColor = Color::Clear();
  float outlineWidth = 2.0f;

  /// The drawn glyphs stretched by this factor about the point the alignment holds still (a
  /// number that pops); layout and the glyphs' size do not change. Not content.
  float drawScale = 1.0f;

  /// Set by a focused InputField on its textComponent: draw a caret after the last character.
  /// Not content.
  bool showCaret = false;

  template <class V>
  void Reflect(V& v) {
    Graphic::Reflect(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize, Between(1, 1000));
    v("fontStyle", fontStyle);
    v("alignment", alignment);
    v("wrapping", wrapping);
    v("lineSpacing", lineSpacing, Above(0, 100));
    v("bestFit", bestFit);
    v("bestFitMinSize", bestFitMinSize, Between(1, 1000));
    v("bestFitMaxSize", bestFitMaxSize, Between(1, 1000));
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth, AtLeast(0, 100));
  }

  /// Copies into the text's own buffer, so that a text rewritten often (a counter, a label of
  /// the level-up panel) stops allocating once its buffer is long enough.
  void SetText(std::string_view value) {
    if (text != value) text.assign(value);
  }
};

}
