#pragma once
// A client with the battle screen and what its set-up reaches: the store with three decks, the
// catalogue, the duel engine (its sent actions recorded), the deck list, toasts, the dialog and
// the result screen. The opponent's actions are fed in as the replay would hand them over.
#include "../support/BattleServices.hpp"

#include "battle/McBtnFinish.hpp"
#include "battle/McChange.hpp"
#include "battle/McDisable.hpp"
#include "battle/McLangText.hpp"
#include "battle/McPile.hpp"
#include "battle/McPoints.hpp"
#include "battle/McReverse.hpp"
#include "battle/McTime.hpp"
#include "core/McBtn.hpp"
#include "core/McInfo.hpp"
#include "duel/SetupRules.hpp"
#include "home/McDecks.hpp"
#include "home/McSzalik.hpp"
#include "pieces/McCard.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

// Level-0 cards of the shipped catalogue with their costs, for decks the sanitiser keeps whole.
inline std::string plainDeck(unsigned copiesEach = 2, unsigned n = 30) {
    static const char* ids[] = {"a1", "a3", "a6", "a5", "a2", "a4", "b2", "b4", "b5", "b6", "b3", "b1",
                                "c3", "c4", "c5"};
    std::vector<std::string> out;
    for (unsigned c = 0; c < copiesEach && out.size() < n; ++c)
        for (const char* id : ids)
            if (out.size() < n) out.push_back(id);
    return SetupRules::join(out, ',');
}

struct BattleSetup {
    unsigned lng = 2;
    bool myTurn = true;
    unsigned privNr = 0;
    std::string platform = "WIN 10";
    bool manualPictures = true;  // card pictures settled by the test (or never)
    unsigned credits = 0;
    std::vector<std::string> decks = {plainDeck(), plainDeck(), plainDeck()};
    uint64_t seed = 5;
    int screenWidth = 768, screenHeight = 1024;
    rt::SoundBackend* sound = nullptr;  // the recording stand-in unless given
};

class BattleClient {
public:
    // Clients of one duel share a clock.
    explicit BattleClient(BattleSetup s = {}, rt::VirtualClock* sharedClock = nullptr)
        : setup(s), client(makeSetup(s), sharedClock) {
        Main& m = client.startWithCoreServices();
        const Main::Metrics mt = Main::screenMetrics(m.isWin, s.screenWidth, s.screenHeight);
        m.heightMod = mt.heightMod;
        m.yBottom = mt.yBottom;
        m.dif169 = mt.dif169;
        addGameServices(client, s.lng, s.seed);
        m.gameConnect->privNr = s.privNr;
        addTutorialAndToast(m);
        m.info_mc = std::make_shared<McInfo>(m);
        m.decks_mc = std::make_shared<McDecks>(m);
        m.addChild(m.decks_mc);
        addBattleScreen(m);
        m.game_mc->setTurn(s.myTurn);
        for (unsigned i = 0; i < 3 && i < s.decks.size(); ++i) m.so->setCards(i, s.decks[i]);
        m.so->setV4vc(s.credits);
        client.advance(1.1);  // the buttons take their labels
    }

    Main& main() { return *client.main; }
    McGame& game() { return *client.main->game_mc; }
    GameConnect& gc() { return *client.main->gameConnect; }
    McTime& timer() { return *game().time_mc; }

    void advance(double s) { client.advance(s); }
    template <class Cond>
    bool runUntil(Cond c, double maxSeconds) { return client.runUntil(c, maxSeconds); }

    rt::DisplayObject& child(const std::string& name) {
        rt::DisplayObject* d = game().getChildByName(name);
        if (!d) throw std::runtime_error("no child " + name);
        return *d;
    }
    bool shows(const std::string& name) {
        rt::DisplayObject* d = game().getChildByName(name);
        return d && d->visible();
    }
    // Presses a named child of the battle screen where a player would.
    void press(const std::string& name) { client.press(child(name)); }
    void press(rt::DisplayObject& d) { client.press(d); }

    std::vector<std::string> sent() const { return client.main->gameConnect->sentTexts(); }
    std::vector<std::string> sentWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& t : sent())
            if (t.compare(0, prefix.size(), prefix) == 0) out.push_back(t);
        return out;
    }
    std::string toast() { return client.main->toast_mc->label_txt->text(); }

    // The opponent's action as the replay hands it to the screen.
    void enemy(const std::string& text) { gc().replayEnemyAction(text); }
    void enemyAM(unsigned proposal = 66, bool qs = true) { enemy(SetupRules::formatAM(proposal, qs)); }
    void enemyAC() { enemy("ac|a1,a3,a6|2,1,1,2,Wrogowie"); }

    // --- roads through the set-up
    void openDuel() { game().show(); }
    // Proposal accepted, quick start answered yes, the opponent's proposal in, the deck chooser up.
    void toDeckChoice(unsigned enemyProposal = 66) {
        openDuel();
        press("mcAccept");
        press("mcYes");
        enemyAM(enemyProposal, true);
        runUntil([this] { return shows("mcDeck0"); }, 5);
    }
    // Deck 0 chosen: the opening hand dealt with its markers, the exchange prompt up.
    void toExchange() {
        toDeckChoice();
        press("mcDeck0");
    }
    // Through the exchange without marks and into play, the opponent's "ac" in.
    void toPlay() {
        toExchange();
        press("mcAccept");
        enemyAC();
        advance(1.05);  // the wait takes it: play begins (the starting player's turn 1 s later)
    }
    McChange& marker(size_t i) { return *game().changeCard_array.at(i); }
    void mark(size_t i) { client.press(*game().changeCard_array.at(i)->mcBg); }

    std::vector<std::string> handIds() {
        std::vector<std::string> out;
        for (McCard* c : game().handCards()) out.push_back(c->sId);
        return out;
    }

    BattleSetup setup;
    TestClient client;

private:
    static ClientSetup makeSetup(const BattleSetup& s) {
        ClientSetup c = clientSetupFor(s.platform, s.manualPictures, s.lng);
        c.screenWidth = s.screenWidth;
        c.screenHeight = s.screenHeight;
        c.sound = s.sound;
        return c;
    }
};

}  // namespace kvtest
