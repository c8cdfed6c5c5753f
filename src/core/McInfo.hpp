#pragma once
#include "core/HasMain.hpp"
#include "core/McBtn.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The one modal dialog: a band across the middle of the screen with a text and one or two
// buttons, shown for a dialog key ("quit", the battle-end notices, "emptyMini") or a server notice.
class McInfo : public rt::Clip, public HasMain {
public:
    explicit McInfo(Main& m);
    ~McInfo() override;

    std::shared_ptr<rt::TextField> info_txt;
    std::shared_ptr<rt::Shape> mcBlack;  // the band
    std::shared_ptr<rt::Shape> mcBg;     // the backdrop
    std::shared_ptr<McBtn> mcBtn1, mcBtn2;
    std::shared_ptr<McBtn> mcBack;
    std::shared_ptr<rt::Shape> mcFlag;

    std::string info;  // the key now shown; a server notice's status; empty when hidden

    // What the buttons do for whoever shows the dialog; the quitting and the links are the app's own.
    struct Handlers {
        std::function<void()> gameOverLose = {}, gameOverWin = {}, gameOverError = {};  // none: nothing
        std::function<void()> emptyMiniBack = {};  // none: the dialog closes
        std::function<void()> closeNotice = {};    // none: the dialog closes
        std::function<void()> back = {};  // the back arrow (shown for "emptyMini"); none: nothing
    };
    void show(const std::vector<std::string>& info_array, Handlers handlers);
    void show(const std::vector<std::string>& info_array);  // without handlers
    void hide();

    bool isOpen() const { return visible() && open_; }  // grown, buttons pressable
    double bandHeight() const { return bandH_; }
    double targetBandHeight() const { return targetH_; }

    // What a button does.
    enum class Action { None, Quit, QuitMessage, GameOverLose, GameOverWin, GameOverError, EmptyMiniBack,
                        OpenUrl, CloseNotice };
    struct Button {
        bool shown = false;
        std::string color;  // colour preset for changeColor
        std::string label;
        int look = 1;
        Action action = Action::None;
        std::string url;
    };
    struct Content {
        std::string text;
        std::array<Button, 2> btn;
        double backdrop = 0;
        bool flag = false;
        bool back = false;
        std::string analytics;  // reported as `other` when shown
    };
    // The content of a dialog key in language lng, or of a server notice ("#"-split fields).
    static bool contentForKey(const std::string& key, unsigned lng, Content& out);
    static Content contentForNotice(const std::vector<std::string>& fields);
    static bool isWebAddress(const std::string& s);

    struct Layout { int band, textTop, buttonY, flagY; };
    static Layout layoutFor(double textHeight, double buttonHeight);
    static double buttonX(int index, int shownCount, int look);

    static constexpr const char* kQuitAfterUpdate = "quitAfterUpdate";

private:
    rt::Scheduler& sched_;  // outlives the widget, which may outlive its client on the stage
    void press(int index);
    void setBand(double h);
    void reveal();

    rt::TweenHandle growth_;
    Content content_;
    Handlers handlers_;
    bool open_ = false;
    double bandH_ = 0, targetH_ = 0;
};
