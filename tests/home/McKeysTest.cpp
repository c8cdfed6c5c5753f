#include "HomeFixture.hpp"

#include "home/McKeys.hpp"
#include "runtime/Stage.hpp"

#include <string>

using kvtest::HomeFixture;

namespace {

class Keyboard : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        box = std::make_shared<rt::Clip>();
        box->setPosition(384, 200);
        field = rt::TextField::make("name_txt", rt::TextFormat{}.withSize(20).withBold(), 100, 26);
        box->addChild(field);
        main().addChild(box);
    }
    void open(const std::string& text = "", unsigned limit = 0) {
        field->setText(text);
        keys().show(field.get(), main().yBottom + 2, limit);
        client.advance(0.35);  // the slide
    }
    McKeys& keys() { return *main().keys_mc; }
    void tap(const std::string& key) {
        client.press(*keys().key(key));
        client.advance(0.01);
    }
    void type(const std::string& keysInOrder) {
        for (char c : keysInOrder) tap(std::string(1, static_cast<char>(std::toupper(c))));
    }
    rt::Point at(const std::string& key) { return client.centreOf(*keys().key(key)); }
    // Press and hold a key for `seconds`, then release on it or beside it.
    void hold(const std::string& key, double seconds, bool releaseOnKey = true) {
        const rt::Point p = at(key);
        client.stage.pointerDown(p.x, p.y);
        client.advance(seconds);
        if (releaseOnKey) {
            client.stage.pointerUp(p.x, p.y);
        } else {
            client.stage.pointerMove(p.x, p.y - 300);
            client.stage.pointerUp(p.x, p.y - 300);
        }
        client.advance(0.01);
    }
    std::shared_ptr<rt::Clip> box;
    std::shared_ptr<rt::TextField> field;
};

}  // namespace

TEST_F(Keyboard, OpensShiftedOnAnEmptyFieldAndTypesAtTheEnd) {
    open();
    EXPECT_TRUE(keys().isOpen());
    EXPECT_TRUE(keys().visible());
    EXPECT_EQ(keys().shiftMode(), McKeys::kShiftOnce);
    EXPECT_EQ(keys().labelOf(0), "A");
    EXPECT_FALSE(keys().cursor()->visible());
    type("ala");
    EXPECT_EQ(field->text(), "Ala");
    EXPECT_EQ(keys().shiftMode(), McKeys::kLower);
    EXPECT_TRUE(keys().cursor()->visible());
    EXPECT_EQ(keys().cursor()->parent(), box.get());
    // ". " turns on shift once
    tap("Dot");
    tap("Space");
    EXPECT_EQ(keys().shiftMode(), McKeys::kShiftOnce);
    tap("B");
    EXPECT_EQ(field->text(), "Ala. B");
    // the field is centred on its container and the cursor follows its right edge
    EXPECT_DOUBLE_EQ(field->x(), -field->boxWidth() / 2 + 2);
    EXPECT_DOUBLE_EQ(keys().cursor()->x(), field->x() + field->boxWidth() + 2);
    // key feedback comes at the press
    EXPECT_GT(client.plays("sfx/builtin/aKey1.sfx"), 0);
}

TEST_F(Keyboard, BackTapHoldAndSlideOff) {
    open("abcdefgh");
    tap("Back");
    EXPECT_EQ(field->text(), "abcdefg");
    hold("Back", 0.45);  // at 0.3 s, at 0.4 s and at the click
    EXPECT_EQ(field->text(), "abcd");
    hold("Back", 0.45, false);  // slid off: the two repeats only
    EXPECT_EQ(field->text(), "ab");
    client.advance(1);
    EXPECT_EQ(field->text(), "ab");
    tap("Back");
    tap("Back");
    tap("Back");
    EXPECT_EQ(field->text(), "");
}

TEST_F(Keyboard, BackRemovesWholeLetters) {
    open("zażółć");
    tap("Back");
    EXPECT_EQ(field->text(), "zażół");
}

TEST_F(Keyboard, ShiftMachine) {
    struct Case {
        const char* name;
        unsigned from;
        int releases;  // quick releases of Shift, 0.1 s apart
        unsigned to;
    } cases[] = {
        {"lower, one release", McKeys::kLower, 1, McKeys::kShiftOnce},
        {"shift once, one release", McKeys::kShiftOnce, 1, McKeys::kLower},
        {"caps lock, one release", McKeys::kCapsLock, 1, McKeys::kLower},
        {"lower, double", McKeys::kLower, 2, McKeys::kCapsLock},
        {"shift once, double", McKeys::kShiftOnce, 2, McKeys::kCapsLock},
        {"caps lock, double", McKeys::kCapsLock, 2, McKeys::kCapsLock},
        {"lower, triple", McKeys::kLower, 3, McKeys::kLower},
    };
    for (const auto& c : cases) {
        open("x");
        ASSERT_EQ(keys().shiftMode(), McKeys::kLower);
        // reach the starting mode, then let the double-tap window close
        if (c.from == McKeys::kShiftOnce) tap("Shift");
        if (c.from == McKeys::kCapsLock) hold("Shift", 0.65);
        client.advance(0.6);
        ASSERT_EQ(keys().shiftMode(), c.from) << c.name;
        for (int i = 0; i < c.releases; ++i) {
            tap("Shift");
            client.advance(0.09);
        }
        EXPECT_EQ(keys().shiftMode(), c.to) << c.name;
        keys().hide();
    }
}

