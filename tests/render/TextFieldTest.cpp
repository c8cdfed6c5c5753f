/*
 * Checks text fields by measuring them and by looking at the ink they leave in a bitmap. Most
 * measurements compare two fields or two states of one field, so they hold for whichever font is
 * found. The autosize tests follow the box as the text changes, and the drawing tests tie measured
 * widths to inked columns. The last test compares a field laid out only when drawn with one
 * measured after every setting.
 */
#include "RenderSupport.hpp"

#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace rt;
using namespace rendertest;

namespace {

// Everything but the size keeps its default, so the field starts out single-line and with a box
// that does not follow the text.
std::shared_ptr<TextField> field(const std::string& text, double size = 20) {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.size = size;
    t->setFormat(f);
    t->setText(text);
    return t;
}

}  // namespace

TEST(TextFieldMeasure, LongerTextMeasuresWider) {
    struct Case { const char* shorter; const char* longer; };
    const Case cases[] = {{"i", "iii"}, {"abc", "abcdef"}, {"Tura", "Tura gracza"}, {"", "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longer);
        EXPECT_LT(field(c.shorter)->textWidth(), field(c.longer)->textWidth());
    }
}

TEST(TextFieldMeasure, WidthAndHeightFollowTheFontSize) {
    auto small = field("Tolvo", 10), big = field("Tolvo", 40);
    EXPECT_NEAR(big->textWidth() / small->textWidth(), 4.0, 0.2);  // unhinted layout scales linearly
    EXPECT_NEAR(big->textHeight() / small->textHeight(), 4.0, 0.3);
    EXPECT_GT(big->textHeight(), 40 * 0.9);
}

TEST(TextFieldMeasure, BoldMeasuresWider) {
    auto plain = field("Kolvena");
    auto bold = field("Kolvena");
    bold->setBold(true);
    EXPECT_GT(bold->textWidth(), plain->textWidth());
}

// An emptied field measures as empty in its current font, whatever it held or was measured in before.
TEST(TextFieldMeasure, AnEmptyFieldMeasuresInItsCurrentFont) {
    // The field is measured while it holds text, so that a layout exists which emptying it has to
    // replace.
    auto t = field("Tura gracza", 20);
    const double lineHeight = t->textHeight();
    ASSERT_GT(t->textWidth(), 50);
    t->setText("");
    EXPECT_EQ(t->textWidth(), 0);
    EXPECT_EQ(t->numLines(), 1);
    EXPECT_DOUBLE_EQ(t->textHeight(), lineHeight) << "one empty line of the same font";
    TextFormat big;
    big.size = 40;
    t->setFormat(big);
    // Twice the size should give about twice the line height; 1.8 leaves room for rounding.
    EXPECT_GT(t->textHeight(), 1.8 * lineHeight);
    t->setText("x");
    EXPECT_GT(t->textWidth(), 0);
    EXPECT_DOUBLE_EQ(field("", 40)->textHeight(), t->textHeight());
}

TEST(TextFieldMeasure, LineBreakAddsALine) {
    auto one = field("Ruch");
    auto two = field("Ruch\ngracza");
    // The empty line between the two breaks counts as a line of its own.
    auto three = field("a\n\nb");
    EXPECT_EQ(one->numLines(), 1);
    EXPECT_EQ(two->numLines(), 2);
    EXPECT_EQ(three->numLines(), 3);
    EXPECT_NEAR(two->textHeight(), 2 * one->textHeight(), 1.0);
    // A broken text is as wide as its widest line, not as all its lines together.
    EXPECT_LT(two->textWidth(), field("Ruch gracza")->textWidth());
}

TEST(TextFieldMeasure, LeadingAddsSpaceBetweenLines) {
    auto t = field("a\nb");
    const double before = t->textHeight();
    TextFormat f = t->format();
    f.leading = 10;
    t->setFormat(f);
    // Two lines have one gap, so the leading is added once, not once per line.
    EXPECT_NEAR(t->textHeight(), before + 10, 1.0);
}

TEST(TextFieldMeasure, WordWrapBreaksAtTheBoxWidthOnlyWhenMultiline) {
    const std::string text = "Przeciwnik zagrywa karte i konczy swoja ture";
    auto t = field(text);
    t->setBoxSize(120, 200);
    t->setWordWrap(true);
    EXPECT_EQ(t->numLines(), 1) << "a single-line field ignores wrapping";
    EXPECT_GT(t->textWidth(), 120);
    t->setMultiline(true);
    EXPECT_GT(t->numLines(), 2);
    // Half a unit of slack for rounding in the layout.
    EXPECT_LE(t->textWidth(), 120.5);
    t->setBoxSize(400, 200);
    EXPECT_LT(t->numLines(), 3);
}

TEST(TextFieldMeasure, LetterSpacingWidensByAboutTheSpacingPerLetter) {
    auto plain = field("abcdef");
    auto spaced = field("abcdef");
    spaced->setLetterSpacing(4);
    const double extra = spaced->textWidth() - plain->textWidth();
    // Six letters at 4 units gain 20 if only the gaps count and 24 if the last letter is spaced
    // too. The bounds of 18 and 26 accept either.
    EXPECT_GT(extra, 4 * 4.5);
    EXPECT_LT(extra, 4 * 6.5);
    EXPECT_NEAR(spaced->textHeight(), plain->textHeight(), 0.5);
}

TEST(TextFieldMeasure, PolishLettersRenderAndMeasureLikeLatinOnes) {
    // Letter for letter the Polish string without its marks, so widths and ink can be compared
    // directly.
    auto polish = field("ąęłńóśźż ĄĘŁŃÓŚŹŻ", 30);
    auto latin = field("aelnoszz AELNOSZZ", 30);
    EXPECT_NEAR(polish->textWidth() / latin->textWidth(), 1.0, 0.08);
    EXPECT_NEAR(polish->textHeight(), latin->textHeight(), 0.5);
    EXPECT_EQ(polish->numLines(), 1);

    auto drawn = [](const TextField& t) {
        auto b = BitmapData::create(400, 60);
        b->draw(t);
        return inkedPixels(*b);
    };
    // With autosize the box follows the text, so the default box cannot cut off any ink.
    polish->setAutoSize(AutoSize::Left);
    latin->setAutoSize(AutoSize::Left);
    const int polishInk = drawn(*polish), latinInk = drawn(*latin);
    EXPECT_GT(latinInk, 200);
    // The same letters with their marks: a little more ink, not a row of missing-glyph boxes.
    EXPECT_GT(polishInk, latinInk);
    EXPECT_LT(polishInk, latinInk * 1.5);
}

TEST(TextFieldMeasure, BrokenUtf8IsShownRepairedNotDropped) {
    // The literal is split because a hex escape takes in every hex digit after it, and c and d are
    // hex digits. The bytes 0xFF and 0xFE never occur in valid UTF-8, so a width above that of
    // "abcd" means something is shown in their place.
    auto t = field(std::string("ab\xff\xfe" "cd"));
    EXPECT_GT(t->textWidth(), field("abcd")->textWidth());
    EXPECT_EQ(t->numLines(), 1);
}

TEST(TextFieldAutoSize, BoxFollowsTheTextAndKeepsItsAnchor) {
    struct Case { AutoSize mode; double anchorShare; };  // 0 left edge, 0.5 centre, 1 right edge
    const Case cases[] = {{AutoSize::Left, 0.0}, {AutoSize::Center, 0.5}, {AutoSize::Right, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto t = field("Hi");
        t->setPosition(100, 40);
        t->setScaleX(2);  // the anchor holds in the parent's space
        t->setBoxSize(200, 30);
        // The box is 200 wide and drawn at twice that, so it spans 100 to 500 in the parent. The
        // anchor is 100 for Left, 300 for Center and 500 for Right.
        const double anchor = 100 + 2 * 200 * c.anchorShare;
        // Set after position, scale and box, because the edge or centre to be held is the one the
        // field has at this moment.
        t->setAutoSize(c.mode);
        // Growing, emptying and growing again shows that the anchor does not drift. The empty text
        // has no width, so the field's x itself must then sit on the anchor.
        for (const char* text : {"Hi", "A much longer line of text", "", "Mid"}) {
            t->setText(text);
            EXPECT_NEAR(t->boxWidth(), t->textWidth(), 1e-9) << text;
            EXPECT_NEAR(t->boxHeight(), t->textHeight(), 1e-9) << text;
            EXPECT_NEAR(t->x() + 2 * t->boxWidth() * c.anchorShare, anchor, 1e-6) << text;
            EXPECT_EQ(t->y(), 40);
        }
    }
}

TEST(TextFieldAutoSize, WrappedFieldKeepsItsWidthAndGrowsInHeight) {
    auto t = field("one two three four five six seven eight nine ten");
    t->setMultiline(true);
    t->setWordWrap(true);
    t->setBoxSize(100, 10);
    t->setAutoSize(AutoSize::Center);
    EXPECT_EQ(t->boxWidth(), 100);
    EXPECT_NEAR(t->boxHeight(), t->textHeight(), 1e-9);
    EXPECT_GT(t->numLines(), 3);
    // The width stays at 100, so even centred autosizing has no reason to shift the field.
    EXPECT_EQ(t->x(), 0);
}

TEST(TextFieldDraw, AlignmentPlacesTheTextInItsBox) {
    struct Case { TextAlign align; double centreShare; };
    // The second number is the share of the spare width that lies left of the text.
    const Case cases[] = {{TextAlign::Left, 0.0}, {TextAlign::Center, 0.5}, {TextAlign::Right, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        auto t = field("WWW");
        t->setBoxSize(300, 30);
        t->setAlign(c.align);
        auto b = BitmapData::create(300, 30);
        b->draw(*t);
        const Span ink = inkColumns(*b);
        // inkColumns gives -1 when nothing was drawn, and the positions below would then mean
        // nothing.
        ASSERT_GE(ink.first, 0);
        const double slack = 300 - t->textWidth();
        // The tolerance covers the small gap between a glyph's ink and its measured width.
        EXPECT_NEAR(ink.first, slack * c.centreShare, 4.0);
        EXPECT_NEAR(ink.last + 1, 300 - slack * (1 - c.centreShare), 4.0);
    }
}

TEST(TextFieldDraw, TextHasItsColourAndStaysInsideTheBox) {
    // Twenty wide letters overrun a box of 100, and the bitmap is twice as wide as the box, so any
    // overflow would show.
    auto t = field("MMMMMMMMMMMMMMMMMMMM", 30);
    t->setColor(0x2040E0);
    t->setBoxSize(100, 40);
    auto b = BitmapData::create(200, 40);
    b->draw(*t);
    // Makes sure that some fully covered pixel was compared, as a blank bitmap would pass the
    // loop.
    bool solid = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t p = b->pixel(x, y);
            if (x >= 100) {
                // Fatal, so that overflowing text stops at its first stray pixel instead of
                // reporting each one.
                ASSERT_EQ(alphaOf(p), 0u) << "drawn outside the box at x " << x;
            }
            // Only full coverage is compared, since the colour of a partly covered edge pixel can
            // be off by rounding.
            if (alphaOf(p) == 255) {
                solid = true;
                EXPECT_EQ(p & 0xFFFFFF, 0x2040E0u);
            }
        }
    EXPECT_TRUE(solid);
}

TEST(TextFieldDraw, ScaledFieldDrawsLargerAndRedrawsOnChange) {
    auto t = field("Tolvo", 20);
    t->setAutoSize(AutoSize::Left);
    auto small = BitmapData::create(300, 120), big = BitmapData::create(300, 120);
    small->draw(*t);
    big->draw(*t, 0, 0, true, 2.0);
    const Span s = inkColumns(*small), l = inkColumns(*big);
    EXPECT_NEAR(l.last - l.first, 2 * (s.last - s.first), 4);
    // The field has already been drawn with the longer text, so a layout kept from then would show
    // as too much ink.
    t->setText("T");
    auto after = BitmapData::create(300, 120);
    after->draw(*t);
    EXPECT_LT(inkedPixels(*after), inkedPixels(*small));
}

TEST(TextFieldTouch, IsTouchTransparentByDefault) {
    TextField t;
    EXPECT_FALSE(t.mouseEnabled());
}

TEST(TextFieldMake, NamedFieldTakesTheFormatAndBox) {
    // Being const, base can only be copied by the chain of calls, which the two checks on it
    // confirm.
    const TextFormat base;
    const TextFormat f = base.withSize(31).withColor(0x123456).withBold().withAlign(TextAlign::Right)
                             .withLetterSpacing(2).withLeading(3).withItalic().withFont("DejaVu Serif");
    EXPECT_EQ(base.size, TextFormat{}.size);  // the copies leave the original alone
    EXPECT_FALSE(base.bold);
    auto t = TextField::make("score_txt", f, 140, 36);
    EXPECT_EQ(t->name(), "score_txt");
    EXPECT_EQ(t->format().size, 31);
    EXPECT_EQ(t->format().color, 0x123456u);
    EXPECT_TRUE(t->format().bold);
    EXPECT_TRUE(t->format().italic);
    EXPECT_EQ(t->format().align, TextAlign::Right);
    EXPECT_EQ(t->format().letterSpacing, 2);
    EXPECT_EQ(t->format().leading, 3);
    EXPECT_EQ(t->format().font, "DejaVu Serif");
    EXPECT_EQ(t->boxWidth(), 140);
    EXPECT_EQ(t->boxHeight(), 36);
    EXPECT_FALSE(t->mouseEnabled());
    // Without a width the box is the one a newly made field has.
    auto plain = TextField::make("", TextFormat{});
    EXPECT_EQ(plain->boxWidth(), TextField().boxWidth());
}

// A field not autosized is laid out when it is first drawn or measured: drawn straight after a
// run of settings (in whatever order they came, some after an earlier drawing) it shows what a
// field measured after every single setting shows.
TEST(TextFieldDraw, LaidOutWhenDrawnAsIfMeasuredAtEverySetting) {
    using Step = std::function<void(TextField&)>;
    const Step text = [](TextField& t) { t.setText("Przeciwnik zagrywa karte"); };
    const Step otherText = [](TextField& t) { t.setText("Koniec tury"); };
    const Step box = [](TextField& t) { t.setBoxSize(130, 90); };
    const Step wrap = [](TextField& t) {
        t.setMultiline(true);
        t.setWordWrap(true);
    };
    const Step size = [](TextField& t) { t.setSize(26); };
    const Step bold = [](TextField& t) { t.setBold(true); };
    const Step centre = [](TextField& t) { t.setAlign(TextAlign::Center); };
    const Step spacing = [](TextField& t) { t.setLetterSpacing(2); };
    // Draws into a bitmap that is thrown away. It only forces a layout in the middle of the run,
    // which the later settings must then replace.
    const Step draw = [](TextField& t) { BitmapData::create(200, 100)->draw(t); };
    struct Case { const char* name; std::vector<Step> steps; };
    const Case cases[] = {
        {"text first", {text, box, wrap, size, bold}},
        {"text last", {box, wrap, size, centre, text}},
        {"text changed after a drawing", {text, box, draw, otherText, spacing}},
        {"wrapping and box after a drawing", {size, text, draw, wrap, box, centre}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextField lazy, eager;
        for (const Step& s : c.steps) {
            s(lazy);
            s(eager);
            // The result is not needed; measuring makes the field lay itself out after this very
            // setting.
            eager.textWidth();
        }
        auto a = BitmapData::create(200, 100), b = BitmapData::create(200, 100);
        // The lazy field is drawn before it is measured, so the drawing itself has to bring the
        // layout up to date.
        a->draw(lazy);
        b->draw(eager);
        // Two blank bitmaps would also be equal, so there must be ink before they are compared.
        ASSERT_GT(inkedPixels(*a), 0);
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) differing += a->pixel(x, y) != b->pixel(x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(lazy.numLines(), eager.numLines());
        EXPECT_DOUBLE_EQ(lazy.textWidth(), eager.textWidth());
    }
}
