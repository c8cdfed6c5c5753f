/*
 * Gives a test its own folder on disk for as long as the object lives. Construction either makes
 * the folder or throws, and the write helpers then fill it by relative path.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvplat-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the name
        // is final only afterwards.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which would end the program from
        // a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& rel) const { return (path_ / rel).string(); }

    void write(const std::string& rel, const std::vector<unsigned char>& bytes) const {
        const auto full = path_ / rel;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    void writeText(const std::string& rel, const std::string& text) const {
        write(rel, std::vector<unsigned char>(text.begin(), text.end()));
    }

private:
    std::filesystem::path path_;
};
