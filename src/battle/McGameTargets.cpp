// The battle screen's side of the legal-target rules: the duel model says which fields a dragged
// own piece or hand-card token may go to; this lights them, moves the arrow, shows the hit chance
// and the trash can, and records the field under the pointer for the drop.
#include "battle/McGame.hpp"

#include "battle/McBtnFinish.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/McToast.hpp"
#include "core/Sounds.hpp"
#include "duel/DuelRules.hpp"
#include "mobile/Bzzz.hpp"
#include "pieces/McArrow.hpp"
#include "pieces/McField.hpp"
#include "pieces/McMini.hpp"
#include "runtime/NodeTween.hpp"
#include "runtime/Stage.hpp"

// Turns the duel model's verdict on a dragged piece or card token into what the player sees and
// what the drop will use. showFields asks DuelRules for one target per field, resets the piece's
// action field, then updates the arrow and, for a card, the trash can. A refusal ends it there;
// otherwise each field gets its frame, and the legal one under the test point is stored in the
// piece with its action type. A fight target also brings in attackVoice and the hit chance.
void McGame::showFields(const std::string& mode, McMini& piece, bool isThrow) {
    if (isGameOver || fields_array.size() != 16) return;
    using Target = DuelRules::Target;
    const bool fromHand = piece.cardToUnload_mc != nullptr;
    const DuelRules::Targets t = DuelRules::targetsFor(duel_, *piece.piece(), mode, isThrow, fromHand);
    if (t.refusal == DuelRules::Refusal::BadCop) toast("Jest ZŁY GLINA na polu bitwy!", "BAD COP is on the battle field!");

    // Common outputs.
    piece.setActionField();
    // Gray is the starting colour for this pass; the field loop below overrides it only when the
    // test point is over a target that sets its own colour.
    if (mode != "put" && mode != "give") arrow_mc->setColor("gray");
    hidePercent();
    if (piece.cardToUnload_mc) {
        rt::Scheduler& s = main->sched();
        if (Jux::isOverTrash(*finish_mc, piece.x(), piece.y())) {
            // setTrash vibrates when the can opens; each further move over it vibrates again
            if (finish_mc->getTrash() == 2 && main->bzzz) main->bzzz->vib(0.3);
            finish_mc->setTrash(2);
            rt::tweenOf(s, piece, 0.2).scale(0.5).ease(rt::Ease::Linear);
            toast("Karta zostanie usunięta!", "The card will be deleted!");
        } else {
            finish_mc->setTrash(1);
            rt::tweenOf(s, piece, 0.2).scale(1.1).ease(rt::Ease::Linear);
        }
    }
    // Returning only here means a refused card can still be trashed and keeps no action field from
    // an earlier call, while the fields' frames stay untouched.
    if (t.refusal != DuelRules::Refusal::None) return;

    // The drunk driver takes the whole row under its token.
    if (t.byCard && t.at[0] == Target::PutDriver) {
        const double tx = piece.x(), ty = piece.y();
        int row = -1;
        for (const auto& f : fields_array)
            if (Jux::isOverField(*f, tx, ty)) {
                // Four fields make a row, so indexes 4 to 7 all give row 1.
                row = static_cast<int>(f->index / 4);
                break;
            }
        // With no field under the token, row stays -1 and all fields show the plain "fight" frame.
        for (const auto& f : fields_array)
            f->setFrame(row >= 0 && static_cast<int>(f->index / 4) == row ? "fightActive" : "fight");
        if (row >= 0) {
            const unsigned at = DuelRules::Targets::dropField(static_cast<unsigned>(row) * 4, Target::PutDriver);
            piece.setActionField(fields_array[at].get(), DuelRules::actionType(Target::PutDriver));
        }
        return;
    }
    // A card's token is the test point, the pointer a board piece's.
    const rt::Point at = t.byCard ? rt::Point{piece.x(), piece.y()} : globalToLocal(main->stageRef().pointer());
    const bool red = mode == "putAllRed";
    for (const auto& f : fields_array) {
        const Target k = t.at[f->index];
        const bool under = Jux::isOverField(*f, at.x, at.y);
        const McMini* p = f->mini_mc.get();
        switch (k) {
        case Target::Put:
            f->setFrame(red ? (under ? "fightActive" : "fight") : (under ? "putActive" : "put"));
            break;
        case Target::Give:
            f->setFrame(under ? "giveActive" : "give");
            break;
        case Target::Move:
            f->setFrame(under ? "putActive" : "put");
            if (under) arrow_mc->setColor("");
            break;
        case Target::Cure:
        case Target::CureD:
            f->setFrame(under ? "giveActive" : "give");
            if (under) arrow_mc->setColor("green");
            break;
        case Target::Fight:
            f->setFrame(under ? "fightActive" : "fight");
            break;
        // The same target serves both sides: an opponent's piece gets fight frames and a red
        // arrow, any other field give frames and a green one.
        case Target::GiveM: {
            const bool opponent = p && p->isEnemy;
            f->setFrame(opponent ? (under ? "fightActive" : "fight") : (under ? "giveActive" : "give"));
            if (under) arrow_mc->setColor(opponent ? "red" : "green");
            break;
        }
        case Target::PutDriver:
        case Target::None:
            f->setFrame("hide");
            break;
        }
        if (!under || k == Target::None) continue;
        piece.setActionField(f.get(), DuelRules::actionType(k));
        // Fight needs a piece on the field, because p is dereferenced without a null check.
        if (k == Target::Fight) {
            arrow_mc->setColor("red");
            attackVoice(piece, *p);
            showPercent(piece, *p);
        }
    }
}

void McGame::attackVoice(const McMini& attacker, const McMini& target) {
    if (!main->sounds) return;
    // For d8, a target of sex "f" is enough by itself; against others, actionCount 5 with
    // isHitWoman false selects "a", while 4 selects "f".
    const bool d8Ability =
        attacker.sId == "d8" && (target.sex == "f" || (attacker.actionCount >= 5 && !attacker.isHitWoman));
    main->sounds->audioSound(d8Ability ? "a" : "f", attacker.sId);
}

// Each call advances looks_, so an added or dropped call shifts every later draw from it.
double McGame::looksRandom() { return std::uniform_real_distribution<double>(0.0, 1.0)(looks_); }
