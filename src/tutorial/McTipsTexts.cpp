// The tips of the tips panel, in the order of the Polish list; the English list is the same without
// the three tips that concern only Polish players.
#include "tutorial/McTips.hpp"

namespace {

// One hint in both languages. Keeping the pair in one entry gives the two lists the same order and
// makes a missing translation visible in the table. The pointers refer to string literals, which
// live as long as the program, so an entry owns nothing and the table can be constexpr.
struct Tip {
    // Must not be null: tipsOf() builds a std::string from it without a check, and building one
    // from a null pointer is undefined behaviour.
    const char* pl;
    // Only null leaves the tip out of the English list. An empty string would pass the check in
    // tipsOf() and come up as a blank tip. An entry written with the Polish text alone also gets
    // null here.
    const char* en;  // null: a Polish-only tip
};

// Adjacent literals are joined with nothing between them, so a text split over two lines needs its
// space before the closing quote. The comma between the two languages matters as well: without it
// both texts would become one Polish tip and the English one would be null, with no error from the
// compiler. A \n starts a new line in the tip, besides the wrapping at the field's width. Figures
// such as 2 health, 10 morale or seven cards are plain text here, so a change of the game's rules
// has to be repeated by hand in both languages.
constexpr Tip kTips[] = {
    {"Prowokatorzy, jak Krzykacz, Zadymiarz czy Gardłowy, ściągają na siebie ataki: przeciwnik musi ich pokonać, "
     "zanim dosięgnie reszty Twojej ekipy.",
     "Instigators such as the Loudmouth, the Troublemaker or the Chanter draw the attacks: the opponent has to beat "
     "them before reaching the rest of your crew."},
    {"Transparent zamienia dowolną Twoją postać w prowokatora. Użyj go na kimś, kto ma dużo życia.",
     "The Banner turns any of your characters into an instigator. Use it on someone with plenty of health."},
    {"Pułapka leży ukryta na Twojej połowie i zabiera 2 punkty życia postaci przeciwnika, która na nią wejdzie.",
     "A trap lies hidden on your half and takes 2 health from the opponent's character that steps on it."},
    {"Doping trybun daje 10 punktów morale i cofa postacie przeciwnika o jeden rząd.\nZachowaj go na trudny moment.",
     "The Crowd roar gives 10 morale and pushes the opponent's characters back one row.\nKeep it for a hard "
     "moment."},
    {"Psy atakują od razu po wejściu na boisko. Kaganiec odbiera zwierzęciu 2 punkty ataku.",
     "Dogs attack as soon as they are put on the board. A muzzle takes 2 attack from an animal."},
    {"Hycel wyprowadza z boiska wszystkie zwierzęta, także Twoje. Sprawdź, czyje psy stoją na boisku.",
     "The Dog catcher takes every animal off the board, yours too. Check whose dogs are on the board first."},
    {"Noże do rzucania i butelki trafiają na odległość. Im dalej cel, tym mniejsza szansa na trafienie.",
     "Throwing knives and bottles hit at range. The further the target, the smaller the chance to hit."},
    {"Tarcza odbija rzuty, ale raca rozbija ją jednym celnym rzutem.",
     "A shield bounces throws, but a flare breaks it with one sure throw."},
    {"Doping podwaja atak postaci. Najlepiej działa na tych, którzy już mają broń.",
     "Doping doubles a character's attack. It works best on those who already carry a weapon."},
    {"Kupa leży na polu przez kilka rund i nikt nie może na nie wejść. Zablokuj nią drogę przeciwnikowi.",
     "Dung lies on a field for a few rounds and nobody can step there. Block the opponent's way with it."},
    {"Babcia nie walczy, ale mężczyźni nie podniosą na nią ręki. Postaw ją przed słabszymi postaciami.",
     "Granny does not fight, but men will not raise a hand to her. Put her in front of weaker characters."},
    {"Werbownik po wejściu na boisko przeciąga na Twoją stronę postacie przeciwnika: Krzykacz, Zadymiarz i Młody.",
     "The Recruiter wins over the opponent's Loudmouth, Troublemaker and Youngster when she enters the board."},
    {"Ratownik i Maskotka leczą sąsiadów. Trzymaj ich blisko tych, którzy walczą w pierwszym rzędzie.",
     "The Medic and the Mascot heal their neighbours. Keep them close to those fighting in the front row."},
    {"W ręce możesz mieć najwyżej siedem kart. Graj nimi, zamiast czekać na lepsze.",
     "You can hold seven cards at most. Play them instead of waiting for better ones."},
    {"Morale na start to średnia propozycji obu graczy, więc gra toczy się o 33, 49, 66, 83 albo 99 punktów.",
     "The starting morale is the average of both proposals, so a game is played for 33, 49, 66, 83 or 99 points."},
    {"Każda postać przeciwnika stojąca na Twojej połowie odbiera Ci morale na koniec rundy. Nie zostawiaj jej tam.",
     "Every opponent's character standing on your half takes morale from you at the end of the round. Do not "
     "leave it there."},
    {"Postać, która przeszła o jedno pole, ma do końca rundy połowę ataku (zaokrągloną w górę).",
     "A character that moved one field has half its attack until the end of the round (halves go up)."},
    {"Większość mężczyzn nie zaatakuje kobiet. Kobiety w ekipie to dobra osłona.",
     "Most men will not attack women. Women in your crew make good cover."},
    {"Rzut na odległość 5 pól rzadko trafia. Podejdź bliżej, zanim rzucisz.",
     "A throw over a distance of 5 fields rarely hits. Get closer before you throw."},
    {"Postacie przeciwnika stoją na ciemniejszym tle, Twoje na jaśniejszym.",
     "The opponent's pieces stand on the darker background, your own on the lighter one."},
    {"Szara postać nie ma już w tej rundzie żadnej akcji. Zakończ rundę, gdy wszystkie Twoje są szare.",
     "A grey piece has no action left in this round. Finish your round when all of yours are grey."},
    {"Dźwięki i megafon możesz wyłączyć w ustawieniach gry.",
     "You can turn the sounds and the megaphone off in the game's settings."},
    {"W ustawieniach wybierzesz godziny, w których gra może Cię powiadamiać o przeciwnikach.",
     "In the settings you choose the hours in which the game may notify you about opponents."},
    {"Za zwycięstwa i wyjątkowe zagrania zdobywasz osiągnięcia. Zajrzyj do nich z ekranu głównego.",
     "Victories and special moves earn you achievements. Look at them from the home screen."},
    {"Nie znasz jeszcze wszystkich zasad? Wprowadzenie w menu głównym pokaże je krok po kroku.",
     "Not sure of all the rules yet? The tutorial in the main menu shows them step by step."},
    {"Podoba Ci się gra? Oceń Kolvenę w sklepie, link znajdziesz w panelu Info.",
     "Do you like the game? Rate Tolvo in the store, the link is in the About panel."},
    {"Nazwę szalika wpiszesz też z polskimi literami: przytrzymaj klawisz Alt na klawiaturze gry.", nullptr},
    {"Załóż konto na stronie gry, a Twoje postępy i ekipy będą bezpieczne.", nullptr},
    {"Gra przerwana w trakcie liczy się jako przegrana. Nie wychodź przed końcem meczu.", nullptr},
};

}  // namespace

// Returns a new vector each time, so show() can shuffle its copy while the table keeps its order.
// As the table stands, lng 1 gives 29 tips and any other value, 0 included, gives 26. The three
// Polish-only tips come last, so before shuffling the first 26 places hold the same hints in both
// languages; a Polish-only tip placed earlier would shift the English ones after it.
std::vector<std::string> McTips::tipsOf(unsigned lng) {
    std::vector<std::string> v;
    // The loop takes its length from the table, so a new entry needs no count changed anywhere.
    for (const Tip& t : kTips) {
        // The null check applies to the English text alone: in Polish a tip is taken whether or
        // not it has a translation. It has to come before emplace_back, which makes a std::string
        // from the pointer.
        if (lng == 1) v.emplace_back(t.pl);
        else if (t.en) v.emplace_back(t.en);
    }
    return v;
}
