/*
 * Builds an on-screen keyboard and edits a borrowed text field through it. The constructor lays
 * out the keys without handlers; the first show() wires them through init(), and each opening
 * resets the page and shift state. A typed or deleted character goes through alignCursor() for
 * size and limit, then the shift rules pick the next labels. A key types its stored label, so a
 * change of page or mode must end in applyShift(). Holds, repeats and the blink are named
 * scheduler timers, which hide() cancels before it lets go of the field.
 */
#include "home/McKeys.hpp"

#include "core/Main.hpp"
#include "mobile/Bzzz.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Stage.hpp"

#include <algorithm>

namespace {

// The position here is the key's index everywhere, so the order must agree with the Special enum
// and with the columns of the label tables: Dot is 26 and Alt3, the last, is 34.
constexpr std::array<const char*, McKeys::kKeys> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "Dot", "At", "Space", "Back", "Shift", "Enter", "Alt1", "Alt2", "Alt3"};

using Table = std::array<const char*, McKeys::kKeys>;

// The six label pages; a character key types its label.
const Table kChars = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
                      "s", "t", "u", "v", "w", "x", "y", "z", ".", "@", " ", "", "", "OK", "123", "Alt", "Alt"};
const Table kCharsShift = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
                           "R", "S", "T", "U", "V", "W", "X", "Y", "Z", ".", "@", " ", "", "", "OK", "123",
                           "Alt", "Alt"};
// Entries follow the alphabetical key order, not the screen: index 16 is Q and holds "1", index 4
// is E and holds "3".
const Table kCharsAlt1 = {"#", "!", ":", "%", "3", "^", "&", "*", "8", "(", ")", "-", "/", "?", "9", "0", "1",
                          "4", "$", "5", "7", ";", "2", "'", "6", "\"", ",", "_", " ", "", "", "OK", "Abc",
                          "Alt", "Alt"};
// Digits keep the indexes they have in kCharsAlt1, so they stay put when Alt flips between the two
// symbol pages.
const Table kCharsAlt1Alt = {"~", "°", "[", "£", "3", "¢", "€", "¥", "8", "{", "}", "+", "\\", "|", "9", "0",
                             "1", "4", "`", "5", "7", "]", "2", ">", "6", "<", "=", "™", " ", "", "", "OK",
                             "Abc", "Alt", "Alt"};
const Table kCharsAlt2 = {"ą", "b", "ć", "d", "ę", "f", "g", "h", "i", "j", "k", "ł", "m", "ń", "ó", "p", "q",
                          "r", "ś", "t", "u", "v", "w", "ź", "y", "ż", ",", "_", " ", "", "", "OK", "123",
                          "Alt", "Alt"};
const Table kCharsAlt2Shift = {"Ą", "B", "Ć", "D", "Ę", "F", "G", "H", "I", "J", "K", "Ł", "M", "Ń", "Ó", "P",
                               "Q", "R", "Ś", "T", "U", "V", "W", "Ź", "Y", "Ż", ",", "_", " ", "", "", "OK",
                               "123", "Alt", "Alt"};

// Relies on the enum order: Space (28) is the last key that types, and 29 to 34 are function keys.
bool isFunctionKey(size_t i) { return i >= McKeys::kBack; }
bool isIconKey(size_t i) { return i == McKeys::kBack || i == McKeys::kShift; }

// The arrangement: four rows, keys listed by index (the symbols' digits sit on Q to P).
constexpr double kKeyW = 66, kGap = 7, kRowH = 90, kKeyH = 78, kTop = 22;

// Removes the last UTF-8 code point.
void popCodePoint(std::string& s) {
    // Without this, size() - 1 would wrap around on an empty string.
    if (s.empty()) return;
    // Steps back over continuation bytes, whose top two bits are 10. "a€" is 61 E2 82 AC: i goes
    // from 3 to 1, where E2 starts the character, and the erase leaves "a".
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) >> 6) == 0x2) --i;
    s.erase(i);
}

}  // namespace

// ---------------------------------------------------------------- cursor

McCursor::McCursor() : rt::Clip(2) {
    setName("mcCursor");
    bar_ = std::make_shared<rt::Shape>();
    bar_->graphics().beginFill(0xFFFFFF, 1);
    bar_->graphics().drawRect(0, 0, 3, kHeight);
    bar_->graphics().endFill();
    addChild(bar_);
    setMouseEnabled(false);
    setMouseChildren(false);
}

