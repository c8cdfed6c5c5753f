#pragma once
#include "runtime/DisplayObject.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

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

    // Copies with one field changed, to state a format in one expression:
    // TextFormat{}.withSize(24).withBold().withAlign(TextAlign::Center)
    TextFormat withFont(std::string f) const { TextFormat c = *this; c.font = std::move(f); return c; }
    TextFormat withSize(double s) const { TextFormat c = *this; c.size = s; return c; }
    TextFormat withColor(uint32_t rgb) const { TextFormat c = *this; c.color = rgb; return c; }
    TextFormat withBold(bool b = true) const { TextFormat c = *this; c.bold = b; return c; }
    TextFormat withItalic(bool i = true) const { TextFormat c = *this; c.italic = i; return c; }
    TextFormat withAlign(TextAlign a) const { TextFormat c = *this; c.align = a; return c; }
    TextFormat withLetterSpacing(double s) const { TextFormat c = *this; c.letterSpacing = s; return c; }
    TextFormat withLeading(double l) const { TextFormat c = *this; c.leading = l; return c; }
};

// UTF-8 text laid out with Pango. The box is (0, 0, width, height). With wordWrap the text wraps at
// the box width; with autoSize the box follows the text (Left keeps x, Center keeps the centre,
// Right keeps the right edge). Touch-transparent by default (mouseEnabled false).
class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;
    // A named field with this format (and box, when given).
    static std::shared_ptr<TextField> make(const std::string& name, const TextFormat& f);
    static std::shared_ptr<TextField> make(const std::string& name, const TextFormat& f, double boxW, double boxH);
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
    // Lays the text out in Pango and takes its extents.
    void measure() const;
    const Layout& measured() const;
    std::string text_;
    TextFormat fmt_;
    bool multiline_ = false, wrap_ = false;
    AutoSize auto_ = AutoSize::None;
    double boxW_ = 100, boxH_ = 24;
    std::unique_ptr<Layout> layout_;
};

} // namespace rt
