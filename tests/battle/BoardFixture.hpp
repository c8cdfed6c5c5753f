#pragma once
// A battle screen shown with both morales at 66 and pieces placed on it by hand, on a phone variant
// (achievements are recorded there). The device is the acting one in its own turn, the replaying
// one in the opponent's. Draws from the game's random source are counted, or scripted.
#include "BattleFixture.hpp"

#include "battle/McGameSettings.hpp"
#include "battle/McVoices.hpp"
#include "core/Jux.hpp"
#include "mobile/Bzzz.hpp"
#include "mobile/MobileGameServices.hpp"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class BoardClient {
public:
    explicit BoardClient(bool myTurn = true, unsigned lng = 2)
        : b(BattleSetup{.lng = lng, .myTurn = myTurn, .platform = "AND 14"}) {
        showBattleScreen(main());
        main().bzzz = std::make_shared<Bzzz>(main());
        main().jux->setRandomSource([this] {
            ++draws;
            if (script.empty()) {  // spread values: a shuffle rejects a constant one for ever
                spread_ = spread_ * 1664525u + 1013904223u;
                return (spread_ >> 8) / 16777216.0;
            }
            const double v = script.front();
            script.pop_front();
            return v;
        });
    }

    Main& main() { return b.main(); }
    McGame& game() { return b.game(); }
    McField& field(unsigned i) { return *game().fields_array.at(i); }
    McMini* at(unsigned i) { return field(i).mini_mc.get(); }

    std::shared_ptr<McMini> put(const std::string& id, unsigned i, bool enemy = false, unsigned aCount = 0) {
        return putPiece(main(), id, i, enemy, aCount);
    }
    // A trap (z7) or a dung piece (z8) lying on a field.
    std::shared_ptr<McMini> slot(const std::string& id, unsigned i, bool enemy = false) {
        auto p = std::make_shared<McMini>(main(), id, enemy ? McMini::kModeEnemy : McMini::kModeOwn);
        McField& f = field(i);
        p->setPosition(f.x(), f.y());
        f.place(id == "z7" ? McField::Slot::Trap : McField::Slot::Dung, p);
        game().addChild(p);
        return p;
    }

    // The voice picker and the settings overlay, built and stacked as the start-up does.
    void addOverlays() { addBattleOverlays(main()); }
    // How often a sound file was asked for.
    size_t soundLoads(const std::string& path) const {
        const auto& e = b.client.sound.events();
        return static_cast<size_t>(
            std::count_if(e.begin(), e.end(), [&](const auto& q) { return q.what == "load" && q.path == path; }));
    }
    void press(rt::DisplayObject& d) { b.client.press(d); }

    std::vector<std::string> sent() const { return b.sent(); }
    std::vector<std::string> sentWith(const std::string& prefix) const { return b.sentWith(prefix); }
    size_t unlocks(const std::string& key) {
        return unlockCalls(main(), key);
    }
    void advance(double s) { b.advance(s); }

    BattleClient b;
    unsigned draws = 0;          // numbers drawn from the game's random source
    std::deque<double> script;   // the next draws, then a fixed spread sequence

private:
    uint32_t spread_ = 7;
};

// What a field holds, as seen from one device; the side flipped for the other device's view.
struct FieldSeen {
    std::string piece, weapon, sex, trap, dung;
    unsigned attack = 0, health = 0, smoke = 0, actionCount = 0, dungAge = 0;
    bool enemy = false, virus = false, instigator = false, trapEnemy = false, dungEnemy = false;
    bool operator==(const FieldSeen&) const = default;

    static FieldSeen of(McField& f, bool flipSide) {
        FieldSeen s;
        if (McMini* p = f.mini_mc.get()) {
            s.piece = p->sId;
            s.weapon = p->sIdWeapon;
            s.sex = p->sex;
            s.attack = p->attack();
            s.health = p->health();
            s.smoke = p->smokeCounter;
            s.actionCount = p->actionCount;
            s.enemy = p->isEnemy != flipSide;
            s.virus = p->isVirus;
            s.instigator = p->isProvocateur;
        }
        if (McMini* t = f.trap_mc.get()) {
            s.trap = t->sId;
            s.trapEnemy = t->isEnemy != flipSide;
        }
        if (McMini* d = f.shit_mc.get()) {
            s.dung = d->sId;
            s.dungAge = d->countShit;
            s.dungEnemy = d->isEnemy != flipSide;
        }
        return s;
    }
    std::string text() const {
        std::string t = piece.empty() ? "-" : piece + (enemy ? "(enemy)" : "") + " " + std::to_string(attack) + "/" +
                                                  std::to_string(health) + " " + sex + " state " +
                                                  std::to_string(actionCount);
        if (!weapon.empty()) t += " " + weapon;
        if (virus) t += " virus";
        if (instigator) t += " instigator";
        if (smoke) t += " smoke " + std::to_string(smoke);
        if (!trap.empty()) t += std::string(" trap") + (trapEnemy ? "(enemy)" : "");
        if (!dung.empty()) t += " dung " + std::to_string(dungAge) + (dungEnemy ? "(enemy)" : "");
        return t;
    }
};

// Where two devices' boards fail to mirror each other, field by field, with both morales.
inline std::vector<std::string> mirrorDifferences(BoardClient& a, BoardClient& b) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < 16; ++i) {
        const FieldSeen x = FieldSeen::of(a.field(i), false), y = FieldSeen::of(b.field(15 - i), true);
        if (!(x == y)) out.push_back("field " + std::to_string(i) + ": " + x.text() + " against " + y.text());
    }
    if (a.game().morale_mc->morale != b.game().moraleEnemy_mc->morale ||
        a.game().moraleEnemy_mc->morale != b.game().morale_mc->morale)
        out.push_back("morales " + std::to_string(a.game().morale_mc->morale) + "/" +
                      std::to_string(a.game().moraleEnemy_mc->morale) + " against " +
                      std::to_string(b.game().moraleEnemy_mc->morale) + "/" + std::to_string(b.game().morale_mc->morale));
    return out;
}

}  // namespace kvtest