// The bar is not tied to a frame, so this hook is what turns blink()'s frame change into a visible
// blink.
void McCursor::onFrame(int frame) { bar_->setVisible(frame == 1); }

// ---------------------------------------------------------------- keyboard

const char* McKeys::keyName(size_t i) { return kNames[i]; }

// Alt1 wins over shift, and Alt2 then picks the second symbol page. For key 0, Alt2 with
// kShiftOnce gives "Ą", while Alt1 with Alt2 gives "~" in any shift mode. Caps lock and shift once
// share the upper-case tables.
std::string McKeys::labelFor(size_t i, bool alt1, bool alt2, unsigned shift) {
    const Table* t = nullptr;
    if (alt1) t = alt2 ? &kCharsAlt1Alt : &kCharsAlt1;
    else if (alt2) t = shift == kLower ? &kCharsAlt2 : &kCharsAlt2Shift;
    else t = shift == kLower ? &kChars : &kCharsShift;
    return (*t)[i];
}

McKeys::McKeys(Main& m) : HasMain(&m) {
    setName("keys_mc");
    setVisible(false);
    panel_ = std::make_shared<rt::Shape>();
    auto& g = panel_->graphics();
    g.beginLinearGradient(0, 0, 0, kHeight, {{0.0, 0x3a2c20, 0.97}, {1.0, 0x1b140e, 0.98}});
    // Overhangs the 768-wide layout by 200 on both sides and by 400 below, so the background also
    // covers the area around the keys.
    g.drawRect(-200, 0, 768 + 400, kHeight + 400);
    g.endFill();
    g.lineStyle(3, 0xd9a441, 0.9);
    g.moveTo(-200, 1);
    g.lineTo(968, 1);
    addChild(panel_);
    panel_->setMouseEnabled(true);  // presses between the keys stay on the keyboard
    cursor_ = std::make_shared<McCursor>();
    cursor_->gotoAndStop(1);

    // rows: Q..P; A..L and At; Shift (Alt3 in its place) Z..M Back; Alt1 Alt2 Space Dot Enter
    const size_t row1[] = {16, 22, 4, 17, 19, 24, 20, 8, 14, 15};
    const size_t row2[] = {0, 18, 3, 5, 6, 7, 9, 10, 11, kAt};
    const size_t row3[] = {25, 23, 2, 21, 1, 13, 12};
    // Centres a row in the 768-wide layout: ten keys take 10 * 66 + 9 * 7 = 723, so the row starts
    // at 22.5.
    auto rowStart = [](double width) { return (768 - width) / 2; };
    double x = rowStart(10 * kKeyW + 9 * kGap);
    for (size_t k : row1) buildKey(k, x, kTop, kKeyW), x += kKeyW + kGap;
    x = rowStart(10 * kKeyW + 9 * kGap);
    for (size_t k : row2) buildKey(k, x, kTop + kRowH, kKeyW), x += kKeyW + kGap;
    const double sideW = 102;
    x = rowStart(7 * kKeyW + 2 * sideW + 8 * kGap);
    buildKey(kShift, x, kTop + 2 * kRowH, sideW);
    // Takes the same place as Shift, which is why x has not moved on; applyShift() shows one of
    // the two at a time.
    buildKey(kAlt3, x, kTop + 2 * kRowH, sideW);
    x += sideW + kGap;
    for (size_t k : row3) buildKey(k, x, kTop + 2 * kRowH, kKeyW), x += kKeyW + kGap;
    buildKey(kBack, x, kTop + 2 * kRowH, sideW);
    x = rowStart(106 + kKeyW + 372 + kKeyW + 106 + 4 * kGap);
    const std::pair<size_t, double> row4[] = {{kAlt1, 106}, {kAlt2, kKeyW}, {kSpace, 372}, {kDot, kKeyW}, {kEnter, 106}};
    for (auto [k, w] : row4) buildKey(k, x, kTop + 3 * kRowH, w), x += w + kGap;
    // Must come after the last buildKey(), because it writes to the text of every key and to
    // Shift's icons.
    applyShift(kLower);
}

// The timer callbacks hold a plain this, so they must be gone before the object is.
McKeys::~McKeys() {
    if (main) main->sched().unscheduleTarget(this);
}

rt::Clip* McKeys::key(const std::string& keyName) const {
    // Accepts both the bare name and the clip's name, "Shift" or "kShift"; an unknown name gives
    // null.
    for (size_t i = 0; i < kKeys; ++i)
        if (keyName == kNames[i] || keyName == std::string("k") + kNames[i]) return keys_[i].clip.get();
    return nullptr;
}

