/*
 * Loads the message table through the file loader and answers lookups from it. parse() takes a
 * table whole or not at all, so text() works from the last good table, or from an empty one before
 * that.
 */
#include "battle/MegaphoneTexts.hpp"

#include "battle/McVoiceCloud.hpp"
#include "core/Jux.hpp"
#include "runtime/FileLoader.hpp"

#include <nlohmann/json.hpp>

namespace {
constexpr const char* kTag = "MegaphoneTexts";
}  // namespace

MegaphoneTexts::MegaphoneTexts(rt::FileLoader* files) {
    if (!files) return;
    // The callbacks hold a raw `this`. The weak pointer expires together with alive_, so an answer
    // that comes after this object is gone is dropped.
    std::weak_ptr<bool> alive = alive_;
    files->load(
        kFile,
        [this, alive](const rt::Bytes& bytes) {
            if (!alive.expired()) parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        },
        [alive](const std::string& reason) {
            if (!alive.expired()) Jux::traceCS(kTag, std::string(kFile) + " cannot be read:", reason);
        });
}

bool MegaphoneTexts::parse(std::string_view json) {
    // With exceptions turned off, broken JSON gives a discarded value, which the is_object() test
    // also turns away.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    auto refuse = [](const std::string& why) {
        Jux::traceCS(kTag, std::string(kFile) + " is not used:", why);
        return false;
    };
    if (!doc.is_object()) return refuse("not a JSON object");
    std::map<unsigned, std::array<std::string, 2>> texts;
    for (const auto& [key, words] : doc.items()) {
        const auto nr = McVoiceCloud::parseMessage(key);
        if (!nr) return refuse("no message number: " + key.substr(0, 16));
        if (!words.is_array() || words.size() != 2 || !words[0].is_string() || !words[1].is_string())
            return refuse("message " + key + " has no two texts");
        std::array<std::string, 2> pair{words[0].get<std::string>(), words[1].get<std::string>()};
        for (const std::string& t : pair)
            if (t.size() > kMaxText) return refuse("message " + key + " is too long");
        texts[*nr] = std::move(pair);
    }
    // Reached only when every entry has passed; one bad entry leaves the earlier table in place.
    // An empty object passes too, and loaded() is then false.
    texts_ = std::move(texts);
    return true;
}

std::string MegaphoneTexts::text(unsigned nr, unsigned lng) const {
    auto it = texts_.find(nr);
    if (it == texts_.end()) return {};
    return it->second[lng == 1 ? 0 : 1];
}
