#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>

class McBtn;
class McOnOff;

// The settings panel: five On/Off options (music, sound effects, character voices, vibration,
// megaphone), the notification type, and in a battle the give-up question. Two instances exist,
// on the home screen and in the battle's settings; both read and write the store only, so a change
// in one shows in the other. The panel sits in a parent that holds its dark panel `mcBlack`
// (which places it, and whose height the give-up question animates) and a way to close it.
class McSettings : public rt::Clip, public HasMain {
public:
    static constexpr unsigned kOptions = 5, kRows = 7;
    static constexpr double kNotifySendDelay = 5.0, kQuestionHeight = 280, kQuestionGrow = 0.3;
    static constexpr const char* kSendNotify = "sendNotifySetting";

    McSettings(Main& m, rt::DisplayObject& black, std::function<void()> hideParent);
    ~McSettings() override;

    std::array<std::shared_ptr<rt::TextField>, kRows> label_txt;  // label1_txt .. label7_txt
    std::array<std::shared_ptr<McOnOff>, kOptions> mcOn, mcOff;
    std::shared_ptr<rt::Clip> mcNotify, mcNotifyLeague;
    std::shared_ptr<rt::Clip> mcNotifyChange, mcNotifyLeagueChange;
    std::array<std::shared_ptr<rt::Clip>, 3> only;  // only1 .. only3, a frame per language
    std::shared_ptr<rt::TextField> info_txt, q_txt;
    std::shared_ptr<McBtn> mcGiveUp, mcYes, mcNo;

    void show();
    void hide();
    // Turns the panel into the give-up question (in a battle).
    void showQ();
    // Stores option 1 to 5 and gives its sample.
    void setOption(unsigned nrOption, bool isOn);
    // A press on a notification row: the next type (9 wraps to 1), sent 5 s after the last press.
    void nextNotifyType(bool league = false);
    void setNotifyType();

    // The hour window of a notification type 3 to 9 ("" for the others).
    static std::string hoursOf(unsigned type);
    bool isQuestion() const { return q_txt->visible(); }

private:
    void buildTexts();
    void setRowsVisible(bool v);
    void showValue(rt::Clip& value, unsigned type);
    McOnOff* half(const std::string& name) const;
    void giveUpYes();
    void giveUpNo();

    rt::DisplayObject& black_;
    std::function<void()> hideParent_;
};
