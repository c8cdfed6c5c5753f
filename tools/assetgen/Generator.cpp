/*
 * Produces the whole asset folder: loads the manifest and the card list, gathers picture and sound
 * jobs, and runs them on a thread pool. Afterwards it adds the card list and the megaphone texts,
 * deletes the work folder and prints a summary. A failed load ends the run at once, while later
 * failures are collected so that the other assets still get made.
 */
#include "Generator.hpp"

#include "AssetJob.hpp"
#include "CardCatalog.hpp"
#include "Manifest.hpp"
#include "PictureMaker.hpp"
#include "SoundMaker.hpp"
#include "ThreadPool.hpp"

#include <pango/pangocairo.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

// The words of the megaphone's clouds, by message number: {"7": ["Polish", "English"], ...}. The
// game reads them at run time; the recordings speak the same words.
bool Generator::writeMegaphoneTexts(const Manifest& manifest, const fs::path& file, std::string& error) {
    // Starting from an object makes an empty message list come out as {} and not null.
    nlohmann::json out = nlohmann::json::object();
    for (const MegaphoneMessage& m : manifest.megaphone) out[std::to_string(m.number)] = {m.shown(0), m.shown(1)};
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << out.dump(1) << "\n";
    // Closing flushes the buffer, so the test below also catches a write that fails late, such as
    // on a full disk.
    f.close();
    if (!f) {
        error = "cannot be written";
        return false;
    }
    return true;
}

int Generator::run() {
    const auto started = std::chrono::steady_clock::now();
    Manifest manifest;
    if (!manifest.load(o_.manifest)) {
        std::fprintf(stderr, "assetgen: %s\n", manifest.error().c_str());
        return 1;
    }
    CardCatalog cards;
    if (!cards.load(o_.cards)) {
        std::fprintf(stderr, "assetgen: %s\n", cards.error().c_str());
        return 1;
    }
    fs::create_directories(o_.out);

    // Font set-up is not free and not meant to race: do it once before the workers start.
    PangoFontMap* fm = pango_cairo_font_map_get_default();
    (void)fm;

    std::vector<AssetJob> jobs = PictureMaker(manifest, cards).jobs();
    SoundMaker sounds(manifest, cards, o_.out / ".work");
    for (AssetJob& j : sounds.jobs()) jobs.push_back(std::move(j));
    // Keeps paths that begin with the given text: rfind from position 0 can match only at the
    // start.
    if (!o_.only.empty())
        std::erase_if(jobs, [&](const AssetJob& j) { return j.path.rfind(o_.only, 0) != 0; });
    // Costly jobs go first, so that a long one does not start last and keep a single thread busy
    // alone.
    std::stable_sort(jobs.begin(), jobs.end(), [](const AssetJob& a, const AssetJob& b) { return a.cost > b.cost; });

    std::mutex lock;
    std::vector<std::string> failures;
    std::vector<std::function<void()>> tasks;
    tasks.reserve(jobs.size());
    for (const AssetJob& j : jobs) {
        // Tasks point into the job list and refer to locals here, so the list must not change
        // until the pool has finished.
        tasks.push_back([&, jp = &j] {
            std::string error;
            bool ok = false;
            try {
                ok = jp->make(o_.out / jp->path, error);
            } catch (const std::exception& e) {
                error = e.what();
            }
            if (!ok) {
                std::lock_guard<std::mutex> g(lock);
                failures.push_back(jp->path + ": " + (error.empty() ? "failed" : error));
            }
        });
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
    unsigned threads = o_.threads ? o_.threads : std::max(1u, std::thread::hardware_concurrency());
    ThreadPool(threads).run(tasks);

    std::error_code ec;
    fs::copy_file(o_.cards, o_.out / "cards.xml", fs::copy_options::overwrite_existing, ec);
    if (ec) failures.push_back("cards.xml: " + ec.message());
    if (std::string error; !writeMegaphoneTexts(manifest, o_.out / "megaphone.json", error))
        failures.push_back("megaphone.json: " + error);
    fs::remove_all(o_.out / ".work", ec);

    std::uintmax_t bytes = 0;
    for (const AssetJob& j : jobs) {
        std::error_code e;
        auto n = fs::file_size(o_.out / j.path, e);
        if (!e) bytes += n;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const std::string& f : failures) std::fprintf(stderr, "assetgen: %s\n", f.c_str());
    for (const std::string& w : sounds.warnings()) std::fprintf(stderr, "assetgen: warning: %s\n", w.c_str());
    std::printf("assetgen: %zu files, %.1f MB in %.1f s on %u threads%s\n", jobs.size() - failures.size(),
                bytes / 1048576.0, secs, threads, failures.empty() ? "" : " (with failures)");
    return failures.empty() ? 0 : 1;
}
