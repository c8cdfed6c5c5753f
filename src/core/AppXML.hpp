#pragma once
#include "duel/CardCatalogue.hpp"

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
    static constexpr const char* kFile = CardCatalogue::kFile;

    using Card = CardCatalogue::Card;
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
    const std::string& forConfirm() const { return catalogue_.forConfirm(); }

    // Card category by the id's first letter: a-e 1-5, w 6, z 7, anything else 0.
    static unsigned category(std::string_view sId) { return CardCatalogue::category(sId); }
    // A letter a-z followed by 1-3 digits.
    static bool isWellFormedId(std::string_view sId) { return CardCatalogue::isWellFormedId(sId); }
    // The ids that the rules of the game name.
    static const std::vector<std::string>& ruleIds() { return CardCatalogue::ruleIds(); }

    std::vector<std::string> getSId(unsigned category) const { return catalogue_.idsOf(category); }
    bool hasCard(std::string_view sId) const { return catalogue_.has(sId); }
    const std::vector<Card>& cards() const { return catalogue_.cards(); }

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
    const Card* find(std::string_view sId) const { return catalogue_.find(sId); }
    void fail(const std::string& reason);

    Main& main_;
    State state_ = State::Loading;
    std::string error_;
    CardCatalogue catalogue_;
    std::shared_ptr<bool> alive_;
};
