#pragma once
#include "core/DeckName.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Main;
struct sqlite3;

// The persisted store: one SQLite file "baza" in the player's data folder, a key/value table whose
// values are JSON (flags, unsigned numbers, texts, arrays of four entries for the decks).
// Every property keeps an in-memory copy loaded at opening; each set stores the copy and commits it
// to the file in its own transaction before it returns. A commit that fails is logged and reported
// (the setter answers false, `writeFailed()` turns true) and the value is kept and committed again
// with the next write, so nothing is dropped while the file is unwritable.
// A file that is not a readable store is moved aside as "baza.damaged" (what can still be read from
// it is kept) and the store starts from the defaults.
class SO {
public:
    // A value under a key as the file keeps it: JSON (a flag, a number, a text, an array or a
    // record), held as its compact text so that this header needs no JSON library. It converts
    // from the plain kinds, so `write("isSound", false)` reads as it should.
    class Value {
    public:
        Value(bool v);
        Value(int v);
        Value(unsigned v);
        Value(const char* v);  // a text; a broken UTF-8 sequence becomes U+FFFD
        Value(const std::string& v);
        const std::string& json() const { return json_; }
        std::optional<std::string> text() const;  // the text, when the value is one
        bool operator==(const Value&) const = default;

    private:
        friend class SO;
        struct FromJson {};
        Value(FromJson, std::string json) : json_(std::move(json)) {}
        std::string json_;
    };

    static constexpr const char* kFileName = "baza";
    static constexpr const char* kZeroRecord = "exp,0,win,0,lose,0,draw,0";
    static constexpr unsigned kDecks = 4;

    // Opens the store. Built by the start-up chain (step 3), it continues the chain by calling
    // `nextInit` of Main on the next turn of the scheduler, once Main holds it.
    explicit SO(Main& m);
    ~SO();
    SO(const SO&) = delete;
    SO& operator=(const SO&) = delete;

    // --- plain properties (setters answer whether the change reached the file)
    bool acceptedWarning() const { return flag("acceptedWarning"); }
    bool setAcceptedWarning(bool v) { return setProp("acceptedWarning", v); }
    std::string alternativeID() const { return text("alternativeID"); }
    std::string sId() const { return text("sId"); }
    bool setSId(const std::string& v) { return setProp("sId", v); }
    bool isVibes() const { return flag("isVibes"); }
    bool setIsVibes(bool v) { return setProp("isVibes", v); }
    bool isSound() const { return flag("isSound"); }
    bool setIsSound(bool v) { return setProp("isSound", v); }
    bool isMusic() const { return flag("isMusic"); }
    bool setIsMusic(bool v) { return setProp("isMusic", v); }
    bool isVoices() const { return flag("isVoices"); }
    bool setIsVoices(bool v) { return setProp("isVoices", v); }
    bool isMegafon() const { return flag("isMegafon"); }
    bool setIsMegafon(bool v) { return setProp("isMegafon", v); }
    bool isNotify() const { return flag("isNotify"); }
    bool setIsNotify(bool v) { return setProp("isNotify", v); }
    unsigned notifyType() const { return uint("notifyType"); }
    bool setNotifyType(unsigned v) { return setProp("notifyType", v); }
    unsigned notifyLeagueType() const { return uint("notifyLeagueType"); }
    bool setNotifyLeagueType(unsigned v) { return setProp("notifyLeagueType", v); }
    bool isResourcesGCM() const { return flag("isResourcesGCM"); }
    bool setIsResourcesGCM(bool v) { return setProp("isResourcesGCM", v); }
    bool bonusRate() const { return flag("bonusRate"); }
    bool setBonusRate(bool v) { return setProp("bonusRate", v); }
    bool bonusLike() const { return flag("bonusLike"); }
    bool setBonusLike(bool v) { return setProp("bonusLike", v); }
    unsigned lng() const { return uint("lng"); }
    bool setLng(unsigned v) { return setProp("lng", v); }
    bool sentDecks() const { return flag("sentDecks"); }
    bool setSentDecks(bool v) { return setProp("sentDecks", v); }
    std::string addB5() const { return text("addB5"); }
    bool setAddB5(const std::string& v) { return setProp("addB5", v); }
    std::string gcmID() const { return text("gcmID"); }
    bool setGcmID(const std::string& v) { return setProp("gcmID", v); }
    bool fcmRegistered() const { return flag("fcmRegistered"); }
    bool setFcmRegistered(bool v) { return setProp("fcmRegistered", v); }
    bool trySignIn() const { return flag("trySignIn"); }
    bool setTrySignIn(bool v) { return setProp("trySignIn", v); }
    bool autoSignIn() const { return flag("autoSignIn"); }
    bool setAutoSignIn(bool v) { return setProp("autoSignIn", v); }
    bool gameInProgress() const { return flag("gameInProgress"); }
    bool setGameInProgress(bool v) { return setProp("gameInProgress", v); }
    unsigned proposeMorale() const { return uint("proposeMorale"); }
    bool setProposeMorale(unsigned v) { return setProp("proposeMorale", v); }
    unsigned lastPlace() const { return uint("lastPlace"); }
    bool setLastPlace(unsigned v) { return setProp("lastPlace", v); }

