/*
 * Turns a line of text into a wave by running espeak-ng on a temporary text file and reading back
 * the WAV it writes. Each call uses its own pair of files and removes them before returning.
 */
#include "SpeechRunner.hpp"

#include "ProcessRunner.hpp"
#include "WavReader.hpp"

#include <fstream>
#include <vector>

// Looks for the program once; speak relies on that answer for the life of the runner.
SpeechRunner::SpeechRunner(std::filesystem::path workDir) : workDir_(std::move(workDir)) {
    available_ = ProcessRunner::available("espeak-ng");
    std::filesystem::create_directories(workDir_);
}

std::optional<Wave> SpeechRunner::speak(const std::string& text, const VoiceSpec& voice, std::string* error) {
    if (!available_) {
        if (error) *error = "espeak-ng is not installed";
        return std::nullopt;
    }
    // The atomic counter keeps names apart between threads, but only within one runner, so runners
    // should not share a work directory.
    const std::string stem = "speech-" + std::to_string(counter_.fetch_add(1));
    const std::filesystem::path txt = workDir_ / (stem + ".txt");
    const std::filesystem::path wav = workDir_ / (stem + ".wav");
    {
        // The inner scope closes the stream, so the text is flushed to disk before espeak-ng opens
        // it.
        std::ofstream f(txt, std::ios::binary | std::ios::trunc);
        f << text << "\n";
    }
    // Language en with variant f2 gives en+f2; an empty variant leaves just en.
    std::string name = voice.language + (voice.variant.empty() ? "" : "+" + voice.variant);
    std::vector<std::string> argv{"espeak-ng", "-v", name,
                                  "-p", std::to_string(voice.pitch),
                                  "-s", std::to_string(voice.speed),
                                  "-a", std::to_string(voice.amplitude),
                                  "-b", "1",  // the text file is UTF-8
                                  "-w", wav.string(), "-f", txt.string()};
    int rc = ProcessRunner::run(argv);
    std::optional<Wave> w;
    if (rc == 0) w = WavReader::read(wav, error);
    else if (error) *error = "espeak-ng failed (" + std::to_string(rc) + ") for: " + text;
    // With an error code, a failed removal, such as a WAV that was never created, doesn't throw.
    std::error_code ec;
    std::filesystem::remove(txt, ec);
    std::filesystem::remove(wav, ec);
    return w;
}
