/*
 * Works out how a duel opens: the starting morale, the swap of opening-hand cards, and the "am"
 * and "ac" texts that carry a proposal or a hand with its look. The exchange handles deck
 * positions and leaves the deck itself alone, so its result is an order still to be applied. In
 * its good form it draws only ids that candidates has listed. Both parsers return nothing on a
 * wrong prefix.
 */
#include "duel/SetupRules.hpp"

#include <algorithm>
#include <sstream>

namespace {

bool contains(const std::vector<std::string>& v, const std::string& id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

}  // namespace

unsigned SetupRules::startingMorale(unsigned own, unsigned enemy) {
    const unsigned sum = own + enemy;
    // 165 is the one odd sum rounded up, to 83; others round down, so 133 gives 66.
    if (sum == 165) return 83;
    return sum / 2;
}

std::vector<std::string> SetupRules::candidates(const std::vector<Card>& deck, const std::vector<std::string>& kept,
                                                const std::vector<std::string>& givenBack, unsigned pointsMax) {
    std::vector<std::string> out;
    auto pass = [&](bool characters) {
        // The count is checked only between costs, so a cost once begun is listed whole: with two
        // cards given back, one match at cost 1 and three at cost 2 give four candidates.
        for (unsigned c = 0; c <= pointsMax && out.size() < givenBack.size(); ++c)
            for (const Card& card : deck) {
                const bool isCharacter = card.level >= 1 && card.level <= 5;
                const bool isOther = card.level == 6 || card.level == 7;
                if (card.points != c || (characters ? !isCharacter : !isOther)) continue;
                if (contains(kept, card.id) || contains(givenBack, card.id)) continue;
                out.push_back(card.id);
            }
    };
    pass(true);
    // Levels 6 and 7 fill in only when levels 1 to 5 gave too few.
    if (out.size() < givenBack.size()) pass(false);
    return out;
}

SetupRules::Exchange SetupRules::exchange(const std::vector<Card>& deck, const std::vector<bool>& marked, bool good,
                                          const std::function<void(std::vector<size_t>&)>& shuffle) {
    const size_t handSize = std::min(marked.size(), deck.size());
    Exchange ex;
    ex.replaced.assign(handSize, false);

    std::vector<std::string> kept, givenBack;
    for (size_t i = 0; i < handSize; ++i) (marked[i] ? givenBack : kept).push_back(deck[i].id);
    const std::vector<std::string> cand = good ? candidates(deck, kept, givenBack) : std::vector<std::string>{};

    std::vector<size_t> hand(handSize);
    for (size_t i = 0; i < handSize; ++i) hand[i] = i;
    std::vector<size_t> rest;  // the cards behind the opening hand, in deck order
    for (size_t i = handSize; i < deck.size(); ++i) rest.push_back(i);

    std::vector<size_t> skipped, returned;
    for (size_t slot = 0; slot < handSize; ++slot) {
        if (!marked[slot]) continue;
        // Take from the end of the deck until a card fits; at most every card behind the hand once.
        std::optional<size_t> found;
        while (!rest.empty()) {
            const size_t pos = rest.back();
            rest.pop_back();
            const std::string& id = deck[pos].id;
            const bool ok = good ? contains(cand, id) : !contains(kept, id) && !contains(givenBack, id);
            if (ok) {
                found = pos;
                break;
            }
            // A card refused once need not be tried for a later slot: cand is fixed and kept only
            // grows.
            skipped.push_back(pos);
        }
        if (!found) continue;  // nothing fits: the slot keeps its card
        returned.push_back(hand[slot]);
        hand[slot] = *found;
        // Without the good form, this stops a later slot from drawing the same id again.
        kept.push_back(deck[*found].id);
        ex.replaced[slot] = true;
        ++ex.replacedCount;
    }

    // The order holds each deck position once. With six cards, a hand of three and slot 1 marked,
    // if 5 does not fit and 4 does, it becomes 0, 4, 2, then 3 (untouched), 5 (skipped), 1
    // (returned).
    ex.order = hand;
    ex.order.insert(ex.order.end(), rest.begin(), rest.end());
    ex.order.insert(ex.order.end(), skipped.begin(), skipped.end());
    ex.order.insert(ex.order.end(), returned.begin(), returned.end());

    if (ex.order.size() > kFixedPositions && shuffle) {
        // The shuffle must only reorder what it gets, because the tail is copied back over the
        // same positions.
        std::vector<size_t> tail(ex.order.begin() + kFixedPositions, ex.order.end());
        shuffle(tail);
        std::copy(tail.begin(), tail.end(), ex.order.begin() + kFixedPositions);
    }
    return ex;
}

std::string SetupRules::formatAM(unsigned proposal, bool quickStart) {
    return "am," + std::to_string(proposal) + "," + (quickStart ? "y" : "n");
}

// Reads by fixed position: in "am,66,y" the digits are characters 3 and 4 and the flag is
// character 6. A text that ends after the digits counts as no quick start.
std::optional<SetupRules::AM> SetupRules::parseAM(const std::string& text) {
    if (text.size() < 5 || text.compare(0, 3, "am,") != 0) return std::nullopt;
    const char a = text[3], b = text[4];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    AM am;
    am.proposal = static_cast<unsigned>((a - '0') * 10 + (b - '0'));
    if (!isProposal(am.proposal)) return std::nullopt;
    am.quickStart = text.size() > 6 && text[6] == 'y';
    return am;
}

std::vector<std::string> SetupRules::split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last part is added even when empty, so an empty text gives one empty part.
    out.push_back(cur);
    return out;
}

std::string SetupRules::join(const std::vector<std::string>& v, char sep) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += sep;
        out += v[i];
    }
    return out;
}

std::string SetupRules::formatAC(const std::vector<std::string>& hand, const unsigned (&colours)[4],
                                 const std::string& deckName) {
    std::string name;
    // '#' and '=' are dropped from the name, while ',' and '|' may stay in it.
    for (char c : deckName)
        if (c != '#' && c != '=') name += c;
    std::string out = "ac|" + join(hand, ',') + "|";
    for (unsigned c : colours) out += std::to_string(c < 1 ? 1 : c) + ",";
    return out + name;
}

std::vector<std::string> SetupRules::cleanHand(const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    for (const auto& id : ids) {
        // Empty ids are skipped before the limit is tested, so they use up no place; they arise
        // when an empty hand is split.
        if (id.empty()) continue;
        if (out.size() == kMaxHand) break;
        out.push_back(id);
    }
    return out;
}

std::optional<SetupRules::AC> SetupRules::parseAC(const std::string& text) {
    if (text.compare(0, 3, "ac|") != 0) return std::nullopt;
    std::vector<std::string> parts = split(text, '|');
    AC ac;
    ac.hand = cleanHand(split(parts.size() > 1 ? parts[1] : std::string(), ','));
    if (parts.size() > 2) {
        std::vector<std::string> rest(parts.begin() + 2, parts.end());
        // Joining the remaining parts again restores any '|' inside the deck name. The split by
        // ',' then puts the four colours first and the name after them, in several parts if it
        // holds commas.
        ac.look = split(join(rest, '|'), ',');
    }
    return ac;
}
