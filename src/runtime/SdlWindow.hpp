#pragma once
#include "runtime/BitmapData.hpp"
#include "runtime/DisplayObject.hpp"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace rt {

class Stage;

// A desktop window showing a Stage. The stage draws into a window-sized bitmap only when something
// changed; the bitmap then goes to the screen through a streaming texture. Pointer, key and window
// events are turned into the stage's own input: the left button is the pointer, Escape and the
// mouse's back button are the system back key.
class SdlWindow {
public:
    // Null (with `error` set) when no display can be opened.
    static std::unique_ptr<SdlWindow> open(Stage& stage, const std::string& title, int width, int height,
                                           std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every waiting event. Answers false once the window has been asked to close.
    bool pollEvents();
    bool closeRequested() const { return closeRequested_; }
    // The cursor the window shows now (follows the stage's pointer cursor after each poll).
    Cursor shownCursor() const { return shown_; }
    // Draws the stage if it changed (or the window needs it again) and shows it.
    void present();
    // Moves and sizes the window (screen pixels).
    void place(double x, double y, double width, double height);
    void setTitle(const std::string& title);
    // The window's first showing counts as the app coming to the front; minimising it as sending the
    // app to the background, restoring it as coming back.
    void setActiveHandler(std::function<void(bool active)> h) { onActive_ = std::move(h); }
    // The size of the desktop the window opened on.
    int desktopWidth() const { return deskW_; }
    int desktopHeight() const { return deskH_; }

private:
    SdlWindow(Stage& stage, SDL_Window* w, SDL_Renderer* r);
    void syncSize();

    Stage& stage_;
    SDL_Window* win_;
    SDL_Renderer* ren_;
    SDL_Texture* tex_ = nullptr;
    BitmapDataPtr frame_;
    int deskW_ = 1920, deskH_ = 1080;
    bool closeRequested_ = false;
    bool exposed_ = true;  // the screen needs the last frame again
    bool shownOnce_ = false;
    Cursor shown_ = Cursor::Default;
    SDL_Cursor* hand_ = nullptr;
    std::function<void(bool)> onActive_;
};

} // namespace rt
