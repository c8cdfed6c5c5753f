#pragma once
#include "core/HasMain.hpp"
#include "home/McSettings.hpp"
#include "runtime/Clip.hpp"

#include <memory>
#include <string>
#include <vector>

class McBtn;
class McExtImg;
class McTitle;


// The home screen. Until the home screens are built it is a finished-looking placeholder: the menu
// background, the title and the main menu with its buttons (not yet wired), and a short intro on a
// full start that ends the start-up chain.
class McHome : public rt::Clip, public HasMain {
public:
    explicit McHome(Main& m);
    ~McHome() override;

    std::shared_ptr<McExtImg> imgBg;
    std::shared_ptr<McTitle> mcTitle;
    std::shared_ptr<rt::Clip> alpha_mc;  // the full-screen tap layer, visible once the intro has ended
    std::shared_ptr<rt::Clip> black_mc;  // the main menu panel, hidden while the menu is closed
    std::shared_ptr<McSettings> settings_mc;
    std::shared_ptr<rt::Clip> about_mc, account_mc;
    std::shared_ptr<McBtn> mcBtnStart, mcBtnDecks, btnTutorial_mc, mcBtnAccount, mcBtnSettings, mcBtnAbout;

    // A full start plays the intro and then calls nextInit of Main; onlyShow shows the screen at once.
    void show(bool playMusic = true, bool secondFlag = false, bool onlyShow = false);
    void hide();
    // Closes the panels and brings the menu buttons back.
    void backPress();
    // A pending server notice shows first; else the main menu closes or opens.
    void showHideMenu();
    // The action of a server-notice button without an action.
    void closeInfoShowMenu();
    // Passes a pending server notice to the dialog; answers whether one was shown.
    bool checkInfo();

    bool isIntroPlaying() const { return introPlaying_; }
    bool isMenuOpen() const { return black_mc->visible(); }

    static constexpr double kIntroFade = 1.2;      // seconds of the intro's fade-in
    static constexpr double kPictureWait = 2.0;    // longest wait for the background picture
    static constexpr const char* kPictureGuard = "pictureGuard";

private:
    void playIntro();
    void finishIntro();
    void setMenuOpen(bool open);
    void layout();

    bool introPlaying_ = false;
    bool introStarted_ = false;
    std::shared_ptr<rt::DisplayObject> base_;
};
