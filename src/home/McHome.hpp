#pragma once
#include "core/HasMain.hpp"
#include "home/McAbout.hpp"
#include "home/McAccount.hpp"
#include "home/McChangeLng.hpp"
#include "home/McSettings.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

class McAnim;
class McBtn;

// The home screen: the intro scene as its picture, a tap layer that opens the main menu (a panel
// of eight buttons in five rows), and four sub-panels that open inside the panel in place of the
// buttons (account, settings, about, language). New game, Account and Options wait for the
// server's answers; pending server notices show at the next tap or gated press.
class McHome : public rt::Clip, public HasMain {
public:
    static constexpr double dstBlackHeight = 690;
    static constexpr double kGrow = 0.3, kResize = 0.2, kCornerSlide = 0.5, kBannerDelay = 0.5;
    static constexpr double kFirstCheck = 2.0, kCheckEvery = 1.0, kBlack = 1.0;
    // The longest wait for the intro's pictures, and the intro from its pictures to its end.
    static constexpr double kPictureWait = 8.0;
    static constexpr double kIntroFade = 4.2;
    static constexpr const char* kCheckStatus = "checkStatus";
    static constexpr const char* kAnimTapInfo = "animTapInfo";
    static constexpr const char* kShowStep3 = "showStep3";
    static constexpr const char* kShowBanner = "showBanner";
    static constexpr const char* kUnloadImg = "unloadImg";

    explicit McHome(Main& m);
    ~McHome() override;

    std::shared_ptr<McAnim> anim_mc;
    std::shared_ptr<rt::Clip> alpha_mc;  // the tap layer
    std::shared_ptr<rt::Clip> black_mc;  // the menu panel, origin at its centre
    std::shared_ptr<McBtn> btnTutorial_mc, mcBtnStart, mcBtnDecks, mcBtnAchievements, mcBtnScoreboard, mcBtnAccount,
        mcBtnSettings, mcBtnAbout;
    std::shared_ptr<rt::Clip> tapInfo_mc;
    std::shared_ptr<rt::TextField> tapInfo_txt;
    std::shared_ptr<rt::Clip> lng_mc;
    std::shared_ptr<McBtn> mcBack;
    std::shared_ptr<McAccount> account_mc;
    std::shared_ptr<McSettings> settings_mc;
    std::shared_ptr<McAbout> about_mc;
    std::shared_ptr<McChangeLng> changeLng_mc;

    void show(bool playMusic = true, bool incrementRateBox = false, bool onlyShow = false);
    void showStep2();
    void showStep3();
    void showStep4();
    void hide();
    // The tap layer's press (byTap), the back key, a notice button; skipNotice for the language
    // dialog's No or Cancel.
    void showHideMenu(bool byTap = false, bool skipNotice = false);
    void closeInfoShowMenu();
    // Closes the open account, settings or about panel.
    void backPress();
    // Shows a pending server notice (the bootstrap's first); answers whether one was shown.
    bool checkInfo(bool byBtn = false);
    void checkStatus();
    // Both server answers are in; else the toast and false.
    bool checkNet();
    void visibleMenu(bool isVisible);
    void animTapInfo();

    bool isIntroPlaying() const { return introPlaying_; }
    bool isMenuOpen() const { return black_mc->visible(); }
    bool isGateOpen() const { return gateOpen_; }
    // Row centres of the menu for a panel at panelY (rows 1 to 5).
    std::array<int, 5> rowsY(int panelY) const;

private:
    enum class Sub { Account, Settings, About, Language };
    void openMenu();
    void menuGrown();
    void openSub(Sub s);
    void closeMenu();
    void tweenBlack(double height, double seconds, std::function<void()> done = {});
    void signIn();
    std::string tapText() const;
    std::shared_ptr<McBtn> button(const char* name, int look, double x);

    bool introPlaying_ = false;
    bool gateOpen_ = false;
};
