/*
 * Keeps the narration script as one constant table and hands out one step in one language at a
 * time. An entry holds the page times, the end time and the words, in that order, and the two
 * lists run in parallel: the time at index i belongs to the words at index i. They therefore need
 * equal length, times that rise from 0, and an end after the last page. The tutorial schedules its
 * page changes and the end of the step from these numbers, and the asset tests compare the length
 * of each sound file with the end time, so a changed end needs a matching sound.
 */
#include "tutorial/TutorialScript.hpp"

#include <array>

namespace {

using Step = TutorialStepScript;

// [step - 1][language - 1]
const std::array<std::array<Step, 2>, TutorialScript::kSteps> kScript{{
    {{
        {{0, 8, 16, 19.2, 24, 28.5},
         35,
         {"Cześć! Jestem Roziruva. Pokażę ci, jak się gra w Kolvenę.",
          "To gra karciana dla dwóch graczy. Zawsze grasz przez internet, z prawdziwym przeciwnikiem.",
          "Każdy gracz ma swoją ekipę.", "Ekipa to talia kart: postacie, bronie i dodatki.",
          "Wygrywa ten, kto pierwszy sprowadzi morale rywala do zera.", "Zaczynamy? Przejdźmy do kart!"}},
        {{0, 7.5, 15.3, 18, 24, 28.5},
         36,
         {"Hi! I'm Rozuri, and I'll show you how to play Tolvo.",
          "It's a card game for two players. You always play online, against a real opponent.",
          "Every player has a crew.", "A crew is a deck of cards: characters, weapons and add-ons.",
          "Whoever brings the rival's morale down to zero first, wins.", "Ready? Let's look at the cards!"}},
    }},
    {{
        {{0, 4, 9, 13.5, 17, 24.5, 30, 33.6, 38},
         46,
         {"Są trzy rodzaje kart.",
          "Postacie walczą na boisku, bronie je wzmacniają, a dodatki działają na wiele sposobów.",
          "Karty dzielą się na siedem kategorii.", "Pięć poziomów postaci, bronie i dodatki.",
          "Każda karta kosztuje punkty ruchu. Postać ma też atak i życie.",
          "Przytrzymaj palec na karcie, a zobaczysz jej opis.", "Swoją ekipę układasz w edytorze.",
          "Dotknij karty, aby dodać jej kopię.", "Drugie dotknięcie dodaje drugą kopię, a trzecie je usuwa."}},
        {{0, 4.5, 9, 13.5, 17.6, 23.5, 28, 31, 35.4},
         43,
         {"There are three kinds of cards.",
          "Characters fight on the board, weapons make them stronger, and add-ons work in many ways.",
          "The cards come in seven categories.", "Five character levels, weapons and add-ons.",
          "Every card costs movement points. A character also has attack and health.",
          "Hold your finger on a card to read its description.", "You build your crew in the editor.",
          "Tap a card to add a copy of it.", "A second tap adds a second copy, and a third one removes them."}},
    }},
    {{
        {{0, 1.6, 8.5, 13, 17.5, 25.5, 29.5, 32.5, 35.5},
         41,
         {"Oto boisko.", "Ma szesnaście pól. Górna połowa należy do rywala, dolna do ciebie.",
          "Tu widzisz morale przeciwnika.", "Każda pokonana postać obniża morale swojej ekipy.",
          "Postacie wystawiasz na swojej połowie: w pierwszej albo w drugiej linii.",
          "Gdy morale spadnie do zera, mecz się kończy.", "Na górze widzisz punkty ruchu.",
          "Płacisz nimi za zagrane karty.", "W każdej rundzie dostajesz ich więcej."}},
        {{0, 1.6, 9.5, 13.5, 19.5, 27.5, 31.5, 34.5, 37.2},
         42.5,
         {"This is the board.", "It has sixteen fields. The top half belongs to your rival, the bottom half to you.",
          "Here you see your opponent's morale.", "Every character knocked out lowers the morale of its crew.",
          "You put your characters on your half: in the first or in the second line.",
          "When the morale drops to zero, the match is over.", "At the top you see your movement points.",
          "You pay for the cards you play with them.", "You get more of them every round."}},
    }},
    {{
        {{0, 6, 12, 18.5, 26, 33.5, 39.5, 43},
         50,
         {"Pasek pokazuje twoje punkty ruchu.",
          "W pierwszej rundzie masz jeden punkt, w każdej następnej o jeden więcej.",
          "Oto twoja postać i postać przeciwnika.", "Niebieskie pola pokazują, dokąd może pójść twoja postać.",
          "Czerwone pole to cel ataku.", "Przeciągnij swoją postać na rywala, aby go zaatakować.", "Uderzenie!",
          "Morale przeciwnika spada. Tak się wygrywa!"}},
        {{0, 6.2, 11.7, 17, 24, 34, 40, 44},
         51,
         {"This bar shows your movement points.",
          "In the first round you have one point, and one more in every round after.",
          "Here are your character and your opponent's.", "The blue fields show where your character can go.",
          "The red field is the target of an attack.", "Drag your character onto the rival to attack.", "Hit!",
          "The opponent's morale drops. That's how you win!"}},
    }},
    {{
        {{0, 3, 6.5, 15, 20, 24.5, 30.5, 36.5},
         44,
         {"Koniec meczu!", "Po każdej grze widzisz wynik.",
          "Za mecze zdobywasz doświadczenie. Nowe poziomy odblokowują karty i wzory szalików.",
          "Możesz też poprosić o rewanż.", "Punkty wsparcia pomagają wymienić karty na starcie.",
          "Zdobędziesz je na przykład za polubienie gry.", "Teraz ułóż swoją ekipę i znajdź przeciwnika.",
          "Powodzenia! Do zobaczenia na boisku!"}},
        {{0, 3, 6, 14, 21.5, 26.5, 33, 39.4},
         47,
         {"The match is over!", "After every game you see the result.",
          "Matches give you experience. New levels unlock cards and scarf designs.",
          "You can also ask for a rematch.", "Credit points help you exchange cards at the start.",
          "You earn them, for example, by liking the game.", "Now build your crew and find an opponent.",
          "Good luck! See you on the board!"}},
    }},
}};

}  // namespace

// The reference points into the constant table and stays valid while the program runs, so callers
// may keep it without copying. The table holds vectors and strings that are built at start-up. For
// that reason this must not be called from the initialiser of a global in another source file,
// where the table might not be built yet.
const TutorialStepScript& TutorialScript::step(unsigned nr, unsigned lng) {
    // The test comes before the subtraction because nr is unsigned: 0 - 1 would wrap round to a
    // huge index. Both 0 and 6 end up at index 0, while 5 gives the last index, 4.
    const unsigned s = (nr >= 1 && nr <= kSteps) ? nr - 1 : 0;
    // The language test yields 0 or 1 for any input, so neither index can leave the table. step(3,
    // 2) reads kScript[2][1], the English board step that ends at 42.5, and step(3, 7) returns the
    // same entry.
    return kScript[s][lng == 1 ? 0 : 1];
}
