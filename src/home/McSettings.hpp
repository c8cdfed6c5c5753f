#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <memory>

class McBtn;
class McGameSettings;
class McLangText;

// The settings panel, as far as the battle uses it: its give-up button and the give-up question.
// The panel places itself on the parent's backdrop and closes the parent with its No.
class McSettings : public rt::Clip, public HasMain {
public:
    McSettings(Main& m, McGameSettings* parent);
    McGameSettings* parent;

    std::shared_ptr<McBtn> mcGiveUp, mcYes, mcNo;
    std::shared_ptr<McLangText> mcQuestion;

    // Shows the panel; its give-up button only while the battle screen is visible.
    void show();
    // The give-up question: the backdrop grows to its height, then the question and its answers show.
    void showQ();
    void hide();
    bool isQuestion() const;

    static constexpr double kQuestionHeight = 280, kGrow = 0.3;

private:
    void giveUp();
};
