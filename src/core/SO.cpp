/*
 * Keeps settings, the progress record and the decks as JSON values in one SQLite key-value table,
 * with copies in memory. The constructor opens or recovers the file, loads its rows, fills in what
 * is missing or of the wrong type and commits that in one go. Later a setter changes the memory,
 * queues the value in pending and calls commit, which writes the queue in one transaction or
 * leaves it for the next try. Simple properties are read from mem, decks and generic keys from
 * stored, so a new setter must update the map its reader uses.
 */
#include "core/SO.hpp"

#include "core/CryptoCode.hpp"
#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Scheduler.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* kTag = "SO";
constexpr const char* kStarterDeck =
    "a1,a1,a3,a6,a6,a5,a5,a2,a4,b2,b2,b4,b5,b3,b6,b1,b1,c5,c5,c4,c4,d5,d5,d2,e6,e2,w3,w3,w2,w4,w7,w7,z8,z5,z5,z6,z6";

// The JSON library keeps signed and unsigned integers apart, so both kinds are checked. With a
// 32-bit unsigned, 4294967295 passes, while 4294967296, -1 and 2.0 do not.
bool isUint(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= std::numeric_limits<unsigned>::max();
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= 0 && i <= int64_t(std::numeric_limits<unsigned>::max());
    }
    return false;
}

// The whole text has to be digits: "12" gives 12, while "", "12a", "+5", " 5" and a number too
// large for unsigned give nothing.
std::optional<unsigned> parseUint(std::string_view s) {
    unsigned v = 0;
    if (s.empty()) return std::nullopt;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Empty pieces are kept, so there is at least one entry: "a,,b" gives three pieces and "" gives
// one empty text.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// Fills the type column only. loadRows goes by the JSON value itself and does not use the tag.
const char* typeTag(const nlohmann::json& v) {
    if (v.is_boolean()) return "flag";
    if (v.is_number()) return "uint";
    if (v.is_string()) return "text";
    if (v.is_array()) return "array";
    return "json";
}

// The compact text of a value, as the file keeps it (broken UTF-8 written as U+FFFD).
std::string compact(const Json& v) {
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The same value with every text made valid UTF-8: a broken byte sequence becomes U+FFFD, so the
// value can always be written as JSON (and reads back as what the game keeps in memory).
Json validUtf8(Json v) {
    // A plain dump throws on broken UTF-8, so the trial dump is the check, and only a value that
    // fails it is rebuilt from its repaired text.
    try {
        (void)v.dump();
        return v;
    } catch (const nlohmann::json::exception&) {
        return Json::parse(compact(v));
    }
}

bool isDamageCode(int rc) {
    // Extended result codes carry the primary code in their low byte, so SQLITE_CORRUPT_VTAB
    // counts as SQLITE_CORRUPT.
    rc &= 0xFF;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

// Reads every row of the store's table; a value that is no JSON is dropped.
bool loadRows(sqlite3* db, std::map<std::string, Json>& rows, int& rc, std::string& err) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        err = sqlite3_errmsg(db);
        return false;
    }
    // Rows read before a failure stay in the map even though the function answers false; the
    // salvage of a damaged file depends on that.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        if (!k || !v) continue;
        Json parsed = Json::parse(v, nullptr, false);
        if (parsed.is_discarded()) {
            Jux::traceCS(kTag, "unreadable value dropped under key", k);
            continue;
        }
        rows[k] = std::move(parsed);
    }
    const bool ok = rc == SQLITE_DONE;
    // The message is fetched before the statement is finalized, because later calls on the
    // connection may replace it.
    if (!ok) err = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (ok) rc = SQLITE_OK;
    return ok;
}

} // namespace

std::vector<std::string> SO::defaultDeckNames(unsigned lng) {
    if (lng == 1) return {"Gotowi do boju!", "INCOGNITO", "NIENAZWANI", "NIEOBECNI"};
    return {"Ready to fight!", "INCOGNITO", "UNNAMED", "ABSENT"};
}

const char* SO::starterDeck() { return kStarterDeck; }

