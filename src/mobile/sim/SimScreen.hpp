#pragma once
#include "runtime/Clip.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Shape;
class Stage;
class TextField;
}  // namespace rt

namespace sim {

// A device service's own full-screen page drawn on top of the stage: a dimmed backdrop, a panel
// with a title, a few lines and a hint. Any tap on it calls `onTap` (the service decides whether
// that closes it). It covers the visible area of the stage it is shown on.
class SimScreen : public rt::Clip {
public:
    SimScreen();
    ~SimScreen() override;

    void setTitle(const std::string& title);
    void setLines(std::vector<std::string> lines);
    void setHint(const std::string& hint);
    void showOn(rt::Stage& stage);  // adds itself on top of everything and lays out
    void close();                   // takes itself off the stage
    bool isOpen() const;
    const std::string& title() const { return title_; }
    const std::vector<std::string>& lines() const { return lines_; }

    std::function<void()> onTap;

private:
    void layout();
    rt::Stage* stage_ = nullptr;
    std::string title_, hint_;
    std::vector<std::string> lines_;
    std::shared_ptr<rt::Shape> bg_;
    std::shared_ptr<rt::TextField> title_txt, lines_txt, hint_txt;
};

}  // namespace sim
