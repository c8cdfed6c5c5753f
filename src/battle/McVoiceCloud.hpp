#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <optional>
#include <string>

class Main;

// A megaphone message cloud: frame n shows message n in Polish, frame n + 50 in English. Its child
// `mcBg` is the cloud's background, one look per frame; `label_txt` holds the message's words
// (from the game's megaphone texts), wrapped and sized to fit inside the cloud.
class McVoiceCloud : public rt::Clip {
public:
    // The words come from m's megaphone texts; without m the cloud shows none.
    explicit McVoiceCloud(const Main* m = nullptr);
    std::shared_ptr<rt::Clip> mcBg;
    std::shared_ptr<rt::TextField> label_txt;

    static constexpr int kFrames = 87;   // messages 1-37, then the same + 50
    static constexpr int kBgLooks = 3;
    // The inside of the cloud's outline, an ellipse around the origin, where the words must fit.
    static constexpr double kInnerHalfW = 84, kInnerHalfH = 46;
    static constexpr double kMaxTextSize = 30, kMinTextSize = 13;
    // The message numbers that exist: 1 to 18 and 21 to 37.
    static bool isMessage(unsigned nr) { return (nr >= 1 && nr <= 18) || (nr >= 21 && nr <= 37); }
    // The message number of a text that comes from the other device, or nothing when it is not one.
    static std::optional<unsigned> parseMessage(const std::string& text);
    static int frameOf(unsigned nr, unsigned lng) { return static_cast<int>(lng == 1 ? nr : nr + 50); }

    // Shows the words of the current frame again (the texts may have arrived since).
    void refresh();

protected:
    void onFrame(int frame) override;

private:
    void fit(const std::string& words);
    const Main* main_;
};
