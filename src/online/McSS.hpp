#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"

#include <memory>
#include <string>

// The match setup screen (its content comes with online play): a choice view, three wait views
// and a back button, as far as the back key and the life cycle read them.
class McSS : public rt::Clip, public HasMain {
public:
    explicit McSS(Main& m);
    std::shared_ptr<rt::Clip> mcBack, choice_mc, search_mc, host_mc, league_mc, guest_mc, bonus_mc;

    void show();
    // placeholder until the match setup screen lands: the search view of a status
    void show(const std::string& status);
    void hide();
    void backPress();
    void cancel();
    void showChoice();

    // Written by the duel engine with every set of its status and game id.
    std::string status;
    unsigned gameId = 0;
    // placeholders until the match setup screen lands: what the duel engine asks of the views
    bool isSearchShown() const;            // a search, league, host or join view is visible
    void showVs();                         // the versus animation: the search views give way
    void hostShowStep2(unsigned code);     // the host view shows its private game code
    void guestShowErrorInfo();             // the join keypad shows that no game has that code
    void leagueUpdateInfo(const std::string& data);
    unsigned shownCode = 0;
    bool notFoundShown = false;
    std::string leagueData;
};
