/*
 * Turns the arguments into options in one pass from left to right, which ends as soon as the
 * result is no longer ok(). Each option checks its own value through the strict helpers below, and
 * a repeated option replaces the earlier value. After an error the options read so far stay filled
 * in, so a caller must look at the error before using them.
 */
#include "app/AppOptions.hpp"

#include "runtime/HttpAddress.hpp"

#include <charconv>
#include <cmath>

namespace {

// The whole text must be a number: "1.5" passes, while "", "+2" and "1.5s" fail. from_chars also
// reads "inf" and "nan", which isfinite refuses. `out` may have been written even when the result
// is false.
bool parseNumber(const std::string& s, double& out) {
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

bool parseInt(const std::string& s, int& out) {
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), last, out);
    return ec == std::errc() && ptr == last;
}

bool parseSize(const std::string& s, int& w, int& h) {
    // Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
    // "720x2" for the height, which parseInt refuses.
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    if (!parseInt(s.substr(0, x), w) || !parseInt(s.substr(x + 1), h)) return false;
    constexpr int kMin = 64, kMax = 16384;
    return w >= kMin && h >= kMin && w <= kMax && h <= kMax;
}

}  // namespace

AppOptions::Parsed AppOptions::parse(const std::vector<std::string>& args) {
    Parsed r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size() && r.ok(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so a value may hold more of them. "--data-dir=" counts as
        // given but empty, unlike a missing value; "-h=1" is not split and ends as an unknown
        // option.
        if (name.rfind("--", 0) == 0) {
            const auto eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        // Takes the option's value: "--name=value" or the next argument.
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                r.error = "option " + name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "--run-for -1" reaches the
            // range check instead of failing as an unknown option. Advancing i keeps the loop from
            // reading it again.
            value = args[++i];
            return true;
        };
        auto bad = [&](const std::string& expected) { r.error = "option " + name + ": " + expected + ", not '" + value + "'"; };
        auto noValue = [&]() {
            if (inlineValue) r.error = "option " + name + " takes no value";
            return !inlineValue;
        };

        if (name == "--help" || name == "-h") {
            // "--help=1" is an error. Help does not end the loop, so a bad argument after it is
            // still reported.
            if (noValue()) o.help = true;
        } else if (name == "--headless") {
            if (noValue()) o.headless = true;
        } else if (name == "--run-for") {
            // takeValue() goes first: when it fails, its own message stands and bad() does not
            // overwrite it.
            if (takeValue() && (!parseNumber(value, o.runFor) || o.runFor < 0)) bad("expected seconds (0 or more)");
        } else if (name == "--screenshot") {
            if (takeValue()) {
                if (value.empty()) bad("expected a file name");
                else o.screenshot = value;
            }
        } else if (name == "--platform") {
            if (takeValue()) {
                if (value == "win" || value == "and" || value == "ios") o.platform = value;
                else bad("expected win, and or ios");
            }
        } else if (name == "--data-dir") {
            if (takeValue()) {
                if (value.empty()) bad("expected a folder");
                else o.dataDir = value;
            }
        } else if (name == "--lang") {
            if (takeValue()) {
                if (value == "pl" || value == "en") o.lang = value;
                else bad("expected pl or en");
            }
        } else if (name == "--server") {
            if (takeValue()) {
                // problem() returns the reason, empty for a usable address; that reason becomes
                // the middle of the error message.
                if (const std::string why = rt::HttpAddress::problem(value); why.empty()) o.server = value;
                else bad(why);
            }
        } else if (name == "--window") {
            if (takeValue() && !parseSize(value, o.windowWidth, o.windowHeight)) {
                // parseSize writes as it goes: "1280x10" fails on the height but has already
                // stored both numbers, so they are cleared.
                o.windowWidth = o.windowHeight = 0;
                bad("expected WIDTHxHEIGHT, each 64 to 16384");
            }
        } else if (name.rfind("-", 0) == 0) {
            // Comes after the known names, which also start with a dash. For "--foo=1" the message
            // names only "--foo", as the value was split off above.
            r.error = "unknown option " + name;
        } else {
            r.error = "unexpected argument '" + name + "'";
        }
    }
    return r;
}

std::string AppOptions::usage() {
    // Written by hand, so a change to the names, values or ranges in parse() needs the same change
    // here.
    return "Usage: kolvena [options]\n"
           "  --headless         run without a window, on virtual time (frames of 1/40 s)\n"
           "  --run-for S        stop after S seconds (headless default: only the first frame)\n"
           "  --screenshot FILE  write the last frame to FILE as PNG\n"
           "  --platform P       win (default), and or ios: the desktop or a phone variant\n"
           "  --data-dir DIR     this player's data folder (one per player)\n"
           "  --lang L           system language: pl or en (default: from the locale)\n"
           "  --server URL       game server address (default: from the settings)\n"
           "  --window WxH       window size in pixels\n"
           "  --help             this text\n";
}
