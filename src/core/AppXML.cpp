/*
 * Loads the card list through Main's packaged-file loader, gives its text to the catalogue and
 * answers lookups by card id. The constructor starts the load, and the success callback runs
 * processXML, which moves the state to Loaded; failures to load or to parse go through fail(). The
 * getters don't look at the state: an id the catalogue cannot find gets a neutral default.
 */
#include "core/AppXML.hpp"

#include "core/Jux.hpp"
#include "core/Main.hpp"
#include "core/SO.hpp"
#include "runtime/FileLoader.hpp"

namespace {

constexpr const char* kTag = "AppXML";

} // namespace

AppXML::AppXML(Main& m) : main_(m), alive_(std::make_shared<bool>(true)) {
    if (!main_.env.files) {
        fail("no packaged-file loader");
        return;
    }
    // The callbacks may run after this object is gone. The weak copy expires together with alive_,
    // so they return before touching a member.
    std::weak_ptr<bool> alive = alive_;
    main_.env.files->load(
        kFile,
        [this, alive](const std::vector<unsigned char>& bytes) {
            if (alive.expired()) return;
            // Only at step 4 does a parsed file move the start-up on; at another step it would
            // skip part of the chain.
            if (processXML(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) &&
                main_.initStep == 4)
                main_.nextInit();
        },
        [this, alive](const std::string& reason) {
            if (alive.expired()) return;
            fail(std::string(kFile) + " cannot be read: " + reason);
        });
}

AppXML::~AppXML() = default;

void AppXML::fail(const std::string& reason) {
    // State and reason are set before onFailed runs, so the handler can already read them.
    state_ = State::Failed;
    error_ = reason;
    Jux::traceCS(kTag, reason);
    if (onFailed) onFailed(reason);
}

std::string AppXML::failureMessage(unsigned lng) {
    if (lng == 1) return "Nie udało się wczytać listy kart.\nZainstaluj grę ponownie.";
    return "The card list could not be read.\nPlease reinstall the game.";
}

bool AppXML::processXML(std::string_view xml) {
    // A loaded catalogue is kept and not parsed again, while a failed one may be tried again.
    if (state_ == State::Loaded) return true;
    const unsigned lng = main_.so ? main_.so->lng() : main_.lngOS;
    const CardCatalogue::Reading read = catalogue_.parse(xml, lng == 1);
    // Notes are traced before the result is tested, so they are logged for a refused file too.
    for (const std::string& note : read.notes) Jux::traceCS(kTag, note);
    if (!read) {
        fail(read.error);
        return false;
    }
    state_ = State::Loaded;
    return true;
}

std::string AppXML::getCardSex(std::string_view id) const {
    const Card* c = find(id);
    return c ? c->sex : std::string("a");
}
// The numeric getters answer 0 for an unknown id, the same as for a card whose value is 0; hasCard
// tells the two apart.
unsigned AppXML::getCardAttack(std::string_view id) const { const Card* c = find(id); return c ? c->attack : 0; }
unsigned AppXML::getCardHealth(std::string_view id) const { const Card* c = find(id); return c ? c->health : 0; }
unsigned AppXML::getCardPoints(std::string_view id) const { const Card* c = find(id); return c ? c->points : 0; }
unsigned AppXML::getCardUnlock(std::string_view id) const { const Card* c = find(id); return c ? c->unlock : 0; }
std::string AppXML::getCardDesc(std::string_view id) const { const Card* c = find(id); return c ? c->desc : std::string(); }
unsigned AppXML::getCardSfxS(std::string_view id) const { const Card* c = find(id); return c ? c->sfxS : 0; }
unsigned AppXML::getCardSfxF(std::string_view id) const { const Card* c = find(id); return c ? c->sfxF : 0; }
unsigned AppXML::getCardSfxA(std::string_view id) const { const Card* c = find(id); return c ? c->sfxA : 0; }
unsigned AppXML::getCardSfxE(std::string_view id) const { const Card* c = find(id); return c ? c->sfxE : 0; }
