/*
 * Runs a game server inside the test process and talks to it in the form bodies a client would
 * send. A form goes through raw(), which stamps and encodes it and hands it to the server; call()
 * adds the checks on the reply and returns its JSON, and the calls for players, polls and actions
 * rest on call(). The server reads the time from a member that the test sets, so time-dependent
 * rules can be tested without waiting. Stored records can also be read straight from the store,
 * past the server.
 */
#pragma once
// Shared pieces of the server tests: form bodies, the test cipher and an in-process server on a
// hand-moved clock.
#include "GameServer.hpp"
#include "GameStore.hpp"
#include "support/InProcessServer.hpp"
#include "support/StoreBackends.hpp"

#include "core/CryptoCode.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace kvtest {

using Form = std::map<std::string, std::string>;

// A Form holds one value for each name, so a body with a repeated field has to be written out by
// hand.
inline std::string formEncode(const Form& fields) {
    return InProcessServer::encode(rt::FormFields(fields.begin(), fields.end()));
}

// Every call builds a new object with the same key, so texts encrypted with one can be read with
// another.
inline std::shared_ptr<CryptoCode> testCipher() { return std::make_shared<CryptoCode>("Kv7!test"); }

// One server on a clock that the test moves by hand.
class ServerHarness {
public:
    // The clock captures this and reads `now` at each call, so a change takes effect with the next
    // request, and the harness must stay at its address while the server lives.
    explicit ServerHarness(kvserver::ServerRules rules = defaultRules(), const std::string& db = ":memory:")
        : store(kvserver::GameStore::open(db)), cipher(testCipher()), server(*store, cipher, rules, [this] { return now; }) {}
    // The same with the arguments swapped, for tests that name a database and keep the default
    // rules.
    explicit ServerHarness(const std::string& db, kvserver::ServerRules rules = defaultRules())
        : ServerHarness(std::move(rules), db) {}

    static kvserver::ServerRules defaultRules() {
        kvserver::ServerRules r;
        r.baseAddress = "http://127.0.0.1:9/";
        // A fixed seed, so that what the server draws from it is the same in each run.
        r.seed = 7;
        return r;
    }

    // Returns the reply unchecked, which suits requests that should be refused. With stamp off, or
    // with a controlNr already in the form, the counter stays as it is.
    kvserver::Reply raw(const std::string& op, Form fields, bool stamp = true) {
        if (stamp && !fields.count("controlNr")) fields["controlNr"] = std::to_string(++controlNr);
        return server.handle(op + ".php", formEncode(fields), "application/x-www-form-urlencoded", clientAddress);
    }
    // A served request: its JSON reply, with the echo checked.
    nlohmann::json call(const std::string& op, Form fields) {
        const kvserver::Reply r = raw(op, fields);
        EXPECT_EQ(r.status, 200) << op << ": " << r.refused;
        auto j = nlohmann::json::parse(r.body, nullptr, false);
        EXPECT_TRUE(j.is_object()) << r.body;
        // After a failed check an empty object goes back, so that a caller's value() gives its
        // default instead of throwing.
        if (!j.is_object()) return nlohmann::json::object();
        EXPECT_EQ(j.value("token", ""), op);
        // Compared with the harness counter: a form that brings its own controlNr passes only if
        // that equals the current count.
        EXPECT_EQ(j.value("controlNr", int64_t{0}), controlNr);
        return j;
    }
    std::string enc(const std::string& plain) const { return cipher->encrypt(plain); }
    // A value that is missing or not a string gives an empty text, so the test fails on its
    // comparison and not with an exception.
    std::string dec(const nlohmann::json& v) const { return v.is_string() ? cipher->decrypt(v.get<std::string>()) : ""; }

    // progress(77, 2) gives "exp,77,win,2,lose,0,draw,0".
    static std::string progress(unsigned exp, unsigned win = 0, unsigned lose = 0, unsigned draw = 0) {
        return "exp," + std::to_string(exp) + ",win," + std::to_string(win) + ",lose," + std::to_string(lose) +
               ",draw," + std::to_string(draw);
    }
    // With the default sId the server creates a player; with a known code the same form stands for
    // a returning one.
    Form identity(const std::string& sId = "clear", unsigned exp = 0) const {
        return {{"ewld", enc(progress(exp))}, {"sId", sId},         {"appVer", "1.8.2"}, {"os", "win"},
                {"lng", "1"},                 {"deviceID", "id17"}, {"hours", "13"}};
    }
    std::string newPlayer(unsigned exp = 0) { return call("getCheckSID", identity("clear", exp)).value("sId", ""); }

