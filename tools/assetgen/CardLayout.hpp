#pragma once

// Where the parts of a full card picture lie, in pixels from its top-left corner (330 x 480).
// The card view writes its numbers and description into these places, so they are kept in one
// spot for the card pictures and for the finished card samples alike.
struct CardLayout {
    static constexpr int kWidth = 330, kHeight = 480;
    static constexpr int kTextLayerHeight = 64;
    // Top of the text layer: 240 + 52 for characters, 240 + 28 for other cards.
    static constexpr int textLayerTop(bool character) { return character ? 292 : 268; }
    // Art window.
    static constexpr double kArtX = 16, kArtY = 16, kArtW = 298;
    static constexpr double artBottom(bool character) { return character ? 286 : 262; }
    // Badges: cost at the top left; attack and health (characters) at the art's lower corners.
    static constexpr double kCostX = 46, kCostY = 46, kCostR = 30;
    static constexpr double kAttackX = 48, kHealthX = 282, kStatY = 252, kStatR = 29;
    // Description panel; its vertical centre is 412 (characters) or 400 (other cards).
    static constexpr double kDescX = 20, kDescW = 290;
    static constexpr double descTop(bool character) { return character ? 362 : 340; }
    static constexpr double descBottom(bool character) { return character ? 462 : 460; }
};
