#pragma once
#include "core/HasMain.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Shape.hpp"
#include "runtime/TextField.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class McBtn;
class McTitle;

// One info box of the league view: a centred text over a background that grows downwards from
// the box's origin.
class McLeagueInfoBox : public rt::Clip {
public:
    explicit McLeagueInfoBox(const std::string& name);
    std::shared_ptr<rt::TextField> info_txt;
    std::shared_ptr<rt::Shape> mcBg;
    void fill(const std::string& text);
    static constexpr double kWidth = 620;
};

// The waiting view of a league search: a turning arrow until the server's first league data, then
// the player's standing in the league (games played of the limit, time left in the season) with a
// waiting note, or a plain text of the server.
class McGameLeague : public rt::Clip, public HasMain {
public:
    explicit McGameLeague(Main& m);
    ~McGameLeague() override;

    std::shared_ptr<McTitle> mcTitle;
    std::shared_ptr<rt::Clip> mcAnim, mcArrow;
    std::shared_ptr<McLeagueInfoBox> mcInfoBlack1, mcInfoBlack2;
    std::shared_ptr<McBtn> mcBtnCancel;

    void show();
    void animArrow(bool isAnim = true);
    // Shows one reply's league data; data that is malformed or unfit to show is logged and ignored
    // (the view keeps what it showed). Answers whether it was taken.
    bool updateInfo(const std::string& leagueData);

    // The league data's two forms: the standing's four fields, or a plain text.
    struct Standing {
        std::string label, played, limit, timeLeft;
    };
    struct Data {
        std::optional<Standing> standing;
        std::string plain;
    };
    static std::optional<Data> parse(const std::string& leagueData);

    static constexpr size_t kMaxData = 400;       // bytes of one reply's league data
    static constexpr size_t kMaxField = 60;       // bytes of a label or a time-left text
    static constexpr const char* kTurn = "animArrow";

private:
    void turn();
};
