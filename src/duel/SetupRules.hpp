#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The pure rules of a duel's set-up: the starting morale both devices agree on, the exchange cost,
// the opening-hand exchange, and the "am" and "ac" actions that carry the set-up to the other
// device.
class SetupRules {
public:
    static constexpr unsigned kCostPerCard = 2;
    static constexpr size_t kFixedPositions = 4;  // the shuffle after the exchange keeps these

    static bool isProposal(unsigned n) { return n == 33 || n == 66 || n == 99; }
    // Half the sum of both proposals with the fraction cut, except 165, which gives 83.
    static unsigned startingMorale(unsigned own, unsigned enemy);
    static unsigned exchangeCost(unsigned marked) { return kCostPerCard * marked; }

    // --- the exchange of the opening hand
    struct Card {
        std::string id;
        unsigned points = 0;
        unsigned level = 0;  // card level 1-5 characters, 6 weapons, 7 special cards
    };
    struct Exchange {
        // The new deck as positions of the old one (the opening hand first, in slot order).
        std::vector<size_t> order;
        std::vector<bool> replaced;  // per opening slot: a new card took its place
        unsigned replacedCount = 0;
    };
    // deck: the whole deck in draw order, the opening hand at its front (marked.size() cards).
    // good: the good exchange (candidates by cost), else the free one. The search from the deck's
    // end for each marked slot is bounded by the cards behind the opening hand; a slot without an
    // acceptable card keeps its card. `shuffle` puts the positions behind the fixed ones in random
    // order (every order possible).
    static Exchange exchange(const std::vector<Card>& deck, const std::vector<bool>& marked, bool good,
                             const std::function<void(std::vector<size_t>&)>& shuffle);
    // The good exchange's candidate ids, in deck order by cost, characters before the rest.
    static std::vector<std::string> candidates(const std::vector<Card>& deck, const std::vector<std::string>& kept,
                                               const std::vector<std::string>& givenBack, unsigned pointsMax = 16);

    // --- "am": the morale proposal and the quick-start answer
    static std::string formatAM(unsigned proposal, bool quickStart);
    struct AM {
        unsigned proposal = 0;
        bool quickStart = false;
    };
    // The proposal is the two characters after "am,", the answer the character after the next ",";
    // anything but 33, 66 or 99 is refused.
    static std::optional<AM> parseAM(const std::string& text);

    // --- "ac": the opening hand and the scarf look
    // "#" and "=" are left out of the deck name (the transport keeps actions as "#nr=text"); a "|"
    // in it is joined again by the receiver.
    static std::string formatAC(const std::vector<std::string>& hand, const unsigned (&colours)[4],
                                const std::string& deckName);
    struct AC {
        std::vector<std::string> hand;  // at most 7 ids, no empty ones
        std::vector<std::string> look;  // four colours, then the name's pieces split at ","
    };
    static std::optional<AC> parseAC(const std::string& text);
    static constexpr size_t kMaxHand = 7;
    // The opponent's hand list as it may be kept: empty ids dropped, at most seven.
    static std::vector<std::string> cleanHand(const std::vector<std::string>& ids);

    static std::vector<std::string> split(const std::string& s, char sep);
    static std::string join(const std::vector<std::string>& v, char sep);
};
