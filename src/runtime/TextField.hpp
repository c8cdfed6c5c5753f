#pragma once
#include "runtime/DisplayObject.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace rt {

enum class TextAlign { Left, Center, Right };
enum class AutoSize { None, Left, Center, Right };

struct TextFormat {
    std::string font = "DejaVu Sans";
    double size = 20.0;            // design units (pixels at scale 1)
    uint32_t color = 0x000000;     // 0xRRGGBB
    bool bold = false;
    bool italic = false;
    TextAlign align = TextAlign::Left;
    double letterSpacing = 0.0;    // extra units between letters
    double leading = 0.0;          // extra units between lines
};

// UTF-8 text laid out with Pango. The box is (0, 0, width, height). With wordWrap the text wraps at
// the box width; with autoSize the box follows the text (Left keeps x, Center keeps the centre,
// Right keeps the right edge). Touch-transparent by default (mouseEnabled false).
class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;
    const std::string& text() const { return text_; }
    void setText(const std::string& utf8);
    const TextFormat& format() const { return fmt_; }
    void setFormat(const TextFormat& f);
    void setColor(uint32_t rgb);
    void setSize(double s);
    void setBold(bool b);
    void setAlign(TextAlign a);
    void setLetterSpacing(double s);
    bool multiline() const { return multiline_; }
    void setMultiline(bool m);
    bool wordWrap() const { return wrap_; }
    void setWordWrap(bool w);
    AutoSize autoSize() const { return auto_; }
    void setAutoSize(AutoSize a);
    // The text box (not scaled).
    double boxWidth() const { return boxW_; }
    double boxHeight() const { return boxH_; }
    void setBoxSize(double w, double h);
    // Measured size of the laid-out text.
    double textWidth() const;
    double textHeight() const;
    int numLines() const;

protected:
    void drawSelf(cairo_t* cr) const override;
    Rect selfBounds() const override;

private:
    struct Layout;
    void relayout();
    std::string text_;
    TextFormat fmt_;
    bool multiline_ = false, wrap_ = false;
    AutoSize auto_ = AutoSize::None;
    double boxW_ = 100, boxH_ = 24;
    std::unique_ptr<Layout> layout_;
};

} // namespace rt