void McKeys::buildKey(size_t i, double x, double y, double w) {
    Key& k = keys_[i];
    k.width = w;
    k.clip = std::make_shared<rt::Clip>();
    k.clip->setName(std::string("k") + kNames[i]);
    // x and y are the key's top left corner, but the clip's origin is its centre, and the parts
    // are drawn around that. Q at (22.5, 22) gets its clip at (55.5, 61).
    k.clip->setPosition(x + w / 2, y + kKeyH / 2);
    k.bg = std::make_shared<rt::Shape>();
    k.bg->setName("mcBg");
    k.bgOver = std::make_shared<rt::Shape>();
    k.bgOver->setName("mcBgOver");
    k.bgOver->setVisible(false);
    k.txt = rt::TextField::make("k_txt", rt::TextFormat{}.withSize(28).withColor(0x2a1f17).withAlign(rt::TextAlign::Center),
                                w, 40);
    k.txt->setPosition(-w / 2, -23);
    k.icons = std::make_shared<rt::Clip>(5);
    k.icons->setName("mcIcons");
    k.hit = std::make_shared<rt::Shape>();
    k.hit->setName("mcHit");
    k.clip->addChild(k.bg);
    k.clip->addChild(k.bgOver);
    k.clip->addChild(k.txt);
    k.clip->addChild(k.icons);
    // Added last, so the transparent hit shape lies over the label and the icons.
    k.clip->addChild(k.hit);
    addChild(k.clip);
    drawKey(i);
}

void McKeys::drawKey(size_t i) {
    Key& k = keys_[i];
    const double w = k.width, h = kKeyH;
    // background: frame 1 a character key, 2 a function key, 3 Enter
    const uint32_t face = i == kEnter ? 0xd9a441 : isFunctionKey(i) ? 0x6b5640 : 0xf3e7d3;
    auto& g = k.bg->graphics();
    g.clear();
    g.beginFill(0x000000, 0.35);
    // With h = 78 the shadow spans -36 to 42 and the face -39 to 36, which leaves a dark edge 6
    // high under the key. The pressed shape spans -36 to 39, so the key seems to sink by 3.
    g.drawRoundRect(-w / 2, -h / 2 + 3, w, h, 12);
    g.endFill();
    g.beginFill(face, 1);
    g.drawRoundRect(-w / 2, -h / 2, w, h - 3, 12);
    g.endFill();
    auto& o = k.bgOver->graphics();  // pressed: 2 narrower
    o.clear();
    o.beginFill(0xfff6c8, 1);
    o.drawRoundRect(-(w - 2) / 2, -h / 2 + 3, w - 2, h - 3, 12);
    o.endFill();
    auto& hg = k.hit->graphics();  // hit area: 8 wider, transparent
    hg.clear();
    hg.beginFill(0x000000, 0.0);
    // Reaches 4 past the key on each side. Neighbours are 7 apart, so their areas overlap by 1 and
    // a row has no dead strip; between rows, 12 apart, 4 remain for the panel.
    hg.drawRect(-(w + 8) / 2, -h / 2 - 4, w + 8, h + 8);
    hg.endFill();
    // icons: frame 1 Back; 3, 4, 5 Shift in lower case, shift once, caps lock
    k.icons->removeChildren();
    if (isIconKey(i)) {
        // Both icon keys get the whole set; the frame chosen in init() and applyShift() decides
        // what is seen.
        for (int f = 1; f <= 5; ++f) {
            auto s = std::make_shared<rt::Shape>();
            auto& ig = s->graphics();
            if (f == 1) {
                ig.beginFill(0xffffff, 1);
                ig.moveTo(-22, 0); ig.lineTo(-8, -14); ig.lineTo(20, -14); ig.lineTo(20, 14); ig.lineTo(-8, 14); ig.lineTo(-22, 0);
                ig.endFill();
                ig.lineStyle(3, 0x6b5640, 1);
                ig.moveTo(-2, -6); ig.lineTo(10, 6); ig.moveTo(10, -6); ig.lineTo(-2, 6);
            } else if (f >= 3) {
                ig.lineStyle(3, 0xffffff, 1);
                if (f >= 4) ig.beginFill(0xffffff, 1);
                ig.moveTo(0, -18); ig.lineTo(18, 2); ig.lineTo(8, 2); ig.lineTo(8, 14); ig.lineTo(-8, 14); ig.lineTo(-8, 2);
                ig.lineTo(-18, 2); ig.lineTo(0, -18);
                if (f >= 4) ig.endFill();
                if (f == 5) {
                    ig.lineStyle(3, 0xffffff, 1);
                    ig.moveTo(-10, 20); ig.lineTo(10, 20);
                }
            }
            k.icons->addToFrame(f, s);
        }
    }
}