    // --- acknowledged coach marks: keys joined by ","; compared as whole keys
    std::string tipsOk() const { return text("tipsOk"); }
    bool setTipsOk(const std::string& key);  // appends the key unless it is already listed
    bool isTip(const std::string& key) const;

    // --- enciphered values
    std::string ewld() const;  // the progress record, or the zero record when damaged
    bool setEwld(const std::string& record);
    unsigned exp() const { return ewldField(1); }
    unsigned win() const { return ewldField(3); }
    unsigned lose() const { return ewldField(5); }
    unsigned draw() const { return ewldField(7); }
    bool setExp(unsigned v) { return setRecord(v, win(), lose(), draw()); }
    bool setWin(unsigned v) { return setRecord(exp(), v, lose(), draw()); }
    bool setLose(unsigned v) { return setRecord(exp(), win(), v, draw()); }
    bool setDraw(unsigned v) { return setRecord(exp(), win(), lose(), v); }
    unsigned v4vc() const;  // the credit points; 0 when damaged
    bool setV4vc(unsigned v);  // also tells onCreditChange the new total
    // Told the new credit total after every set of it that has a cipher to store it with, whether
    // or not the commit succeeded (Main posts it to the server); nothing when unset.
    std::function<void(unsigned)> onCreditChange;

    // --- deck slots 0..3 (stored values; a colour stored as 0 reads as 1)
    std::string getName(unsigned n) const { return deckText("dName", n); }
    unsigned getColor1(unsigned n) const { return deckColor("dColor1", n); }
    unsigned getColor2(unsigned n) const { return deckColor("dColor2", n); }
    unsigned getColor3(unsigned n) const { return deckColor("dColor3", n); }
    unsigned getColor4(unsigned n) const { return deckColor("dColor4", n); }
    std::string getCards(unsigned n) const { return deckText("dCards", n); }
    // a name is stored without separators and bounded (DeckName::clean)
    bool setName(unsigned n, const std::string& v) { return setDeck("dName", n, DeckName::clean(v)); }
    bool setColor1(unsigned n, unsigned v) { return setDeck("dColor1", n, v); }
    bool setColor2(unsigned n, unsigned v) { return setDeck("dColor2", n, v); }
    bool setColor3(unsigned n, unsigned v) { return setDeck("dColor3", n, v); }
    bool setColor4(unsigned n, unsigned v) { return setDeck("dColor4", n, v); }
    bool setCards(unsigned n, const std::string& v) { return setDeck("dCards", n, v); }
    bool setId(unsigned n, unsigned v) { return setDeck("dId", n, v); }

    // --- generic access to stored values (not the in-memory copies of the properties)
    // Stores only under a key that exists (and, with an index, only into an existing entry of the
    // stored array or record); answers false otherwise or when the commit fails.
    bool write(const std::string& key, const Value& value, const std::optional<std::string>& index = std::nullopt);
    // The stored value or its entry; nullopt when the key (or the entry) does not exist.
    std::optional<Value> read(const std::string& key, const std::optional<std::string>& index = std::nullopt) const;

    // Sets made while a Batch lives are committed together, in one transaction, when the last
    // open Batch ends: a group of sets that belong together costs one write. Inside it a setter
    // answers true once the change is taken; a commit that then fails is reported as for a single
    // set and the changes are kept for the next write.
    class Batch {
    public:
        explicit Batch(SO& so) : so_(so) { ++so_.batchDepth_; }
        ~Batch() {
            if (--so_.batchDepth_ == 0) so_.commit();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SO& so_;
    };

    // --- health of the file
    bool writeFailed() const { return writeFailed_; }  // the last commit failed
    const std::string& lastError() const { return lastError_; }
    bool recoveredDamagedFile() const { return recovered_; }  // a damaged file was moved aside at opening
    const std::string& damagedCopyPath() const { return damagedCopy_; }
    const std::string& path() const { return path_; }
    size_t uncommittedChanges() const;
    void setBusyTimeout(int ms);  // how long a commit waits for another holder of the file

    static std::vector<std::string> defaultDeckNames(unsigned lng);
    static const char* starterDeck();

private:
    // The values as JSON: what the file holds, the in-memory copies of the properties and the
    // changes not yet committed (SO.cpp).
    struct Stored;

    bool flag(const char* key) const;
    unsigned uint(const char* key) const;
    std::string text(const char* key) const;
    bool setProp(const char* key, bool v);
    bool setProp(const char* key, unsigned v);
    bool setProp(const char* key, const std::string& v);
    bool setProp(const char* key, const char* v) = delete;  // would be taken as a flag
    unsigned ewldField(size_t i) const;
    bool setRecord(unsigned e, unsigned w, unsigned l, unsigned d);
    std::string deckText(const char* key, unsigned n) const;
    unsigned deckColor(const char* key, unsigned n) const;
    bool setDeck(const char* key, unsigned n, unsigned v);
    bool setDeck(const char* key, unsigned n, const std::string& v);
    bool setDeck(const char* key, unsigned n, const char* v) = delete;

    void openFile();
    void moveDamagedAside();
    void openDefaults();
    bool commit();  // writes the changes taken so far in one transaction, unless a Batch is open
    void report(const std::string& what);

    Main& main_;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::unique_ptr<Stored> s_;
    int batchDepth_ = 0;
    bool writeFailed_ = false;
    bool recovered_ = false;
    std::string damagedCopy_;
    std::string lastError_;
};
