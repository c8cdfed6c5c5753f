#pragma once
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <optional>
#include <string>

// A megaphone message cloud: frame n shows message n in Polish, frame n + 50 in English. Its child
// `mcBg` is the cloud's background, one look per frame.
class McVoiceCloud : public rt::Clip {
public:
    McVoiceCloud();
    std::shared_ptr<rt::Clip> mcBg;
    std::shared_ptr<rt::TextField> label_txt;

    static constexpr int kFrames = 87;   // messages 1-37, then the same + 50
    static constexpr int kBgLooks = 3;
    // The message numbers that exist: 1 to 18 and 21 to 37.
    static bool isMessage(unsigned nr) { return (nr >= 1 && nr <= 18) || (nr >= 21 && nr <= 37); }
    // The message number of a text that comes from the other device, or nothing when it is not one.
    static std::optional<unsigned> parseMessage(const std::string& text);
    static int frameOf(unsigned nr, unsigned lng) { return static_cast<int>(lng == 1 ? nr : nr + 50); }

protected:
    void onFrame(int frame) override;
};
