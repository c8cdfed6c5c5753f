#pragma once
// Whole files read as text, and the shipped card catalogue.
#include <fstream>
#include <sstream>
#include <string>

namespace kvtest {

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string shippedCardsXml() { return readText(std::string(KV_SOURCE_DIR) + "/assets/cards.xml"); }

}  // namespace kvtest
