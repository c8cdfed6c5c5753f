#pragma once
// The fingerprint of whole lockstep matches over a fixed set of seeds and transports: both
// streams of actions in the order replayed, both results, both final boards, the game random
// numbers each side drew and the actions each side refused. A change of structure leaves every
// fingerprint as it was; tests/lockstep/fingerprints.txt holds them, written by
// `bench_lockstep --fingerprint FILE --write`.
#include "Bot.hpp"

#include "support/BoardSnapshot.hpp"

#include <cstdint>
#include <cstdio>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lockstep {

struct FingerprintCase {
    Transport transport;
    uint64_t seed;
    bool operator==(const FingerprintCase&) const = default;
};

// In order 1-10 and each other transport on two seeds, the seed where a turn runs out mid-blow
// (66), and further matches for the rarer forms: 7 and 17 seek them (megaphone messages, chains of
// e9 blasts; 7 gives up, 17 runs a pile out of people), 21 is the first with a steal.
inline const std::vector<FingerprintCase>& fingerprintCases() {
    static const std::vector<FingerprintCase> cases = [] {
        std::vector<FingerprintCase> v;
        for (uint64_t s = 1; s <= 10; ++s) v.push_back({Transport::InOrder, s});
        for (uint64_t s : {17, 21}) v.push_back({Transport::InOrder, s});
        for (uint64_t s : {4, 11}) v.push_back({Transport::Delaying, s});
        for (uint64_t s : {5, 12}) v.push_back({Transport::Duplicating, s});
        for (uint64_t s : {6, 66}) v.push_back({Transport::Reordering, s});
        return v;
    }();
    return cases;
}

// One match's fingerprint: named items in a fixed order, and their hash.
struct Fingerprint {
    FingerprintCase of{Transport::InOrder, 0};
    std::vector<std::pair<std::string, std::string>> items;

    // FNV-1a over every item, 16 hex digits.
    std::string hash() const {
        uint64_t h = 0xcbf29ce484222325ull;
        auto add = [&h](const std::string& s) {
            for (unsigned char c : s) {
                h ^= c;
                h *= 0x100000001b3ull;
            }
            h ^= 0xff;  // item boundary
            h *= 0x100000001b3ull;
        };
        for (const auto& [name, value] : items) {
            add(name);
            add(value);
        }
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
        return out;
    }
};

// Actions joined as the transport joins them ("#" appears in no action).
inline std::string joinActions(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) {
        if (!out.empty()) out += '#';
        out += t;
    }
    return out;
}

// One line of a board's state.
inline std::string oneLine(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += " | ";
        else out += c;
    }
    return out;
}

constexpr double kFingerprintMatchTime = 3600;  // virtual seconds, as the bench plays a match

// Plays the case's match as the bench does and takes its fingerprint; the forms the match
// replayed are added to `forms` when given.
inline Fingerprint playForFingerprint(const FingerprintCase& c, std::map<std::string, unsigned>* forms = nullptr) {
    Fingerprint f;
    f.of = c;
    Duel d({.seed = c.seed, .transport = c.transport});
    const bool started = d.toPlay();
    MatchResult m;
    if (started) {
        Bot bot(d, c.seed * 31);
        m = playMatch(d, bot, kFingerprintMatchTime);
    }
    f.items = {
        {"set-up", started ? "ended" : "stuck"},
        {"A sent", joinActions(d.relay.ab.log)},
        {"B sent", joinActions(d.relay.ba.log)},
        {"mirrored", m.diff.empty() ? "yes" : oneLine(m.diff)},
        {"results", m.resultA + "/" + m.resultB},
        {"A board", oneLine(kvtest::gameState(d.a.game()))},
        {"B board", oneLine(kvtest::gameState(d.b.game()))},
        {"draws", std::to_string(d.drawsA.total) + "/" + std::to_string(d.drawsB.total)},
        {"refused", std::to_string(d.relay.ba.refused.size()) + "/" + std::to_string(d.relay.ab.refused.size())},
    };
    if (forms)
        for (const Link* l : {&d.relay.ab, &d.relay.ba})
            for (const auto& [form, n] : l->forms) (*forms)[form] += n;
    return f;
}

// --- the file: per match a line "match <transport> <seed> <hash>", then one "<item>: <value>"
// line per item, then an empty line; lines starting with "#" are comments.

inline void writeFingerprints(std::ostream& out, const std::vector<Fingerprint>& prints) {
    out << "# Fingerprints of whole lockstep matches (bench_lockstep --fingerprint FILE --write).\n"
           "# A change of structure leaves them as they are; a new baseline is a commit of its own\n"
           "# that names the matches and the reason.\n\n";
    for (const Fingerprint& f : prints) {
        out << "match " << transportName(f.of.transport) << " " << f.of.seed << " " << f.hash() << "\n";
        for (const auto& [name, value] : f.items) out << name << ": " << value << "\n";
        out << "\n";
    }
}

struct StoredFingerprint {
    Fingerprint print;
    std::string hash;  // as the file gives it
};

inline std::vector<StoredFingerprint> readFingerprints(std::istream& in) {
    std::vector<StoredFingerprint> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.starts_with("match ")) {
            std::istringstream head(line.substr(6));
            std::string transport, hash;
            uint64_t seed = 0;
            head >> transport >> seed >> hash;
            StoredFingerprint s;
            s.print.of = {transportOf(transport), seed};
            s.hash = hash;
            out.push_back(std::move(s));
            continue;
        }
        const size_t colon = line.find(": ");
        if (out.empty() || colon == std::string::npos) continue;
        out.back().print.items.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    return out;
}

inline const StoredFingerprint* findFingerprint(const std::vector<StoredFingerprint>& stored, const FingerprintCase& c) {
    for (const StoredFingerprint& s : stored)
        if (s.print.of == c) return &s;
    return nullptr;
}

// What differs between the recorded fingerprint and the one just taken, item by item; for an
// action stream, the first action that differs and a few around it.
inline std::string fingerprintDiff(const StoredFingerprint& was, const Fingerprint& now) {
    std::ostringstream out;
    if (was.hash != now.hash()) out << "hash " << was.hash << " now " << now.hash() << "\n";
    auto valueOf = [](const Fingerprint& f, const std::string& name) -> std::optional<std::string> {
        for (const auto& [n, v] : f.items)
            if (n == name) return v;
        return std::nullopt;
    };
    auto split = [](const std::string& s) {
        std::vector<std::string> v;
        std::string part;
        std::istringstream in(s);
        while (std::getline(in, part, '#')) v.push_back(part);
        return v;
    };
    auto around = [](const std::vector<std::string>& v, size_t at) {
        std::string s;
        for (size_t i = at >= 3 ? at - 3 : 0; i < std::min(v.size(), at + 4); ++i) s += (i == at ? " [" : " ") + v[i] + (i == at ? "]" : "");
        return s;
    };
    for (const auto& [name, value] : now.items) {
        const auto old = valueOf(was.print, name);
        if (old == value) continue;
        if (!old) {
            out << name << ": not recorded\n";
            continue;
        }
        if (name.ends_with(" sent")) {
            const auto a = split(*old), b = split(value);
            size_t i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
            out << name << ": action " << i + 1 << " of " << a.size() << " recorded /" << b.size() << " now differs\n"
                << "  recorded:" << around(a, i) << "\n  now:     " << around(b, i) << "\n";
        } else {
            out << name << ": recorded \"" << *old << "\"\n  now \"" << value << "\"\n";
        }
    }
    return out.str();
}

}  // namespace lockstep
