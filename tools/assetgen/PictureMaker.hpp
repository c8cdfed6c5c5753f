#pragma once
#include "AssetJob.hpp"
#include "CardCatalog.hpp"
#include "Manifest.hpp"

#include <vector>

// Lists every picture the game loads by path, each as a job that draws it and writes a PNG
// under its ".rys" name: the card portraits and full cards, their text layers, and the
// screen pictures under content/.
class PictureMaker {
public:
    PictureMaker(const Manifest& manifest, const CardCatalog& cards) : m_(manifest), cards_(cards) {}
    std::vector<AssetJob> jobs() const;

private:
    void cardJobs(std::vector<AssetJob>& out) const;
    void contentJobs(std::vector<AssetJob>& out) const;

    const Manifest& m_;
    const CardCatalog& cards_;
};
