#pragma once
#include "AssetJob.hpp"
#include "CardCatalog.hpp"
#include "Manifest.hpp"
#include "SpeechRunner.hpp"
#include "VoiceCaster.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Lists every sound the game loads by path, each as a job: the built-in effects and music
// under sfx/builtin/, card voices and card sounds, megaphone messages, tutorial narration,
// the jingles and the push notification sound.
class SoundMaker {
public:
    SoundMaker(const Manifest& manifest, const CardCatalog& cards, std::filesystem::path workDir);
    std::vector<AssetJob> jobs();
    std::vector<std::string> warnings() const;

private:
    void builtinJobs(std::vector<AssetJob>& out);
    void cardJobs(std::vector<AssetJob>& out);
    void megaphoneJobs(std::vector<AssetJob>& out);
    void tutorialJobs(std::vector<AssetJob>& out);
    void warn(const std::string& text);

    const Manifest& m_;
    const CardCatalog& cards_;
    std::filesystem::path workDir_;
    std::shared_ptr<SpeechRunner> speech_;
    VoiceCaster caster_;
    mutable std::mutex warnLock_;
    std::vector<std::string> warnings_;
};