void McKeys::init() {
    // show() tests this flag, so the handlers are added once; a second set would type each
    // character twice.
    isInit_ = true;
    rt::Stage* st = main ? &main->stageRef() : nullptr;
    (void)st;
    for (size_t i = 0; i < kKeys; ++i) {
        Key& k = keys_[i];
        k.clip->setMouseChildren(true);
        k.hit->setMouseEnabled(true);
        k.bg->setMouseEnabled(false);
        k.bgOver->setMouseEnabled(false);
        k.bgOver->setVisible(false);
        k.hit->on(rt::EventType::MouseDown, [this, i](rt::Event&) { keyDown(i); });
        // A MouseOut can follow the release, or come from a pointer that never pressed. For Shift,
        // shiftHeld_ lets one release per press through, as another would change the mode again;
        // for other keys a further keyUp() just restores the look.
        k.hit->on(rt::EventType::MouseUp, [this, i](rt::Event&) {
            if (i != kShift || shiftHeld_) keyUp(i);
        });
        k.hit->on(rt::EventType::MouseOut, [this, i](rt::Event&) {
            if (i != kShift || shiftHeld_) keyUp(i);
        });
        k.hit->on(rt::EventType::Click, [this, i](rt::Event&) {
            // Keys up to Space type their label. Shift has no branch because it acts on release,
            // in keyUp().
            if (i <= kSpace) keyClick(i);
            else if (i == kBack) keyBackClick();
            else if (i == kAlt1) keyAlt1Click();
            else if (i == kAlt2 || i == kAlt3) keyAlt2Click();
            else if (i == kEnter) keyEnterClick();
        });
        if (isFunctionKey(i)) k.txt->setColor(0xffffff);
        k.txt->setVisible(!isIconKey(i));
        k.icons->setVisible(isIconKey(i));
        if (i == kBack) k.icons->gotoAndStop(1);
        if (i == kShift) k.icons->gotoAndStop(3);
    }
}

void McKeys::show(rt::TextField* tField, double yBottom, unsigned mWidth) {
    // 1.-2.
    if (isOpen_ || !tField || !tField->parent()) return;
    isOpen_ = true;
    field_ = tField;
    // field_ is a plain pointer to a field owned elsewhere; this weak reference tells whether it
    // still exists and is tested before the field is used.
    fieldLife_ = tField->weak_from_this();
    maxWidth_ = mWidth;
    if (main) main->addChild(shared_from_this());
    setVisible(true);
    setY(yBottom);
    // Slides up by the keyboard's height: from a yBottom of 1024 it comes to rest at 632.
    rt::tweenOf(main->sched(), *this, kSlide).y(yBottom - kHeight).ease(rt::Ease::SineOut).overwriteAll();
    // The cursor shares the field's container, so alignCursor() can place it in the field's own
    // coordinates.
    tField->parent()->addChild(cursor_);
    cursor_->gotoAndStop(1);
    main->sched().unschedule(this, kBlinkOp);
    main->sched().schedule(this, kBlinkOp, kBlink, [this] { blink(); });
    if (!isInit_) init();
    clearWaitShift();
    isAlt1_ = false;
    isAlt2_ = false;
    shiftMode_ = kLower;
    shiftHeld_ = false;
    // 7. (a text already over the limit is kept whole; the limit applies to what is typed)
    alignCursor(false);
    checkShift();
    // checkShift() leaves the labels alone when the field has text and the mode is already kLower,
    // so this call is what clears a page left from the last opening.
    applyShift(shiftMode_);
}

void McKeys::blink() {
    if (!isOpen_) return;
    cursor_->gotoAndStop(cursor_->currentFrame() == 1 ? 2 : 1);
    // Each run schedules the next one; the isOpen_ test above ends the chain.
    main->sched().schedule(this, kBlinkOp, kBlink, [this] { blink(); });
}