// The three maps behind the store. A change enters stored and pending together through take, so
// reads see it at once whether or not the file has it yet.
struct SO::Stored {
    std::map<std::string, Json> stored;   // what the file holds (or is about to)
    std::map<std::string, Json> mem;      // in-memory copies of the properties
    std::map<std::string, Json> pending;  // changes not yet committed

    // Takes a change for the next commit, as valid UTF-8.
    void take(const std::string& key, Json v) {
        v = validUtf8(std::move(v));
        stored[key] = v;
        // There is one entry per key, so several changes to a key before a commit write only the
        // last.
        pending[key] = std::move(v);
    }
    // A property's new value: its in-memory copy and the change.
    void keep(const char* key, Json v) {
        // Repaired before the copy is made, so that mem holds the same text that goes to the file.
        v = validUtf8(std::move(v));
        mem[key] = v;
        take(key, std::move(v));
    }
    // Takes the value under a key that exists, or into an existing entry of the array or record
    // stored under it; false, and nothing taken, otherwise.
    bool put(const std::string& key, Json value, const std::optional<std::string>& index) {
        auto it = stored.find(key);
        // A stored null counts as absent, here and in get.
        if (it == stored.end() || it->second.is_null()) return false;
        if (!index) {
            take(key, std::move(value));
            return true;
        }
        // The change is made on a copy, so a refused index leaves the stored value as it was. The
        // whole array or record then goes out again as one row.
        Json whole = it->second;
        if (whole.is_array()) {
            auto i = parseUint(*index);
            // Entries are replaced but not added: in an array of four, "3" is taken and "4" is
            // refused.
            if (!i || *i >= whole.size()) return false;
            whole[*i] = std::move(value);
        } else if (whole.is_object()) {
            if (!whole.contains(*index)) return false;
            whole[*index] = std::move(value);
        } else {
            return false;
        }
        take(key, std::move(whole));
        return true;
    }
    // The stored value under a key, or its entry; null when there is none.
    const Json* get(const std::string& key, const std::optional<std::string>& index) const {
        // The pointer answered leads into stored, so it must not be kept across a change to that
        // key.
        auto it = stored.find(key);
        if (it == stored.end() || it->second.is_null()) return nullptr;
        const Json& whole = it->second;
        if (!index) return &whole;
        if (whole.is_array()) {
            auto i = parseUint(*index);
            return i && *i < whole.size() ? &whole[*i] : nullptr;
        }
        return whole.is_object() && whole.contains(*index) ? &whole[*index] : nullptr;
    }
};

// A value travels as its JSON text, such as true, 7 or a quoted and escaped string, and write
// parses it back.
SO::Value::Value(bool v) : json_(v ? "true" : "false") {}
SO::Value::Value(int v) : json_(std::to_string(v)) {}
SO::Value::Value(unsigned v) : json_(std::to_string(v)) {}
// Without this overload a string literal would convert to bool and be stored as true.
SO::Value::Value(const char* v) : Value(std::string(v)) {}
// Broken bytes are replaced on the way in, so the text can be parsed again in text() and write
// without an exception.
SO::Value::Value(const std::string& v) : json_(compact(Json(v))) {}

