#include "runtime/SdlWindow.hpp"

#include "runtime/QuietStderr.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace rt {

namespace {

std::optional<Key> keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(Stage& stage, const std::string& title, int width, int height,
                                           std::string* error) {
    auto failWith = [error](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    int rc = 0;
    {
        QuietStderr quiet;  // display libraries report a missing server themselves
        rc = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (rc != 0) return failWith("cannot open a display");
    // Without a display SDL falls back to an invisible window; that is only wanted when asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetError("no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
        return failWith("cannot open a display");
    }
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE);
    if (!w) {
        auto r = failWith("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return r;
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, 0);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        auto res = failWith("cannot draw into the window");
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return res;
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(stage, w, r));
}

SdlWindow::SdlWindow(Stage& stage, SDL_Window* w, SDL_Renderer* r) : stage_(stage), win_(w), ren_(r) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(w)), &mode) == 0) {
        deskW_ = mode.w;
        deskH_ = mode.h;
    }
    syncSize();
}

SdlWindow::~SdlWindow() {
    if (hand_) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(hand_);
    }
    if (tex_) SDL_DestroyTexture(tex_);
    SDL_DestroyRenderer(ren_);
    SDL_DestroyWindow(win_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::syncSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(win_, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (frame_ && frame_->width() == w && frame_->height() == h) return;
    if (tex_) SDL_DestroyTexture(tex_);
    tex_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    frame_ = BitmapData::create(w, h);
    stage_.setWindowSize(w, h);
    stage_.markDirty();
}

bool SdlWindow::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: closeRequested_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncSize();
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_SHOWN && !shownOnce_ && onActive_) {
                shownOnce_ = true;  // the app comes to the front when its window first shows
                onActive_(true);
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && onActive_) onActive_(false);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED && onActive_) onActive_(true);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) stage_.pointerDownPx(e.button.x, e.button.y);
            else if (e.button.button == SDL_BUTTON_X1) stage_.keyDown(Key::Back);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) stage_.pointerUpPx(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION: stage_.pointerMovePx(e.motion.x, e.motion.y); break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) {
                if (auto k = keyOf(e.key.keysym.sym)) stage_.keyDown(*k);
            }
            break;
        default: break;
        }
    }
    const Cursor want = stage_.pointerCursor();
    if (want != shown_) {
        if (want == Cursor::Hand && !hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        SDL_SetCursor(want == Cursor::Hand && hand_ ? hand_ : SDL_GetDefaultCursor());
        shown_ = want;
    }
    return !closeRequested_;
}

void SdlWindow::present() {
    syncSize();
    const bool drew = stage_.renderIfNeeded(*frame_);
    if (drew && tex_) {
        cairo_surface_t* cs = frame_->surface();
        cairo_surface_flush(cs);
        SDL_UpdateTexture(tex_, nullptr, cairo_image_surface_get_data(cs), cairo_image_surface_get_stride(cs));
    }
    if (!drew && !exposed_) return;
    exposed_ = false;
    SDL_RenderClear(ren_);
    if (tex_) SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
    SDL_RenderPresent(ren_);
}

void SdlWindow::place(double x, double y, double width, double height) {
    SDL_SetWindowSize(win_, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    SDL_SetWindowPosition(win_, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    syncSize();
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(win_, title.c_str()); }

} // namespace rt