void McKeys::hide() {
    // 1.-2.
    if (!isOpen_) return;
    isOpen_ = false;
    // a Back repeat or a Shift hold still running ends here: nothing changes the field after closing
    auto& s = main->sched();
    s.unschedule(this, kStartDelete);
    s.unschedule(this, kSwitchCaps);
    s.unschedule(this, kBlinkOp);
    clearWaitShift();
    shiftHeld_ = false;
    // A key still held at closing may get no release, and would look pressed at the next opening.
    for (size_t i = 0; i < kKeys; ++i) restLook(i);
    if (!fieldLife_.expired() && field_) {
        const std::string& t = field_->text();
        const char* ws = " \t\r\n";
        const auto b = t.find_first_not_of(ws);
        const auto e = t.find_last_not_of(ws);
        // "  Ann B " has b = 2 and e = 6, so five characters from 2 remain: "Ann B". A text of
        // white space alone finds no b and becomes empty.
        field_->setText(b == std::string::npos ? std::string() : t.substr(b, e - b + 1));
        alignCursor(false);
    }
    cursor_->gotoAndStop(1);
    cursor_->removeFromParent();
    field_ = nullptr;
    fieldLife_.reset();
    s.killTweensOf(this);
    setVisible(false);
    // Main's child list may hold the last reference, so this one keeps the object alive until the
    // function returns.
    auto keep = shared_from_this();
    removeFromParent();
}

// ---------------------------------------------------------------- press and release

void McKeys::keyDown(size_t i) {
    if (!isOpen_) return;
    Key& k = keys_[i];
    k.txt->setY(-19);
    k.icons->setY(1);
    k.bg->setVisible(false);
    k.bgOver->setVisible(true);
    auto& s = main->sched();
    if (i == kBack) {
        main->playSound("key2");
        if (main->bzzz) main->bzzz->vib(0.01);
        // Drops a pending timer first, so that a new press starts the full delay again.
        s.unschedule(this, kStartDelete);
        s.schedule(this, kStartDelete, kBackDelay, [this] { startDelete(); });
    } else if (i == kShift) {
        main->playSound("key1");
        if (main->bzzz) main->bzzz->vib(0.01);
        s.unschedule(this, kSwitchCaps);
        s.schedule(this, kSwitchCaps, kShiftHold, [this] { switchCaps(); });
        shiftHeld_ = true;
    } else {
        main->playSound("key1");
        if (main->bzzz) main->bzzz->vib(0.01);
    }
    if (isFunctionKey(i) && i != kShift) {
        k.txt->setColor(0x000000);
        k.icons->setColorAdjust(rt::ColorAdjust{0, 1, 0});  // black while pressed
    }
}

// Undoes what keyDown() changed, so the two must be edited together. On a key that is not pressed
// it has no visible effect, which hide() and the MouseOut handler rely on.
void McKeys::restLook(size_t i) {
    Key& k = keys_[i];
    k.txt->setY(-23);
    k.icons->setY(0);
    k.bg->setVisible(true);
    k.bgOver->setVisible(false);
    if (isFunctionKey(i) && i != kShift) {
        k.txt->setColor(0xffffff);
        k.icons->clearColorAdjust();
    }
}

void McKeys::keyUp(size_t i) {
    restLook(i);
    if (i == kBack) {
        main->sched().unschedule(this, kStartDelete);
    } else if (i == kShift) {
        main->sched().unschedule(this, kSwitchCaps);
        shiftHeld_ = false;
        // A release that comes after hide() must not change the mode or start the double-tap
        // timer.
        if (isOpen_) shiftRelease();
    }
}

// ---------------------------------------------------------------- typing

void McKeys::keyClick(size_t i) {
    if (!isOpen_ || fieldLife_.expired()) return;
    // 1.-2.
    field_->setText(field_->text() + keys_[i].label);
    // Returning here also keeps a pending shift once or Alt2, since no character used it up.
    if (alignCursor(true)) return;  // over the limit: the character is dropped and nothing else changes
    // On the letter pages Alt2 lasts for one character and takes shift once with it, but caps lock
    // stays: with caps lock, Alt2 and A type "Ą", and the key then reads "A" again. On the symbol
    // pages Alt2 stays until it is pressed again.
    if (!isAlt1_ && isAlt2_) {
        isAlt2_ = false;
        applyShift(shiftMode_ == kShiftOnce ? kLower : shiftMode_);
    } else if (shiftMode_ == kShiftOnce) {
        applyShift(kLower);
    } else if (shiftMode_ == kLower) {
        checkShift();
    }
}

void McKeys::checkShift() {
    if (fieldLife_.expired() || !field_) return;
    const std::string& t = field_->text();
    const size_t n = t.size();
    // An empty text or one ending in ". ", such as "Hi. ", asks for a capital, and this replaces
    // caps lock too. Otherwise a leftover shift once is dropped and caps lock is kept.
    if (n == 0 || (n >= 2 && t[n - 1] == ' ' && t[n - 2] == '.')) applyShift(kShiftOnce);
    else if (shiftMode_ == kShiftOnce) applyShift(kLower);
}

