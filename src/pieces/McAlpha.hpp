#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Event.hpp"

#include <memory>
#include <string>

class McCard;

// An invisible touch zone over one hand card. Touch devices: touching or sliding onto the card
// raises it, dragging it 22 units up plays it. Windows: hovering raises, a press plays. Releasing
// or leaving lowers the card back to its slot. Frame 1 while the card rests, 2 while raised.
class McAlpha : public rt::Clip, public HasMain {
public:
    explicit McAlpha(Main& m);
    ~McAlpha() override;

    static constexpr double kRaiseTime = 0.3;
    static constexpr double kRaiseLift = 390;
    static constexpr double kRaiseScale = 0.9;
    static constexpr double kRaiseMinX = 158, kRaiseMaxX = 610;
    static constexpr double kPlayRise = 22;

    void setCard(std::shared_ptr<McCard> card);
    void setOff();
    McCard* card() const { return card_.get(); }
    bool isRaised() const { return currentFrame() == 2; }

    // The hit shapes (own space): a resting hand card, and the card raised from a slot at x with
    // the zone turned by `rotation` degrees, with the way up to it.
    static rt::Rect restShape();
    static rt::Rect raisedShape(double slotX, double rotation);

private:
    void raise();
    void lower();
    void play();
    void pressWindows();
    void onMove();
    bool refusesRaise() const;
    void follow();
    void stopFollowing();
    void toast(const char* pl, const char* en);
    double pointerLocalY() const;

    std::shared_ptr<McCard> card_;
    double keptY_ = 0;
    rt::ListenerId moveId_ = 0, upId_ = 0, outId_ = 0;
    rt::DisplayObject* stageNode_ = nullptr;
};
