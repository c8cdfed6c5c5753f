#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <optional>
#include <string>

class McBtn;

// A one-time coach mark: a bubble with a text, an optional arrow and OK. Once acknowledged its key
// is stored ("tipsOk") and no coach mark of that key shows again. A screen builds a new one each
// time; the coach mark decides by itself whether to show.
class McTip : public rt::Clip, public HasMain {
public:
    static constexpr double kGrow = 0.6, kRaiseEvery = 0.3, kStartScale = 0.1;
    static constexpr const char* kRaise = "raiseTip";
    static constexpr const char* kAppear = "appearTip";

    // Builds the coach mark for `key` at (x, y) in `parent`, growing in after `delay` seconds
    // unless the key is already acknowledged.
    static std::shared_ptr<McTip> create(Main& m, rt::DisplayObject& parent, const std::string& key, unsigned x,
                                         unsigned y, double delay);
    McTip(Main& m, rt::DisplayObject& parent, const std::string& key);
    ~McTip() override;

    std::string activeTip;
    std::shared_ptr<rt::TextField> label_txt;
    std::shared_ptr<rt::Shape> mcArrow;
    std::shared_ptr<McBtn> mcBtnOk;

    // Removes the coach mark; with saveClose its key is stored.
    void hide(bool saveClose = false);
    bool isShown() const { return parent() != nullptr && visible(); }

    static std::string textFor(const std::string& key, unsigned lng);
    // The point in the screen's space that a key's arrow points at; none: the key has no arrow.
    static std::optional<rt::Point> arrowTargetFor(const std::string& key);
    static constexpr double kArrowLength = 38;  // from the bubble's edge to the arrow's tip

private:
    void start(unsigned x, unsigned y, double delay);
    // Turns the arrow toward a point of the mark's own space; the bubble stays where it is.
    void pointArrowAt(rt::Point target);
    void raise();
    rt::DisplayObject* parent_;
    std::weak_ptr<rt::DisplayObject> parentLife_;
};
