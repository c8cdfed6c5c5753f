#pragma once
#include "runtime/BitmapData.hpp"
#include "runtime/DisplayObject.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace rt {

class Stage;

// A desktop window showing a Stage. The stage draws into a window-sized bitmap only when something
// changed, and only the rectangles it drew again go to the screen: by default straight into the
// window's own surface (software; no GL is loaded), or, when the environment names a render
// driver in SDL_RENDER_DRIVER, into a streaming texture of that renderer, updated per rectangle.
// An expose, a resize or a restore sends the whole frame. Pointer, key and window events are
// turned into the stage's own input: the left button is the pointer, Escape and the mouse's back
// button are the system back key.
class SdlWindow {
public:
    enum class Output { Surface, Renderer };

    // Null (with `error` set) when no display can be opened.
    static std::unique_ptr<SdlWindow> open(Stage& stage, const std::string& title, int width, int height,
                                           std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every waiting event. Answers false once the window has been asked to close.
    bool pollEvents();
    // Sleeps until an event waits (input, the window's own, or one posted by another thread, such
    // as the mixer's) or `seconds` have passed; answers whether one waits. The events stay queued
    // for pollEvents.
    bool waitEvent(double seconds);
    bool closeRequested() const { return closeRequested_; }
    // The cursor the window shows now (follows the stage's pointer cursor after each poll).
    Cursor shownCursor() const { return shown_; }
    // Draws the stage if it changed (or the window needs it again) and shows it; nothing while the
    // window is minimised.
    void present();
    // present() would show something: the stage changed, or the screen needs the last frame again.
    bool needsPresent() const;
    bool minimised() const { return minimised_; }
    Output output() const { return ren_ ? Output::Renderer : Output::Surface; }
    // The window pixels the last present sent to the screen (the whole window for a whole frame).
    const std::vector<Rect>& lastSent() const { return lastSent_; }
    // What the window shows now, read back from its surface or renderer (for tests).
    BitmapDataPtr shownPixels() const;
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
    // Sends these window rectangles of the frame to the screen.
    void send(const std::vector<Rect>& rects);
    void sendToSurface(const std::vector<Rect>& rects);
    void sendToRenderer(const std::vector<Rect>& rects);
    void onWindowEvent(int event);

    Stage& stage_;
    SDL_Window* win_;
    SDL_Renderer* ren_;  // null: the window's own surface
    SDL_Texture* tex_ = nullptr;
    BitmapDataPtr frame_;
    int deskW_ = 1920, deskH_ = 1080;
    bool closeRequested_ = false;
    bool exposed_ = true;  // the screen needs the whole last frame again
    bool minimised_ = false;
    bool shownOnce_ = false;
    std::vector<Rect> lastSent_;
    Cursor shown_ = Cursor::Default;
    SDL_Cursor* hand_ = nullptr;
    std::function<void(bool)> onActive_;
};

} // namespace rt
