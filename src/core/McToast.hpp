#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Scheduler.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <string>

// The app's one transient message: slides in from the top edge, stays 2 s, slides out. The same
// text again within 3 s of its last accepted show is ignored.
class McToast : public rt::Clip, public HasMain {
public:
    explicit McToast(Main& m);
    ~McToast() override;

    std::shared_ptr<rt::TextField> label_txt;
    std::string lastInfo;

    void show(const std::string& text);
    double toastHeight() const { return height_; }

    static constexpr const char* kClearLast = "clearLastInfo";
    static constexpr const char* kSlideOut = "slideOut";

private:
    rt::Scheduler& sched_;  // outlives the widget, which may outlive its client on the stage
    void layout();
    std::shared_ptr<rt::Shape> bg_;
    double height_ = 90;
};
