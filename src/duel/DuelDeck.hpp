#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The own deck as this device holds it: its card ids in draw order (after the shuffle and the
// exchange) and which of them are in the hand. A card is named by its place in the deck, since a
// deck may hold two copies of one id. The next card to draw is the duel's `nextIndex`.
class DuelDeck {
public:
    const std::vector<std::string>& ids() const { return ids_; }
    size_t size() const { return ids_.size(); }

    // A new deck in draw order, none of it in the hand.
    void set(std::vector<std::string> ids) {
        ids_ = std::move(ids);
        held_.assign(ids_.size(), false);
        drawnUnreported_.reset();
    }
    void clear() { set({}); }

    // The deck in a new order: place k takes the card of place order[k], with its hand mark; a
    // place order names twice or not at all leaves the deck as it was.
    void reorder(const std::vector<size_t>& order) {
        if (order.size() != ids_.size()) return;
        std::vector<bool> seen(ids_.size(), false);
        for (size_t from : order) {
            if (from >= ids_.size() || seen[from]) return;
            seen[from] = true;
        }
        std::vector<std::string> ids;
        std::vector<bool> held;
        std::optional<size_t> drawn;
        for (size_t k = 0; k < order.size(); ++k) {
            ids.push_back(std::move(ids_[order[k]]));
            held.push_back(held_[order[k]]);
            if (drawnUnreported_ == order[k]) drawn = k;
        }
        ids_ = std::move(ids);
        held_ = std::move(held);
        drawnUnreported_ = drawn;
    }

    // Hand membership: a card joins when dealt or drawn and leaves when used up or sent back.
    // Places outside the deck are in no hand and change nothing.
    bool inHand(size_t place) const { return place < held_.size() && held_[place]; }
    void hold(size_t place) {
        if (place < held_.size()) held_[place] = true;
    }
    void release(size_t place) {
        if (place >= held_.size()) return;
        held_[place] = false;
        if (drawnUnreported_ == place) drawnUnreported_.reset();
    }
    std::vector<size_t> hand() const {  // in deck order
        std::vector<size_t> out;
        for (size_t k = 0; k < held_.size(); ++k)
            if (held_[k]) out.push_back(k);
        return out;
    }
    std::vector<std::string> handIds() const {
        std::vector<std::string> out;
        for (size_t k : hand()) out.push_back(ids_[k]);
        return out;
    }
    unsigned handCount() const {
        unsigned n = 0;
        for (bool h : held_) n += h ? 1 : 0;
        return n;
    }

    // The card drawn last, until the hand it stays in is reported to the opponent ("addCard").
    const std::optional<size_t>& drawnUnreported() const { return drawnUnreported_; }
    void drawn(size_t place) {
        hold(place);
        if (place < held_.size()) drawnUnreported_ = place;
    }
    void reported() { drawnUnreported_.reset(); }

private:
    std::vector<std::string> ids_;
    std::vector<bool> held_;
    std::optional<size_t> drawnUnreported_;
};
