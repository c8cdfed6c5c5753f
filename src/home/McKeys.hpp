#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <memory>
#include <string>

// The blinking text cursor of the on-screen keyboard (frame 1 shown, frame 2 blank).
class McCursor : public rt::Clip {
public:
    McCursor();
    static constexpr double kHeight = 26;

protected:
    void onFrame(int frame) override;

private:
    std::shared_ptr<rt::Shape> bar_;
};

// The on-screen keyboard. It edits one text field in place: each key appends to the field's text,
// the field is re-sized and centred in its container as it grows, and a blinking cursor follows its
// right edge. Feedback (sound, vibration, pressed look) comes at the press, typing at the click.
// It adds itself on top of Main when it shows and leaves the stage when it hides.
class McKeys : public rt::Clip, public HasMain {
public:
    static constexpr size_t kKeys = 35;
    // Key names in the order of the label tables: A to Z, then these.
    enum Special : size_t { kDot = 26, kAt, kSpace, kBack, kShift, kEnter, kAlt1, kAlt2, kAlt3 };
    enum ShiftMode : unsigned { kLower = 0, kShiftOnce = 1, kCapsLock = 3 };
    static constexpr double kHeight = 392;
    static constexpr double kBackDelay = 0.3, kBackRepeat = 0.1, kShiftHold = 0.6, kDoubleTap = 0.5;
    static constexpr double kSlide = 0.3, kBlink = 0.5;
    static constexpr const char* kStartDelete = "startDelete";
    static constexpr const char* kSwitchCaps = "switchCaps";
    static constexpr const char* kClearWaitShift = "clearWaitShift";
    static constexpr const char* kBlinkOp = "blink";

    explicit McKeys(Main& m);
    ~McKeys() override;

    // Opens on a field that sits inside a container clip; slides in from stage y `yBottom`.
    // mWidth: the widest the field may grow (0: no limit). Ignored while open.
    void show(rt::TextField* tField, double yBottom, unsigned mWidth = 0);
    // Closes and trims white space from both ends of the field's text. Ignored while closed.
    void hide();

    bool isOpen() const { return isOpen_; }
    unsigned shiftMode() const { return shiftMode_; }
    bool isAlt1() const { return isAlt1_; }
    bool isAlt2() const { return isAlt2_; }
    bool waitShift() const { return waitShift_; }
    rt::TextField* field() const { return field_; }
    McCursor* cursor() const { return cursor_.get(); }
    // The key clip "k" + name ("kA", "kShift", ...) and its current label.
    rt::Clip* key(size_t i) const { return keys_[i].clip.get(); }
    rt::Clip* key(const std::string& keyName) const;
    const std::string& labelOf(size_t i) const { return keys_[i].label; }
    static const char* keyName(size_t i);

    // The label of key i on the page selected by the state (what the key types).
    static std::string labelFor(size_t i, bool alt1, bool alt2, unsigned shift);

private:
    struct Key {
        std::shared_ptr<rt::Clip> clip;
        std::shared_ptr<rt::Shape> hit, bg, bgOver;
        std::shared_ptr<rt::Clip> icons;
        std::shared_ptr<rt::TextField> txt;
        std::string label;
        double width = 66;
    };
    void init();
    void buildKey(size_t i, double x, double y, double w);
    void drawKey(size_t i);
    void keyDown(size_t i);
    void keyUp(size_t i);
    void restLook(size_t i);
    void keyClick(size_t i);
    void keyBackClick();
    void keyAlt1Click();
    void keyAlt2Click();
    void keyEnterClick();
    void shiftRelease();
    void switchCaps();
    void clearWaitShift();
    void openWaitShift();
    void startDelete();
    void deleteLast();
    void checkShift();
    void applyShift(unsigned mode);
    // Re-sizes and centres the field and places the cursor; with mayTrim, a text over the limit
    // loses its last character. Answers whether it did.
    bool alignCursor(bool mayTrim);
    void blink();

    std::array<Key, kKeys> keys_;
    std::shared_ptr<rt::Shape> panel_;
    std::shared_ptr<McCursor> cursor_;
    rt::TextField* field_ = nullptr;
    std::weak_ptr<rt::DisplayObject> fieldLife_;
    unsigned maxWidth_ = 0;
    bool isOpen_ = false, isInit_ = false;
    unsigned shiftMode_ = kLower;
    bool isAlt1_ = false, isAlt2_ = false, waitShift_ = false;
    bool shiftHeld_ = false;
};
