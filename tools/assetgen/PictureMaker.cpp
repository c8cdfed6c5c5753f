/*
 * Turns the card catalogue and the scene list into jobs, each pairing an output path with a
 * deferred drawing. Nothing is drawn while the list is built: a job creates its painter, draws and
 * saves the PNG when its make function is called. The jobs refer to the manifest and the catalogue
 * without owning them, so both must outlive the jobs.
 */
#include "PictureMaker.hpp"

#include "Canvas.hpp"
#include "CardPainter.hpp"
#include "ScenePainter.hpp"

#include <memory>

namespace {

AssetJob pictureJob(std::string path, std::function<std::unique_ptr<Canvas>()> draw, int cost = 2) {
    AssetJob j;
    j.path = std::move(path);
    j.cost = cost;
    // A draw that returns no canvas makes the job fail with the error text left as it was.
    j.make = [draw = std::move(draw)](const std::filesystem::path& file, std::string& error) {
        std::unique_ptr<Canvas> c = draw();
        return c && c->savePng(file, &error);
    };
    return j;
}

}  // namespace

std::vector<AssetJob> PictureMaker::jobs() const {
    std::vector<AssetJob> out;
    cardJobs(out);
    contentJobs(out);
    return out;
}

void PictureMaker::cardJobs(std::vector<AssetJob>& out) const {
    for (const CardInfo& card : cards_.cards()) {
        // The lambdas capture these pointers by value; capturing the loop variable or this by
        // reference would tie the jobs to this call.
        const CardInfo* c = &card;
        const Manifest* m = &m_;
        auto mini = [c, m](bool enemy, bool man) {
            return [c, m, enemy, man] { return CardPainter(*m).mini(*c, enemy, man); };
        };
        out.push_back(pictureJob("minis/" + c->id + ".rys", mini(false, false)));
        if (c->isCharacter()) out.push_back(pictureJob("minis/" + c->id + "e.rys", mini(true, false)));
        if (c->id == "b4") {
            // The b4 that c8 turns into a man, own and opponent's.
            out.push_back(pictureJob("minis/b4a.rys", mini(false, true)));
            out.push_back(pictureJob("minis/b4ea.rys", mini(true, true)));
        }
        out.push_back(pictureJob("bigis/" + c->id + ".rys", [c, m] { return CardPainter(*m).bigi(*c); }, 4));
        // Folders are numbered from 1, so Polish text goes to bigis/1/ and English to bigis/2/.
        for (int lang = 0; lang < 2; ++lang)
            out.push_back(pictureJob("bigis/" + std::to_string(lang + 1) + "/" + c->id + ".rys",
                                     [c, m, lang] { return CardPainter(*m).textLayer(*c, lang); }, 1));
    }
}

void PictureMaker::contentJobs(std::vector<AssetJob>& out) const {
    const Manifest* m = &m_;
    const CardCatalog* cards = &cards_;
    for (const ScenePainter::Picture& p : ScenePainter::pictures()) {
        // A picture without text variants is drawn once, with language 0 and no number in its
        // name; the others get the suffix 1 or 2.
        for (int lang = 0; lang < (p.perLanguage ? 2 : 1); ++lang) {
            std::string path = "content/" + p.name + (p.perLanguage ? std::to_string(lang + 1) : "") + ".rys";
            auto draw = p.draw;
            // draw is a pointer to a ScenePainter method, called on a painter built inside the
            // job, so jobs share no painter.
            out.push_back(pictureJob(path, [m, cards, draw, lang] { return (ScenePainter(*m, *cards).*draw)(lang); },
                                     p.cost));
        }
    }
}