std::optional<std::string> SO::Value::text() const {
    const Json v = Json::parse(json_);
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

SO::SO(Main& m) : main_(m), s_(std::make_unique<Stored>()) {
    // The rows must be loaded first, since openDefaults keeps each usable stored value and fills
    // only the gaps.
    openFile();
    openDefaults();
    // The chain goes on once Main holds this store (step 4 reads it).
    if (main_.initStep == 3 && main_.env.sched)
        main_.sched().schedule(this, "nextInit", 0.0, [this] { main_.nextInit(); });
}

SO::~SO() {
    // A nextInit call still waiting captures this, so it is dropped with the store.
    if (main_.env.sched) main_.sched().unscheduleTarget(this);
    if (db_) sqlite3_close(db_);
}

void SO::report(const std::string& what) {
    lastError_ = what;
    Jux::traceCS(kTag, what);
}

// ---------------------------------------------------------------- file

void SO::moveDamagedAside() {
    // The connection is closed before the move, since some systems refuse to rename an open file.
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    std::error_code ec;
    std::string target = path_ + ".damaged";
    // The first free name is taken, so earlier copies are kept: ".damaged", then ".damaged.2",
    // then ".damaged.3".
    for (int i = 2; fs::exists(target, ec); ++i) target = path_ + ".damaged." + std::to_string(i);
    fs::rename(path_, target, ec);
    if (ec) {
        report("cannot move the damaged store aside: " + ec.message());
        // The path has to be free for the fresh file, so a file that cannot be renamed is deleted.
        fs::remove(path_, ec);
    }
    // The side files go along with their database; SQLite could otherwise apply a leftover journal
    // to the new file of the same name.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(path_ + side, ec)) fs::rename(path_ + side, target + side, ec);
    }
    damagedCopy_ = target;
    // Tells openDefaults that the new file is empty, so that it writes everything and not just the
    // differences.
    recovered_ = true;
}

void SO::openFile() {
    std::error_code ec;
    const std::string dir = main_.env.dataDir.empty() ? std::string(".") : main_.env.dataDir;
    fs::create_directories(dir, ec);
    path_ = (fs::path(dir) / kFileName).string();

    // Declared outside the loop so that rows salvaged in the first attempt are still there after
    // the file has been moved aside.
    std::map<std::string, Json> rows;
    // The first attempt may find damage and move the file aside; the second then works on a new
    // one. When neither gives a usable file, db_ stays null and changes live in memory only.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            report(std::string("cannot open the store file: ") + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
            // SQLite usually hands back a connection even when opening fails, and it still has to
            // be closed.
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        // Waits up to 2 s for another connection's lock before a call fails as busy.
        sqlite3_busy_timeout(db_, 2000);
        std::string err;
        bool damaged = false;
        // A file that is no database, or whose pages are broken, shows here.
        sqlite3_stmt* st = nullptr;
        // Opening does not yet read the file's content, so this is the first real look at it. A
        // sound file answers with the single row "ok"; other text describes a fault.
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const char* res = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                if (!res || std::string(res) != "ok") {
                    damaged = true;
                    err = res ? res : "integrity check failed";
                }
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            err = sqlite3_errmsg(db_);
            // Other errors, such as a file locked by someone else, set err but not damaged, so a
            // sound store is not moved aside just because it was busy.
            damaged = isDamageCode(rc);
        }
        sqlite3_finalize(st);
        if (!damaged && err.empty()) {
            rc = sqlite3_exec(db_,
                              "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                              "value TEXT NOT NULL)",
                              nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                err = sqlite3_errmsg(db_);
                damaged = isDamageCode(rc);
            }
        }
        if (err.empty() || damaged) {
            // Salvage whatever rows can still be read, also from a damaged file.
            int lrc = SQLITE_OK;
            std::string lerr;
            if (!loadRows(db_, rows, lrc, lerr) && err.empty()) {
                err = lerr;
                // A table of another shape is not ours either: keep it aside, start fresh.
                damaged = isDamageCode(lrc) || (lrc & 0xFF) == SQLITE_ERROR;
            }
        }
        if (!damaged && err.empty()) break;
        // Only the first attempt may move a file aside; damage found in the second ends in giving
        // up the file.
        if (damaged && attempt == 0) {
            report("the store file is damaged (" + err + "); moved aside, starting from defaults");
            moveDamagedAside();
            continue;
        }
        report("the store file cannot be used: " + err);
        sqlite3_close(db_);
        db_ = nullptr;
        break;
    }
    s_->stored = std::move(rows);
}

void SO::setBusyTimeout(int ms) {
    if (db_) sqlite3_busy_timeout(db_, ms);
}

size_t SO::uncommittedChanges() const { return s_->pending.size(); }

