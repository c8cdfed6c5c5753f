#include "battle/McVoices.hpp"

McVoices::McVoices(Main& m) : HasMain(&m) {
    setName("voices_mc");
    setVisible(false);
}
