#pragma once
#include "core/HasMain.hpp"
#include "online/McBonus.hpp"
#include "online/McGameGuest.hpp"
#include "online/McGameHost.hpp"
#include "online/McGameLeague.hpp"
#include "runtime/Clip.hpp"

#include <memory>
#include <string>

class McBtn;
class McTitle;
class McExtImg;
class McMans;
class McTips;

// The match setup screen: the game choice (quick game, private game as host or guest), the quick
// search with its carousel and wait note, the private host and guest views, the league wait view,
// the credit points panel, and the versus animation that leads into the battle. The duel engine
// drives it through show(status), status, showVs, hide and cancel.
class McSS : public rt::Clip, public HasMain {
public:
    explicit McSS(Main& m);
    ~McSS() override;

    // --- named children
    std::shared_ptr<McBtn> mcBack, mcBonusBtn;
    std::shared_ptr<rt::Clip> mcChoose;
    std::shared_ptr<McTitle> mcTitleQuick, mcTitleLeague, mcTitlePriv;
    std::shared_ptr<McBtn> mcBtnQuickGame, mcBtnCreate, mcBtnJoin;
    std::shared_ptr<McBtn> mcBtnLeague33, mcBtnLeague66, mcBtnLeague99;
    std::shared_ptr<rt::Clip> mcLock33, mcLock66, mcLock99;
    std::shared_ptr<rt::Clip> mcSearch;        // the quick search: mcTitle and mcBtnCancel
    std::shared_ptr<McTitle> searchTitle;      // mcSearch.mcTitle
    std::shared_ptr<McBtn> searchCancel;       // mcSearch.mcBtnCancel
    std::shared_ptr<rt::Clip> mcCwaniak;       // opponent found, with its foreground mcFg
    std::shared_ptr<rt::Clip> mcFg;
    std::shared_ptr<McMans> mcMans;
    std::shared_ptr<McTips> mcTips;
    // the versus animation's pictures: the attack picture, the left and the right player
    std::shared_ptr<McExtImg> imgAttack, imgLeft, imgRight;

    // --- the views (the request layer and the back key read their visibility)
    std::shared_ptr<rt::Clip> search_mc;  // the same clip as mcSearch
    std::shared_ptr<McGameLeague> league_mc;
    std::shared_ptr<McGameHost> host_mc;
    std::shared_ptr<McGameGuest> guest_mc;
    std::shared_ptr<McBonus> bonus_mc;

    bool backToHome = false;
    unsigned gameId = 0;  // a copy of the duel engine's, written with every set

    // The matchmaking status; every set updates the search views.
    const std::string& status() const { return status_; }
    void setStatus(const std::string& s);

    // "choose", "search", "searchHost", "searchLeague33/66/99", "guest" or "bonus".
    void show(const std::string& info);
    void cancel();
    void backPress();
    void showVs();
    void hide();
    // Ends the running search on the server and here, leaving the views as they are.
    void stopSearch();

    // A search, league or host view, or the keypad's join attempt, is visible (matchmaking replies
    // are taken only then).
    bool isSearchShown() const;
    // The versus animation runs (its attack picture is shown).
    bool isVsShown() const;

    // --- layout rows: y at dif169 0 (9:16) and at 0.19 (3:4), rounded
    static double layoutY(double dif169, double y169, double y34);

    // --- scheduler keys and times
    static constexpr const char* kWaitInfo = "waitInfo";
    static constexpr const char* kCounterReset = "searchCounterReset";
    static constexpr double kWaitInfoAfter = 10.0;
    static constexpr double kCounterWindow = 3.0;
    static constexpr unsigned kSearchShowsBeforeQuit = 5;

private:
    void buildChoice();
    void buildSearch();
    void buildVsPictures();
    void setLeagueEntry();
    void pressLeague(unsigned league, McBtn& btn, rt::Clip& lock);
    void showWaitInfo();
    void showCwaniak();
    void loadVsPictures();
    // Sends cancelSearch unless the same cancel is still on its way (nothing searched since).
    void sendCancelSearch();
    bool isSearchState(const std::string& info) const;

    std::string status_;
    bool vsShown_ = false;
    unsigned searchCounter = 0;
    unsigned cancelSentAt_ = 0;    // polls sent when the last cancelSearch went out
    bool cancelSent_ = false;
    double tipsY_ = 650;
};