    Form search(const std::string& sId, const std::string& status, int64_t gameId = 0, unsigned joinPrivNr = 0,
                bool forceHost = false) const {
        return {{"sId", sId},        {"status", status},      {"gameId", std::to_string(gameId)},
                {"joinPrivNr", std::to_string(joinPrivNr)},   {"appVer", "1.8.2"},
                {"os", "and"},       {"lng", "2"},            {"deviceID", "id99"},
                {"exp", "0"},        {"sendNotify", "0"},     {"forceHost", forceHost ? "1" : "0"}};
    }
    nlohmann::json poll(const std::string& sId, const std::string& status, int64_t gameId = 0, unsigned code = 0,
                        bool forceHost = false) {
        return call("createConnection", search(sId, status, gameId, code, forceHost));
    }

    // confirmData covers the text and the game id, so changing either field afterwards leaves a
    // confirmation that no longer agrees with the form.
    Form actionForm(const std::string& sId, int64_t gameId, unsigned nr, const std::string& text) const {
        return {{"nr", std::to_string(nr)},
                {"sId", sId},
                {"gameId", std::to_string(gameId)},
                {"userData", text},
                {"confirmData", enc(text + std::to_string(gameId))}};
    }
    // The parts are joined in the order number, player, game; a confirmation built in another
    // order is a different text.
    Form checkForm(const std::string& sId, int64_t gameId, unsigned nr) const {
        return {{"nr", std::to_string(nr)},
                {"sId", sId},
                {"status", "hReady"},
                {"gameId", std::to_string(gameId)},
                {"isLeague", "1"},
                {"confirmData", enc(std::to_string(nr) + sId + std::to_string(gameId))}};
    }
    nlohmann::json check(const std::string& sId, int64_t gameId, unsigned nr = 1) {
        return call("checkActions", checkForm(sId, gameId, nr));
    }

    struct Duel {
        std::string host, guest;
        int64_t id = 0;
    };
    // Two new players paired in a quick game; both have seen their ready status and polled once.
    Duel quickDuel() {
        Duel d;
        d.host = newPlayer();
        d.guest = newPlayer();
        // The host has to search first: its open game is what the guest's search finds. The host
        // learns of the guest only with its next poll, so the steps cannot be swapped.
        d.id = poll(d.host, "search").value("gameId", int64_t{0});
        EXPECT_EQ(poll(d.guest, "search").value("status", ""), "gReady");
        EXPECT_EQ(poll(d.host, "hWait", d.id).value("status", ""), "hReady");
        check(d.host, d.id);
        check(d.guest, d.id);
        return d;
    }

    // what is stored, read in a transaction of its own
    std::optional<kvserver::PlayerRecord> player(const std::string& sId) {
        // Goes around the request path, so it uses no controlNr and shows what is stored even
        // where no reply would tell it.
        return store->read([&](kvserver::StoreSession& s) { return s.player(sId); });
    }
    std::optional<kvserver::GameRecord> game(int64_t id) {
        return store->read([&](kvserver::StoreSession& s) { return s.game(id); });
    }
    std::optional<kvserver::GameRecord> openGameOf(const std::string& sId) {
        return store->read([&](kvserver::StoreSession& s) { return s.openGameOf(sId); });
    }
    uint64_t playersWithMoreExp(uint64_t exp) {
        return store->read([&](kvserver::StoreSession& s) { return s.playersWithMoreExp(exp); });
    }

    // Starts equal to controlNr but moves on its own: requests raise the counter, while nothing in
    // the harness changes the time.
    int64_t now = 1'800'000'000'000;
    int64_t controlNr = 1'800'000'000'000;
    std::string clientAddress = "192.0.2.10";  // where the requests come from
    // Declared before the server, which is given a reference to the store: members are built in
    // this order and destroyed in reverse, so the store outlives its user.
    std::unique_ptr<kvserver::GameStore> store;
    std::shared_ptr<CryptoCode> cipher;
    kvserver::GameServer server;
};

} // namespace kvtest
