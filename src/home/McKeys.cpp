#include "home/McKeys.hpp"

#include "core/Main.hpp"
#include "runtime/Stage.hpp"

McKeys::McKeys(Main& m) : HasMain(&m) {
    setName("keys_mc");
    setVisible(false);
}

void McKeys::show(const std::string& initial) {
    text = initial;
    main->stageRef().addChild(shared_from_this());
    setVisible(true);
}

void McKeys::hide() {
    if (!visible()) return;
    const auto b = text.find_first_not_of(' ');
    const auto e = text.find_last_not_of(' ');
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    setVisible(false);
}
