#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

class McBtn;
class McExtImg;
class McTitle;

// The credit points panel of the match setup screen: earns credit points by a rewarded advert (+2
// each), by rating the game (+4 once) and by liking its social page (+4 once), and thanks the player
// in a speech cloud. It also runs the advert check for the whole run: the Watch button's label and
// the tint of the setup screen's credit button follow whether a rewarded advert is ready.
class McBonus : public rt::Clip, public HasMain {
public:
    explicit McBonus(Main& m);
    ~McBonus() override;

    std::shared_ptr<McTitle> mcTitle;
    std::shared_ptr<McBtn> mcWatchAd, mcRate, mcLike;
    std::shared_ptr<rt::TextField> cloudText_txt;
    std::shared_ptr<McExtImg> narrator, cloud;
    unsigned extCounter = 0;  // pictures loaded since the last show

    // The setup screen's credit button (tinted by the advert check) and back button (raised by
    // show); the setup screen sets them after building the panel.
    McBtn* mcBonusBtn = nullptr;
    rt::DisplayObject* mcBack = nullptr;

    void show();
    void hide();
    void addBonusAd();
    void addBonusRate();
    void addBonusLike();
    void showInfo();
    void loadExt();
    void checkAdRewarderAvailable();

    // The thank-you text for a credit total in language `lng` (1 Polish, else English); the
    // default text for 0.
    static std::string infoText(unsigned lng, unsigned total);
    static std::string defaultText(unsigned lng);
    // The subtitle by language and platform.
    static std::string subtitle(unsigned lng, bool isWin);

    static constexpr const char* kAdCheck = "checkAdRewarderAvailable";
    static constexpr const char* kRateBonus = "addBonusRate";
    static constexpr const char* kLikeBonus = "addBonusLike";
    static constexpr const char* kUnloadLate = "unloadLate";
    static constexpr double kFirstCheck = 5, kCheckInBattle = 8, kCheckElsewhere = 3, kBonusAfter = 20;

private:
    void watchPress();
    void ratePress();
    void likePress();
    void centreText();
    void addPoints(unsigned n);
    unsigned lng_ = 1;
};
