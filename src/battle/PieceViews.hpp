#pragma once
#include "duel/DuelPiece.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <unordered_map>

// The views of a duel's pieces, found by their records: an event names a piece, and its handler
// draws on the piece's view. A view is bound to the record it shows (View::piece()); a view that is
// gone, or a record now shown by another view, finds only what is bound to it now.
template <class View>
class PieceViews {
public:
    void bind(const std::shared_ptr<View>& view) {
        if (!view || !view->piece()) return;
        if (views_.size() >= pruneAt_) {
            std::erase_if(views_, [](const auto& kv) { return kv.second.expired(); });
            pruneAt_ = std::max<std::size_t>(kMinPrune, views_.size() * 2);
        }
        views_[view->piece().get()] = view;
    }
    std::shared_ptr<View> find(const std::shared_ptr<DuelPiece>& piece) const {
        if (!piece) return nullptr;
        const auto it = views_.find(piece.get());
        if (it == views_.end()) return nullptr;
        std::shared_ptr<View> view = it->second.lock();
        // the record of a piece gone may have been made anew at its address
        if (!view || view->piece() != piece) return nullptr;
        return view;
    }
    void clear() { views_.clear(); }

private:
    static constexpr std::size_t kMinPrune = 64;
    std::unordered_map<const DuelPiece*, std::weak_ptr<View>> views_;
    std::size_t pruneAt_ = kMinPrune;
};
