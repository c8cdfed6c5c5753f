#pragma once
#include <filesystem>
#include <functional>
#include <string>

// One file to generate: its path under the asset folder and the work that writes it.
// `cost` orders the work so that the longest jobs start first.
struct AssetJob {
    std::string path;
    std::function<bool(const std::filesystem::path& file, std::string& error)> make;
    int cost = 1;
};
