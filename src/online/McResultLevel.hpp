#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <array>
#include <cstdint>
#include <memory>

// The level bar of the result screen: the fill (`mcMask`, horizontal scale 0 empty to 1 full), the
// level number (`level_txt`) and its label picture (`mcImg`, frame 1 Polish, 2 English). It fills
// from the experience before the duel by the duel's experience; on reaching a higher level it plays
// one level-up (the number shrinks, shows the final level, grows and settles) and fills again.
class McResultLevel : public rt::Clip, public HasMain {
public:
    using Level = std::array<uint64_t, 3>;  // level, experience into it, its size
    explicit McResultLevel(Main& m);
    ~McResultLevel() override;

    std::shared_ptr<rt::Shape> mcMask;
    std::shared_ptr<rt::TextField> level_txt;
    std::shared_ptr<rt::Clip> mcNr;  // holds level_txt centred, so the number scales about its centre
    std::shared_ptr<rt::Clip> mcImg;

    // Shows the bar at `before` (the level triple before the duel) and fills it by `expToAdd`.
    void start(unsigned lng, const Level& before, uint64_t expToAdd);
    // Stops every tween and call of the bar (the result screen leaves).
    void stop();
    unsigned levelUps() const { return levelUps_; }

    static constexpr double kWidth = 440, kHeight = 34;
    static constexpr const char* kLevelUp = "levelUp";
    // Seconds a fill takes for a change of `delta` of the bar (0.2 s none, 3 s the whole bar).
    static double fillTime(double delta);

private:
    void fillTo(double target);
    void fillEnded();
    void levelUp(const Level& after);
    void setNumber(uint64_t level);
    unsigned levelUps_ = 0;
    uint64_t shownLevel_ = 1;  // the level the number shows, or shows once it has shrunk
};
