// kolvena: the desktop app. Parses the options, builds the runtime, puts the application's root
// object on the stage and runs the frame loop.
#include "app/AppOptions.hpp"
#include "app/AppShell.hpp"
#include "core/Main.hpp"
#include "runtime/Stage.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef KV_ASSET_DIR
#define KV_ASSET_DIR "assets"
#endif
#ifndef KV_CONFIG_FILE
#define KV_CONFIG_FILE "config/settings.json"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const AppOptions::Parsed parsed = AppOptions::parse(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "kolvena: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(AppOptions::usage().c_str(), stdout);
        return 0;
    }

    std::string error;
    auto app = AppShell::create(parsed.options, AppPaths{KV_ASSET_DIR, KV_CONFIG_FILE}, &error);
    if (!app) {
        std::fprintf(stderr, "kolvena: %s\n", error.c_str());
        return 1;
    }
    // The application object; being put on the stage starts its start-up chain.
    auto root = std::make_shared<Main>(app->env());
    app->setActiveHandler([w = std::weak_ptr<Main>(root)](bool active) {
        if (auto m = w.lock()) active ? m->onActivate() : m->onDeactivate();
    });
    app->stage().addChild(root);
    const int rc = app->run();
    if (!app->restartRequested()) return rc;
    // a language change: every setting is already in the store; the new process reads it
    root.reset();
    app.reset();
    std::fflush(nullptr);
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "kolvena: cannot restart: %s\n", std::strerror(errno));
    return rc;
}