void McKeys::deleteLast() {
    if (fieldLife_.expired() || !field_) return;
    std::string t = field_->text();
    if (t.empty()) return;
    popCodePoint(t);
    field_->setText(t);
    alignCursor(false);
    checkShift();
}

void McKeys::keyBackClick() {
    if (!isOpen_) return;
    deleteLast();
}

void McKeys::startDelete() {
    if (!isOpen_) return;
    deleteLast();
    // Uses the same timer name as the first delay, so the one unschedule in keyUp() stops the
    // repeat. The click after a release deletes as well: a hold of about 0.55 s removes three
    // characters, at 0.3, 0.4 and 0.5, and the click a fourth.
    main->sched().schedule(this, kStartDelete, kBackRepeat, [this] { startDelete(); });
}

// ---------------------------------------------------------------- shift

void McKeys::openWaitShift() {
    waitShift_ = true;
    main->sched().unschedule(this, kClearWaitShift);
    main->sched().schedule(this, kClearWaitShift, kDoubleTap, [this] { clearWaitShift(); });
}

void McKeys::clearWaitShift() {
    if (main) main->sched().unschedule(this, kClearWaitShift);
    waitShift_ = false;
}

void McKeys::shiftRelease() {
    // From lower case the first tap gives shift once and opens the 0.5 s window; a second tap
    // inside it gives caps lock, a later one returns to lower case. A tap in caps lock gives lower
    // case and opens the window too.
    if (waitShift_) {
        clearWaitShift();
        applyShift(kCapsLock);
    } else if (shiftMode_ == kLower) {
        applyShift(kShiftOnce);
        openWaitShift();
    } else {
        applyShift(kLower);
        openWaitShift();
    }
}

void McKeys::switchCaps() {
    restLook(kShift);
    // Cleared so that the handlers ignore the release that ends this hold; shiftRelease() would
    // otherwise change the mode just set.
    shiftHeld_ = false;
    if (!isOpen_) return;
    applyShift(shiftMode_ == kCapsLock ? kLower : kCapsLock);
}

// ---------------------------------------------------------------- pages

void McKeys::keyAlt1Click() {
    if (!isOpen_) return;
    isAlt1_ = !isAlt1_;
    // Each switch between letters and symbols starts on the first page of its kind; the shift mode
    // is carried over.
    isAlt2_ = false;
    applyShift(shiftMode_);
}

void McKeys::keyAlt2Click() {
    if (!isOpen_) return;
    isAlt2_ = !isAlt2_;
    applyShift(shiftMode_);
}

void McKeys::keyEnterClick() { hide(); }

void McKeys::applyShift(unsigned mode) {
    shiftMode_ = mode;
    Key& shift = keys_[kShift];
    shift.icons->gotoAndStop(mode == kLower ? 3 : mode == kShiftOnce ? 4 : 5);
    shift.clip->setVisible(!isAlt1_);
    keys_[kAlt3].clip->setVisible(isAlt1_);
    for (size_t i = 0; i < kKeys; ++i) {
        keys_[i].label = isIconKey(i) ? std::string() : labelFor(i, isAlt1_, isAlt2_, shiftMode_);
        keys_[i].txt->setText(keys_[i].label);
    }
}

// ---------------------------------------------------------------- field layout

bool McKeys::alignCursor(bool mayTrim) {
    if (fieldLife_.expired() || !field_) return false;
    double width = field_->textWidth() + 20;
    bool trimmed = false;
    // The limit includes the 20 of padding: with a limit of 300, a text 285 wide counts as 305 and
    // loses its last character. One removal is enough, because a click adds a single code point.
    if (mayTrim && maxWidth_ > 0 && width > maxWidth_) {
        std::string t = field_->text();
        popCodePoint(t);
        field_->setText(t);
        width = field_->textWidth() + 20;
        trimmed = true;
    }
    field_->setBoxSize(width, field_->boxHeight());
    // The container's origin is the middle of the field: a width of 120 puts the field at -58 and
    // the cursor at 64.
    field_->setX(-width / 2 + 2);
    cursor_->setX(field_->x() + width + 2);
    cursor_->setY(field_->y() + std::round((field_->boxHeight() - McCursor::kHeight) / 2) - 4);
    cursor_->setVisible(!field_->text().empty());
    return trimmed;
}
