#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <memory>

// The match setup screen (its content comes with online play): a choice view, three wait views
// and a back button, as far as the back key and the life cycle read them.
class McSS : public rt::Clip, public HasMain {
public:
    explicit McSS(Main& m);
    std::shared_ptr<rt::Clip> mcBack, choice_mc, search_mc, host_mc, league_mc, guest_mc, bonus_mc;

    void show();
    void hide();
    void backPress();
    void cancel();
    void showChoice();
};