TEST_F(Keyboard, ShiftHoldTogglesCapsLock) {
    open("x");
    hold("Shift", 0.65);
    EXPECT_EQ(keys().shiftMode(), McKeys::kCapsLock);
    type("ab");
    EXPECT_EQ(field->text(), "xAB");
    hold("Shift", 0.65);
    EXPECT_EQ(keys().shiftMode(), McKeys::kLower);
    // caps lock deleted back to an empty text becomes shift once
    hold("Shift", 0.65);
    for (int i = 0; i < 3; ++i) tap("Back");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(keys().shiftMode(), McKeys::kShiftOnce);
}

TEST_F(Keyboard, PolishLettersAreOneShot) {
    open("x");
    tap("Alt2");
    EXPECT_EQ(keys().labelOf(0), "ą");
    tap("A");
    EXPECT_EQ(field->text(), "xą");
    EXPECT_EQ(keys().labelOf(0), "a");
    // with shift once: a capital, back to lower case
    tap("Shift");
    client.advance(0.6);
    tap("Alt2");
    tap("L");
    EXPECT_EQ(field->text(), "xąŁ");
    EXPECT_EQ(keys().shiftMode(), McKeys::kLower);
    // in caps lock it stays in caps lock
    hold("Shift", 0.65);
    tap("Alt2");
    tap("Z");
    EXPECT_EQ(field->text(), "xąŁŻ");
    EXPECT_EQ(keys().shiftMode(), McKeys::kCapsLock);
    EXPECT_FALSE(keys().isAlt2());
    // Dot and At end the Polish letters too
    hold("Shift", 0.65);
    tap("Alt2");
    tap("Dot");
    tap("Alt2");
    tap("At");
    EXPECT_EQ(field->text(), "xąŁŻ,_");
    EXPECT_FALSE(keys().isAlt2());
}

TEST_F(Keyboard, SymbolPages) {
    open("x");
    tap("Alt2");  // Polish letters on
    tap("Alt1");
    EXPECT_TRUE(keys().isAlt1());
    EXPECT_FALSE(keys().isAlt2());
    EXPECT_FALSE(keys().key("Shift")->visible());
    EXPECT_TRUE(keys().key("Alt3")->visible());
    const char* digits[] = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};
    std::string typed;
    for (auto d : digits) tap(d);
    EXPECT_EQ(field->text(), "x1234567890");
    tap("Alt3");
    tap("N");
    tap("M");
    tap("Dot");
    EXPECT_EQ(field->text(), "x1234567890|\\=");
    tap("Alt1");  // back to the letters, without the Polish letters
    EXPECT_FALSE(keys().isAlt1());
    EXPECT_FALSE(keys().isAlt2());
    EXPECT_EQ(keys().labelOf(0), "a");
    EXPECT_TRUE(keys().key("Shift")->visible());
    EXPECT_FALSE(keys().key("Alt3")->visible());
}

TEST_F(Keyboard, LabelTablesCoverEveryPage) {
    EXPECT_EQ(McKeys::labelFor(25, true, false, 0), "\"");
    EXPECT_EQ(McKeys::labelFor(18, true, true, 0), "`");
    EXPECT_EQ(McKeys::labelFor(McKeys::kAt, true, true, 0), "™");
    EXPECT_EQ(McKeys::labelFor(23, false, true, 3), "Ź");
    EXPECT_EQ(McKeys::labelFor(McKeys::kAlt1, true, false, 0), "Abc");
    EXPECT_EQ(McKeys::labelFor(McKeys::kEnter, false, false, 1), "OK");
}

TEST_F(Keyboard, WidthLimitDropsOnlyTheNewestCharacter) {
    open("", 120);
    for (int i = 0; i < 30; ++i) tap("W");
    EXPECT_LE(field->textWidth() + 20, 120.0);
    const std::string full = field->text();
    EXPECT_FALSE(full.empty());
    tap("I");  // a narrow letter may still fit; a wide one never does
    EXPECT_LE(field->textWidth() + 20, 120.0);
    keys().hide();
    // a text already wider than the limit is kept whole at opening
    open("WWWWWWWWWWWWWWWWWWWW", 120);
    EXPECT_EQ(field->text(), "WWWWWWWWWWWWWWWWWWWW");
}

TEST_F(Keyboard, ClosingTrimsAndIgnoresRepeats) {
    open("  a b  ");
    keys().show(nullptr, 0, 0);  // ignored while open
    EXPECT_EQ(keys().field(), field.get());
    // a Back repeat running at the close removes nothing afterwards
    const rt::Point p = at("Back");
    client.stage.pointerDown(p.x, p.y);
    client.advance(0.35);
    keys().hide();
    const std::string after = field->text();
    client.advance(1);
    client.stage.pointerUp(p.x, p.y);
    EXPECT_EQ(field->text(), after);
    EXPECT_FALSE(keys().visible());
    EXPECT_EQ(keys().parent(), nullptr);
    EXPECT_EQ(keys().cursor()->parent(), nullptr);
    open("   ");
    tap("Enter");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(keys().isOpen());
    keys().hide();  // ignored while closed
}
