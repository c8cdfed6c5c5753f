/*
 * Turns the command line into generator options and returns the generator's result as the exit
 * code. Bad usage prints the help text and exits with 2 before any generator is created.
 */
#include "Generator.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: assetgen --manifest FILE --cards FILE --out DIR [--threads N] [--only PREFIX]\n"
                 "Writes every picture and sound of the game under DIR.\n");
}

}  // namespace

int main(int argc, char** argv) {
    GeneratorOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances `i` past the value it returns, so the loop resumes at the next option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--manifest") o.manifest = value();
        else if (a == "--cards") o.cards = value();
        else if (a == "--out") o.out = value();
        else if (a == "--threads") o.threads = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
        else if (a == "--only") o.only = value();
        else {
            usage();
            return 2;
        }
    }
    // `--threads` and `--only` may be left out; these three may not.
    if (o.manifest.empty() || o.cards.empty() || o.out.empty()) {
        usage();
        return 2;
    }
    return Generator(std::move(o)).run();
}
