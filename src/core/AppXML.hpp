#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Main;

// The card catalogue, read once from the packaged "cards.xml" and answered by card id. Descriptions
// and voice counts are kept in the language of the store when the file is parsed.
class AppXML {
public:
    static constexpr const char* kFile = "cards.xml";

    struct Card {
        std::string sId, sex;
        unsigned attack = 0, health = 0, points = 0, unlock = 0;
        std::string desc;
        unsigned sfxS = 0, sfxF = 0, sfxA = 0, sfxE = 0;
    };
    enum class State { Loading, Loaded, Failed };

    // Starts reading the file through the packaged-file loader. When built by the start-up chain
    // (step 4), a parsed file continues the chain with `nextInit` of Main.
    explicit AppXML(Main& m);
    ~AppXML();

    // Parses the file's text; answers false (state Failed, `error()` set, `onFailed` called) when it
    // is not a usable card list.
    bool processXML(std::string_view xml);

    // Called once when the card list cannot be used, with the logged reason; the start-up shows
    // `failureMessage` to the player.
    std::function<void(const std::string& reason)> onFailed;

    State state() const { return state_; }
    const std::string& error() const { return error_; }
    static std::string failureMessage(unsigned lng);

    // Fingerprint: sId, sex, attack, health, points, unlock of every card in file order, as written.
    const std::string& forConfirm() const { return forConfirm_; }

    // Card category by the id's first letter: a-e 1-5, w 6, z 7, anything else 0.
    static unsigned category(std::string_view sId);
    static bool isWellFormedId(std::string_view sId);  // a letter a-z followed by 1-3 digits
    // The ids that the rules of the game name.
    static const std::vector<std::string>& ruleIds();

    std::vector<std::string> getSId(unsigned category) const;
    bool hasCard(std::string_view sId) const { return find(sId) != nullptr; }
    const std::vector<Card>& cards() const { return cards_; }

    std::string getCardSex(std::string_view sId) const;  // "a" when unknown
    unsigned getCardAttack(std::string_view sId) const;
    unsigned getCardHealth(std::string_view sId) const;
    unsigned getCardPoints(std::string_view sId) const;
    unsigned getCardUnlock(std::string_view sId) const;
    std::string getCardDesc(std::string_view sId) const;
    unsigned getCardSfxS(std::string_view sId) const;
    unsigned getCardSfxF(std::string_view sId) const;
    unsigned getCardSfxA(std::string_view sId) const;
    unsigned getCardSfxE(std::string_view sId) const;

private:
    const Card* find(std::string_view sId) const;
    void fail(const std::string& reason);

    Main& main_;
    State state_ = State::Loading;
    std::string error_;
    std::string forConfirm_;
    std::vector<Card> cards_;
    std::shared_ptr<bool> alive_;
};
