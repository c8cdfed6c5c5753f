#pragma once
#include "Wave.hpp"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

// How a line is spoken: the espeak-ng voice ("pl", "en") with a variant ("m3", "f2"),
// pitch 0-99, speed in words per minute.
struct VoiceSpec {
    std::string language = "en";
    std::string variant;
    int pitch = 50;
    int speed = 160;
    int amplitude = 140;
};

// Speaks text with espeak-ng into a wave. The text goes to espeak through a file, never
// on its command line, and espeak runs from an argument vector without a shell. Safe to
// use from several threads at once.
class SpeechRunner {
public:
    explicit SpeechRunner(std::filesystem::path workDir);

    std::optional<Wave> speak(const std::string& text, const VoiceSpec& voice, std::string* error = nullptr);

private:
    std::filesystem::path workDir_;
    bool available_ = false;
    std::atomic<unsigned> counter_{0};
};
