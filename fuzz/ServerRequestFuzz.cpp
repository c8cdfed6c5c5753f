// libFuzzer target: any bytes as the body of any operation script. The server must never crash,
// and every served reply must be a JSON object that names its request.
#include "FormParser.hpp"
#include "GameServer.hpp"
#include "SqliteStore.hpp"

#include "core/CryptoCode.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The first input byte picks an entry modulo the table's 16 entries, so 18 gives index 2,
// "sendGCMDeviceID". Adding or reordering entries changes which script a saved input reaches.
const char* const kScripts[] = {"serverData",      "getCheckSID", "sendGCMDeviceID", "getAccountInfo", "saveDecks",
                                "restoreData",     "rematchAsk",  "rematchNo",       "endGame",        "saveV4VC",
                                "sendNotifySetting", "cancelSearch", "createConnection", "checkActions", "saveAction",
                                "unknownScript"};

// The store comes before the server that is built on it, and the clock lambda holds this, so a
// Fixture must stay where it was built. Each clock read adds 250, independent of real time.
struct Fixture {
    int64_t now = 1'800'000'000'000;
    kvserver::SqliteStore store{":memory:"};
    kvserver::GameServer server{store, std::make_shared<CryptoCode>("Kv7!test"), kvserver::ServerRules{},
                                [this] { return now += 250; }};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One server serves the whole run, so rows written by earlier inputs can affect later ones.
    static Fixture f;
    if (size == 0) return 0;
    const std::string name = kScripts[data[0] % (sizeof kScripts / sizeof *kScripts)];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

    kvserver::FormParser::Fields fields;
    std::string error;
    kvserver::FormParser::parse(body, fields, error);

    const kvserver::Reply r = f.server.handle(name + ".php", body, "application/x-www-form-urlencoded");
    if (r.status == 200 && name != "serverData") {
        // With exceptions off, broken JSON gives a discarded value that fails is_object(), which
        // must come first because value() throws on a non-object.
        const auto j = nlohmann::json::parse(r.body, nullptr, false);
        if (!j.is_object() || j.value("token", "") != name || !j.contains("controlNr")) std::abort();
    }
    if (r.status != 200 && r.refused.empty()) std::abort();
    return 0;
}