bool SO::commit() {
    if (s_->pending.empty()) return true;
    // True means queued here, not yet written.
    if (batchDepth_ > 0) return true;  // the batch's end commits it
    if (!db_) {
        writeFailed_ = true;
        report("store file not open; " + std::to_string(s_->pending.size()) + " change(s) kept in memory only");
        return false;
    }
    std::string err;
    // IMMEDIATE takes the write lock at the start, so a locked file fails here and not halfway
    // through the rows.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) err = sqlite3_errmsg(db_);
    sqlite3_stmt* st = nullptr;
    if (ok) {
        ok = sqlite3_prepare_v2(db_,
                                "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                                -1, &st, nullptr) == SQLITE_OK;
        if (!ok) err = sqlite3_errmsg(db_);
    }
    try {
        for (auto it = s_->pending.begin(); ok && it != s_->pending.end(); ++it) {
            const std::string text = it->second.dump();
            // SQLITE_TRANSIENT makes SQLite copy the text, which ends with this pass of the loop;
            // the type tag is a literal and needs no copy.
            sqlite3_bind_text(st, 1, it->first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, typeTag(it->second), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, text.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
            if (!ok) err = sqlite3_errmsg(db_);
            // A stepped statement has to be reset before it can be bound for the next row.
            sqlite3_reset(st);
        }
    } catch (const std::exception& e) {
        // Whatever goes wrong inside the transaction, it is rolled back below and the store stays usable.
        ok = false;
        err = e.what();
    }
    // Finalizing a null statement does nothing, so the path where preparing failed needs no check
    // of its own.
    sqlite3_finalize(st);
    if (ok) {
        ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) err = sqlite3_errmsg(db_);
    }
    if (!ok) {
        // Autocommit is on when no transaction is open, either because BEGIN failed or because
        // SQLite has already rolled back by itself; a ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        writeFailed_ = true;
        report("writing the store failed (" + err + "); " + std::to_string(s_->pending.size()) +
               " change(s) kept for the next write");
        return false;
    }
    // Emptied only after COMMIT has succeeded, so a failed write loses nothing from the queue.
    s_->pending.clear();
    writeFailed_ = false;
    return true;
}

// ---------------------------------------------------------------- opening

void SO::openDefaults() {
    // Values are collected here and may still be corrected further down; only what remains at the
    // end is queued and committed.
    std::vector<std::pair<std::string, Json>> batch;
    auto stored = [&](const char* k) -> const Json* {
        auto it = s_->stored.find(k);
        return it == s_->stored.end() || it->second.is_null() ? nullptr : &it->second;
    };
    // mem is filled at once, because later defaults are derived from earlier properties.
    auto keep = [&](const char* k, Json v) {
        s_->mem[k] = v;
        batch.emplace_back(k, std::move(v));
    };
    // A stored value counts only when its type fits: a text "true" under a flag is replaced by the
    // default. uintOr and textOr work the same way.
    auto flagOr = [&](const char* k, bool def) {
        const Json* v = stored(k);
        keep(k, v && v->is_boolean() ? *v : Json(def));
    };
    auto uintOr = [&](const char* k, unsigned def) {
        const Json* v = stored(k);
        keep(k, v && isUint(*v) ? Json(v->get<unsigned>()) : Json(def));
    };
    auto textOr = [&](const char* k, const std::string& def) {
        const Json* v = stored(k);
        keep(k, v && v->is_string() ? *v : Json(def));
    };

    flagOr("acceptedWarning", false);
    // Made once and then kept. At wall time 1000 with a draw of 123 the new id is "id1000123".
    if (const Json* id = stored("alternativeID"); id && id->is_string() && !id->get<std::string>().empty()) {
        keep("alternativeID", *id);
    } else {
        Jux local(*main_.env.clock, main_.env.randomSeed);
        Jux& j = main_.jux ? *main_.jux : local;
        keep("alternativeID", "id" + std::to_string(main_.env.clock->wallMillis()) + std::to_string(j.randRange(100, 999)));
    }
    textOr("sId", "clear");
    flagOr("isVibes", !main_.isWin);
    flagOr("isSound", true);
    flagOr("isMusic", true);
    flagOr("isVoices", true);
    flagOr("isMegafon", true);
    flagOr("isNotify", true);
    // Has to follow isNotify: with notifications on the default is 2, otherwise 1. The league type
    // in the next line then starts from whatever was settled here.
    uintOr("notifyType", s_->mem["isNotify"].get<bool>() ? 2 : 1);
    uintOr("notifyLeagueType", s_->mem["notifyType"].get<unsigned>());
    flagOr("isResourcesGCM", false);
    flagOr("bonusRate", false);
    flagOr("bonusLike", false);
    {
        const Json* v = stored("lng");
        // Only 1 and 2 are languages; a stored 3 falls back to the system's choice.
        const bool valid = v && isUint(*v) && (v->get<unsigned>() == 1 || v->get<unsigned>() == 2);
        keep("lng", valid ? *v : Json(main_.lngOS == 1 ? 1u : 2u));
    }
    flagOr("sentDecks", false);
    textOr("tipsOk", "");
    textOr("addB5", "");
    textOr("gcmID", "");
    flagOr("fcmRegistered", false);
    flagOr("trySignIn", false);
    flagOr("autoSignIn", false);

    // Created only by their first set: kept in memory.
    for (auto [k, def] : {std::pair{"proposeMorale", 66u}, std::pair{"lastPlace", 0u}}) {
        const Json* v = stored(k);
        s_->mem[k] = v && isUint(*v) ? Json(v->get<unsigned>()) : Json(def);
    }
    if (const Json* v = stored("v4vc"); v && v->is_string()) s_->mem["v4vc"] = *v;

    if (const Json* v = stored("ewld"); v && v->is_string()) {
        keep("ewld", *v);
    } else {
        keep("ewld", main_.cc ? main_.cc->encrypt(kZeroRecord) : std::string());
    }
    flagOr("gameInProgress", false);

    // Deck arrays: each entry kept as stored, a missing or unreadable one set to its default.
    const unsigned lng = s_->mem["lng"].get<unsigned>();
    // The names depend on the language settled above, so lng must be in mem by now.
    const std::vector<std::string> names = defaultDeckNames(lng);
    struct DeckKey {
        const char* key;
        bool isText;
        std::vector<Json> defaults;
    };
    const std::vector<DeckKey> decks = {
        {"dName", true, {names[0], names[1], names[2], names[3]}},
        {"dColor1", false, {6u, 12u, 9u, 1u}},
        {"dColor2", false, {1u, 1u, 1u, 1u}},
        {"dColor3", false, {1u, 1u, 1u, 1u}},
        {"dColor4", false, {6u, 12u, 9u, 1u}},
        {"dCards", true, {std::string(kStarterDeck), "", "", ""}},
        {"dId", false, {0u, 0u, 0u, 0u}},
    };
    for (const DeckKey& d : decks) {
        const Json* v = stored(d.key);
        // Decks have no copy in mem. An intact array needs no entry in the batch, as stored
        // already holds it and the deck readers look there.
        if (v && v->is_array()) {
            Json arr = *v;
            bool repaired = false;
            for (unsigned i = 0; i < kDecks; ++i) {
                // With two good entries stored, the third and fourth are appended. As i rises by
                // one, push_back lands exactly at index i, and good entries keep their places.
                const bool okEntry = i < arr.size() && (d.isText ? arr[i].is_string() : isUint(arr[i]));
                if (okEntry) continue;
                if (i < arr.size())
                    arr[i] = d.defaults[i];
                else
                    arr.push_back(d.defaults[i]);
                repaired = true;
            }
            if (repaired) {
                Jux::traceCS(kTag, "repaired deck entries of", d.key);
                batch.emplace_back(d.key, arr);
            }
        } else {
            batch.emplace_back(d.key, Json(d.defaults));
        }
    }

    // Rows salvaged from a damaged file live only in memory until they are written to the new one.
    if (recovered_) {
        // The batch covers only the keys handled above that had to be set; everything else that
        // was salvaged is added here, unknown keys included.
        std::set<std::string> inBatch;
        for (const auto& [k, v] : batch) inBatch.insert(k);
        for (const auto& [k, v] : s_->stored) {
            if (inBatch.count(k) || v.is_null()) continue;
            auto m = s_->mem.find(k);
            // The checked copy wins over the raw row: a proposeMorale of the wrong type is written
            // as 66.
            batch.emplace_back(k, m != s_->mem.end() ? m->second : v);
        }
    }

    // A battle left running when the app last ended counts as lost.
    if (gameInProgress()) {
        // Two losses become three, and the flag is cleared in the same batch, so one battle is not
        // counted again at the next start.
        const unsigned e = exp(), w = win(), l = lose(), dr = draw();
        const std::string rec = "exp," + std::to_string(e) + ",win," + std::to_string(w) + ",lose," +
                                std::to_string(l + 1) + ",draw," + std::to_string(dr);
        const std::string enc = main_.cc ? main_.cc->encrypt(rec) : std::string();
        for (auto [k, v] : {std::pair<const char*, Json>{"gameInProgress", false}, {"ewld", enc}}) {
            s_->mem[k] = v;
            // Replaces the entry already in the batch, so that the older value is not queued as
            // well.
            auto it = std::find_if(batch.begin(), batch.end(), [key = k](const auto& b) { return b.first == key; });
            if (it != batch.end()) it->second = std::move(v);
            else batch.emplace_back(k, std::move(v));
        }
    }

    // What the file already holds is not written again: an ordinary start writes nothing, and
    // any other writes all it has to in one transaction. A new file after a damaged one holds
    // none of it yet.
    if (!recovered_) {
        // Only exact equals are dropped; a repaired or defaulted value differs from the file and
        // stays.
        std::erase_if(batch, [this](const auto& b) {
            auto it = s_->stored.find(b.first);
            return it != s_->stored.end() && it->second == b.second;
        });
    }
    for (auto& [k, v] : batch) s_->take(k, std::move(v));
    // A failure does not stop the opening: the changes remain pending and go out with the next
    // successful commit.
    commit();
}

// ---------------------------------------------------------------- properties

bool SO::flag(const char* key) const {
    // The type is checked before get, which would throw on a mismatch. A missing or mistyped entry
    // reads as false, and in the two readers below as 0 or an empty text.
    auto it = s_->mem.find(key);
    return it != s_->mem.end() && it->second.is_boolean() && it->second.get<bool>();
}

unsigned SO::uint(const char* key) const {
    auto it = s_->mem.find(key);
    return it != s_->mem.end() && isUint(it->second) ? it->second.get<unsigned>() : 0u;
}

std::string SO::text(const char* key) const {
    auto it = s_->mem.find(key);
    return it != s_->mem.end() && it->second.is_string() ? it->second.get<std::string>() : std::string();
}

// A false result means the file was not written; the new value holds in memory all the same.
bool SO::setProp(const char* key, bool v) {
    s_->keep(key, v);
    return commit();
}

bool SO::setProp(const char* key, unsigned v) {
    s_->keep(key, v);
    return commit();
}

bool SO::setProp(const char* key, const std::string& v) {
    s_->keep(key, v);
    return commit();
}

bool SO::setTipsOk(const std::string& key) {
    // The keys are joined by commas, so a key containing one would read back as two.
    if (key.empty() || key.find(',') != std::string::npos) {
        Jux::traceCS(kTag, "refused coach-mark key", key);
        return false;
    }
    // A key already listed is a success and writes nothing, which keeps the list free of
    // duplicates.
    if (isTip(key)) return true;
    const std::string list = tipsOk();
    // "a,b" and the key "c" give "a,b,c".
    return setProp("tipsOk", list.empty() ? key : list + "," + key);
}

bool SO::isTip(const std::string& key) const {
    if (key.empty()) return false;
    // Whole pieces are compared, so "deck" is not found in a list that holds only "deck2".
    for (const std::string& k : split(tipsOk(), ','))
        if (k == key) return true;
    return false;
}

std::string SO::ewld() const {
    const std::string plain = main_.cc ? main_.cc->decrypt(text("ewld")) : std::string();
    const auto f = split(plain, ',');
    // Names and numbers alternate, as in "exp,10,win,5,lose,2,draw,1". Text that does not decrypt
    // to this shape reads as the zero record, so callers can count on the eight fields.
    if (f.size() < 8 || f[0] != "exp" || f[2] != "win" || f[4] != "lose" || f[6] != "draw") return kZeroRecord;
    return plain;
}

bool SO::setEwld(const std::string& record) {
    // Without a cipher the record is refused, not stored in plain text.
    if (!main_.cc) {
        report("no store cipher: the progress record is not stored");
        return false;
    }
    return setProp("ewld", main_.cc->encrypt(record));
}

// In "exp,10,win,5,lose,2,draw,1" index 3 gives 5. An index past the end, or a piece that is no
// number, gives 0.
unsigned SO::ewldField(size_t i) const {
    const auto f = split(ewld(), ',');
    if (i >= f.size()) return 0;
    return parseUint(f[i]).value_or(0);
}

bool SO::setRecord(unsigned e, unsigned w, unsigned l, unsigned d) {
    // The names and their order must match what ewld checks, or the record would read back as
    // zeros.
    return setEwld("exp," + std::to_string(e) + ",win," + std::to_string(w) + ",lose," + std::to_string(l) +
                   ",draw," + std::to_string(d));
}

unsigned SO::v4vc() const {
    if (!main_.cc) return 0;
    // Text that does not decrypt to a plain number counts as 0 points.
    return parseUint(main_.cc->decrypt(text("v4vc"))).value_or(0);
}

bool SO::setV4vc(unsigned v) {
    if (!main_.cc) {
        report("no store cipher: the credit points are not stored");
        return false;
    }
    const bool ok = setProp("v4vc", main_.cc->encrypt(std::to_string(v)));
    // Called even when the write failed, since the new amount already holds in memory.
    if (onCreditChange) onCreditChange(v);
    return ok;
}

// ---------------------------------------------------------------- decks

std::string SO::deckText(const char* key, unsigned n) const {
    auto it = s_->stored.find(key);
    // An unknown deck, a missing key or an entry that is no text gives an empty text.
    if (n >= kDecks || it == s_->stored.end() || !it->second.is_array() || n >= it->second.size()) return {};
    const Json& v = it->second[n];
    return v.is_string() ? v.get<std::string>() : std::string();
}

unsigned SO::deckColor(const char* key, unsigned n) const {
    auto it = s_->stored.find(key);
    if (n >= kDecks || it == s_->stored.end() || !it->second.is_array() || n >= it->second.size()) return 1;
    const Json& v = it->second[n];
    const unsigned c = isUint(v) ? v.get<unsigned>() : 0u;
    // Colours start at 1: a stored 0 or an unreadable entry is answered as 1.
    return c == 0 ? 1u : c;
}

bool SO::setDeck(const char* key, unsigned n, unsigned v) {
    // put swaps one entry and queues the whole array; if it refuses, the commit is not reached and
    // the answer is false.
    return n < kDecks && s_->put(key, v, std::to_string(n)) && commit();
}

bool SO::setDeck(const char* key, unsigned n, const std::string& v) {
    return n < kDecks && s_->put(key, v, std::to_string(n)) && commit();
}

// ---------------------------------------------------------------- generic

bool SO::write(const std::string& key, const Value& value, const std::optional<std::string>& index) {
    // Only keys that already exist can be written this way. False means either a refused key or
    // index, or a failed write to the file.
    return s_->put(key, Json::parse(value.json()), index) && commit();
}

std::optional<SO::Value> SO::read(const std::string& key, const std::optional<std::string>& index) const {
    const Json* v = s_->get(key, index);
    if (!v) return std::nullopt;
    // The caller gets a copy as compact JSON text, which later changes to the store do not touch.
    return Value(Value::FromJson{}, compact(*v));
}
