#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>
#include <vector>

class McBtn;

// The tips panel of the match setup screen: one short hint at a time on a band, with a Next button
// that fades to the following hint. Each show with a language shuffles the tips and starts at a
// random one; Next goes round the list, past the last to the second entry.
class McTips : public rt::Clip, public HasMain {
public:
    explicit McTips(Main& m);
    ~McTips() override;

    std::shared_ptr<rt::TextField> label1_txt, label2_txt;
    std::shared_ptr<McBtn> mcBtnNextTip;
    std::shared_ptr<rt::Shape> mcBlack;  // the band; its vertical centre is its origin

    std::vector<std::string> tips_array;
    unsigned currentTip = 0;

    // lng 1 Polish, 2 English; 0 leaves only the band, 120 high (behind the versus animation).
    void show(unsigned lng = 0);
    // The tips of a language (1 Polish, any other English), in their fixed order.
    static std::vector<std::string> tipsOf(unsigned lng);
    double bandHeight() const { return mcBlack->height(); }

    static constexpr double kNextX = 648, kNextFromX = 870, kTipGap = 46;

private:
    void nextTip();
    void setTip(const std::string& text);
    double bandHeightFor() const;
};
