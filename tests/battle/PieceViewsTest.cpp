// The views of a duel's pieces found by their records: only a live view still showing the record.
#include "battle/PieceViews.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct View {
    std::shared_ptr<DuelPiece> shown = std::make_shared<DuelPiece>();
    const std::shared_ptr<DuelPiece>& piece() const { return shown; }
};

}  // namespace

TEST(PieceViews, FindsOnlyALiveViewStillShowingTheRecord) {
    PieceViews<View> views;
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    views.bind(a);
    views.bind(b);
    EXPECT_EQ(views.find(a->piece()), a);
    EXPECT_EQ(views.find(b->piece()), b);
    EXPECT_EQ(views.find(std::make_shared<DuelPiece>()), nullptr);  // never bound
    EXPECT_EQ(views.find(nullptr), nullptr);

    // a second view of the same record replaces the first
    auto a2 = std::make_shared<View>();
    a2->shown = a->piece();
    views.bind(a2);
    EXPECT_EQ(views.find(a->piece()), a2);

    // a view that shows another record now is not found by the old one
    const std::shared_ptr<DuelPiece> old = b->piece();
    b->shown = std::make_shared<DuelPiece>();
    EXPECT_EQ(views.find(old), nullptr);

    // a view gone is not found
    const std::shared_ptr<DuelPiece> gone = a2->piece();
    a2.reset();
    EXPECT_EQ(views.find(gone), nullptr);

    views.clear();
    EXPECT_EQ(views.find(b->piece()), nullptr);
}

TEST(PieceViews, ManyViewsComeAndGoWhileTheLiveOnesStayFound) {
    PieceViews<View> views;
    std::vector<std::shared_ptr<View>> live;
    for (int i = 0; i < 500; ++i) {
        auto v = std::make_shared<View>();
        views.bind(v);
        if (i % 7 == 0) live.push_back(v);  // the rest go at once
    }
    for (const auto& v : live) EXPECT_EQ(views.find(v->piece()), v);
}
