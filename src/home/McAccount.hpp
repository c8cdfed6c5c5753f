#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <memory>
#include <string>

class McBtn;
class McMan;

// The account panel of the home menu: the player's badge, the server's name and win, loss and draw
// counts, the device's experience points, the text about the web site and the player code, which
// shows only while the hold button is held and only from experience level 3.
class McAccount : public rt::Clip, public HasMain {
public:
    static constexpr double kHeight = 720, kFresh = 3.0, kRetryAfter = 3.0;
    static constexpr unsigned kCodeLevel = 3;
    static constexpr const char* kRetry = "retryAMF";
    static constexpr const char* kStale = "isRefresh";

    McAccount(Main& m, rt::DisplayObject& black);
    ~McAccount() override;

    std::shared_ptr<rt::TextField> name_txt, exp_txt, win_txt, lose_txt, draw_txt, wait_txt, info_txt;
    std::shared_ptr<McBtn> mcBtnHold, retry_mc;
    std::shared_ptr<rt::Clip> mcLock;
    std::array<std::shared_ptr<rt::Clip>, 6> s;  // code boxes s0 .. s5 with nr_txt
    std::shared_ptr<McMan> man_mc;
    bool isRefresh = false;

    void show();
    void hide();
    void getInfo();
    void retryAMF();
    void setData(const std::string& pName = "", const std::string& pAvatar = "", unsigned pWin = 0,
                 unsigned pLose = 0, unsigned pDraw = 0);
    void showSID();
    void hideSID();
    bool isCodeShown() const { return s[0]->visible(); }

private:
    void dataVisible(bool v);
    unsigned level() const;
    rt::DisplayObject& black_;
};
