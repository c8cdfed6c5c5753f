#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rt {
class Scheduler;
}

// The background of a button: one frame per look, drawn by code.
class McBtnBg : public rt::Clip {
public:
    McBtnBg();
    static constexpr int kLooks = 17;
    // Size of a look's artwork, centred on the origin.
    static rt::Rect lookRect(int look);

protected:
    void onFrame(int frame) override;

private:
    void redraw();
    std::shared_ptr<rt::Shape> art_;
    int drawn_ = 0;
};

// The labelled button. One second after it is built it takes the default label and look of its
// instance name (in the player's language) and attaches its press sound.
class McBtn : public rt::Clip, public HasMain {
public:
    // `editorLabel` and `look` are what the button shows until its defaults apply.
    McBtn(rt::Scheduler& sched, const std::string& instanceName, const std::string& editorLabel = {},
          int look = 1);
    ~McBtn() override;

    std::shared_ptr<rt::TextField> label_txt;
    std::shared_ptr<McBtnBg> mcBg;

    void setLabels(bool addEvent = true);
    void setLabel(const std::string& s, int length = 1);
    void changeColor(const std::string& sColor = "reset");
    // Runs `fn` on every press (pointer down) of the button.
    rt::ListenerId onPress(std::function<void()> fn);
    int look() const { return mcBg->currentFrame(); }

    // Default label of an instance name; `found` false for a name outside the table.
    struct Defaults {
        bool found = false;
        std::string pl, en;
        int look = 0;           // 0 keeps the look the button has
        bool hidden = false;    // icon and arrow looks hide their label
        bool keepText = false;  // the language dialog's buttons keep their text
    };
    static Defaults defaultsFor(const std::string& instanceName);

    // Tint of a colour preset: nullopt removes the filter ("reset", "green", "g").
    struct Tint { double brightness, contrast, saturation, hue; };
    static std::optional<Tint> presetFor(const std::string& name);
    static rt::ColorAdjust adjustOf(const Tint& t);

    static constexpr const char* kSetLabels = "setLabels";

private:
    Main* findMain() const;
    void sizeLabel();
    void pressSound();

    rt::Scheduler& sched_;
    bool soundAttached_ = false;
};
