// Temporary minimal application object so that the library links while the start-up is built.
#include "core/Main.hpp"

struct Main::Private {};

Main::Main(AppEnv e) : Main(std::move(e), Options{}) {}
Main::Main(AppEnv e, Options) : env(std::move(e)), p_(std::make_unique<Private>()) {}
Main::~Main() = default;

void Main::nextInit() {
    if (initStep < 10) ++initStep;
}
void Main::setFPS(const std::string&) {}
void Main::sQuality(bool) {}
void Main::onActivate() {}
void Main::onDeactivate() {}
void Main::quitMessage() {}
void Main::quit() {}
void Main::backPress() {}
std::string Main::deviceID() const { return {}; }
