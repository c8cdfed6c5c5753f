#pragma once
#include <filesystem>
#include <string>

// Options of one generation run.
struct GeneratorOptions {
    std::filesystem::path manifest;
    std::filesystem::path cards;
    std::filesystem::path out;
    unsigned threads = 0;       // 0: one per core
    std::string only;           // run only the jobs whose path starts with this
};

class Manifest;

// Reads the manifest and the card list, makes every picture and sound in parallel, copies
// cards.xml beside them, writes the megaphone's words (megaphone.json) and reports what it made.
// Returns the process exit status.
class Generator {
public:
    explicit Generator(GeneratorOptions options) : o_(std::move(options)) {}
    int run();

private:
    static bool writeMegaphoneTexts(const Manifest& manifest, const std::filesystem::path& file, std::string& error);
    GeneratorOptions o_;
};
