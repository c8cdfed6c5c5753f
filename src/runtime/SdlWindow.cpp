/*
 * Connects a Stage to one SDL window: input events go to the stage as pointer and key calls, and
 * the frame the stage draws on the CPU goes out to the screen. pollEvents() drains the queue, and
 * syncSize() keeps the frame, the texture and the stage's idea of the window at the window's size.
 * present() lets the stage draw into frame_, then send() takes one of two routes fixed at opening:
 * the window's own surface, or a streaming texture when ren_ is set. Events set minimised_ and
 * exposed_; needsPresent() and present() read them to hold a frame back or to send it whole.
 */
#include "runtime/SdlWindow.hpp"

#include "runtime/QuietStderr.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace rt {

namespace {

// A key without an entry gives nullopt, and pollEvents() then drops the press.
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

// Returns null on failure, with the text in `error` when one is given. Each failure after the
// subsystem has started gives it back, since no SdlWindow exists yet whose destructor would.
std::unique_ptr<SdlWindow> SdlWindow::open(Stage& stage, const std::string& title, int width, int height,
                                           std::string* error) {
    // Reads SDL's current error text, so it has to run before cleanup calls that may replace that
    // text; the failure paths below keep its result and clean up afterwards.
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
        // Set after the subsystem is closed, so that this is the text failWith picks up.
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
    // The frame is drawn on the CPU: the window's own surface takes its rectangles as they are,
    // where SDL would otherwise put the surface on a GL texture sent whole (and load GL for it).
    // SDL's variable SDL_FRAMEBUFFER_ACCELERATION still decides when set; SDL_RENDER_DRIVER asks for
    // a renderer of that driver instead.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const char* renderDriver = SDL_getenv("SDL_RENDER_DRIVER");
    SDL_Renderer* r = nullptr;
    // An empty SDL_RENDER_DRIVER counts as unset. SDL does not allow a window's surface and a
    // renderer to be used together, so ren_ decides the route for the window's whole life.
    if ((renderDriver && *renderDriver) || !SDL_GetWindowSurface(w)) {
        r = SDL_CreateRenderer(w, -1, 0);
        if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
        if (!r) {
            auto res = failWith("cannot draw into the window");
            SDL_DestroyWindow(w);
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return res;
        }
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(stage, w, r));
}

// Takes ownership of the window and of the renderer, which is null on the surface route. With no
// frame_ yet, the closing syncSize() makes the first one and tells the stage its size.
SdlWindow::SdlWindow(Stage& stage, SDL_Window* w, SDL_Renderer* r) : stage_(stage), win_(w), ren_(r) {
    SDL_DisplayMode mode;
    // The display index is negative on error; the first display is asked then.
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(w)), &mode) == 0) {
        deskW_ = mode.w;
        deskH_ = mode.h;
    }
    minimised_ = (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    syncSize();
}

// The texture belongs to the renderer and the renderer to the window, so they go in that order.
// The subsystem closes last, matching the start in open().
SdlWindow::~SdlWindow() {
    if (hand_) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(hand_);
    }
    if (tex_) SDL_DestroyTexture(tex_);
    if (ren_) SDL_DestroyRenderer(ren_);
    SDL_DestroyWindow(win_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Cheap to call at any time: it returns early while the frame already has the window's size.
// Otherwise the new frame holds nothing of the old picture, so the stage is marked dirty and
// exposed_ makes the next present() send everything.
void SdlWindow::syncSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(win_, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (frame_ && frame_->width() == w && frame_->height() == h) return;
    if (ren_) {
        if (tex_) SDL_DestroyTexture(tex_);
        tex_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    }
    frame_ = BitmapData::create(w, h);
    stage_.setWindowSize(w, h);
    stage_.markDirty();
    exposed_ = true;
}

void SdlWindow::onWindowEvent(int event) {
    switch (event) {
    case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: syncSize(); break;
    case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
    case SDL_WINDOWEVENT_SHOWN:
        minimised_ = false;
        exposed_ = true;
        // Without a callback shownOnce_ stays false, so a later showing can still report the first
        // activation. Hiding is not reported to onActive_; minimising and restoring are.
        if (!shownOnce_ && onActive_) {
            shownOnce_ = true;  // the app comes to the front when its window first shows
            onActive_(true);
        }
        break;
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        if (onActive_) onActive_(false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        minimised_ = false;
        exposed_ = true;
        if (onActive_) onActive_(true);
        break;
    default: break;
    }
}

bool SdlWindow::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: closeRequested_ = true; break;
        case SDL_WINDOWEVENT: onWindowEvent(e.window.event); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) stage_.pointerDownPx(e.button.x, e.button.y);
            else if (e.button.button == SDL_BUTTON_X1) stage_.keyDown(Key::Back);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) stage_.pointerUpPx(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION: stage_.pointerMovePx(e.motion.x, e.motion.y); break;
        case SDL_KEYDOWN:
            // A held key reaches the stage as a single press.
            if (!e.key.repeat) {
                if (auto k = keyOf(e.key.keysym.sym)) stage_.keyDown(*k);
            }
            break;
        default: break;  // wake-ups posted by other threads need nothing more
        }
    }
    // Done once after the queue is empty, so a burst of motion events changes the cursor at most
    // once. If the hand cursor cannot be made, the default one is used.
    const Cursor want = stage_.pointerCursor();
    if (want != shown_) {
        if (want == Cursor::Hand && !hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        SDL_SetCursor(want == Cursor::Hand && hand_ ? hand_ : SDL_GetDefaultCursor());
        shown_ = want;
    }
    return !closeRequested_;
}

// Passing null leaves the event in the queue for pollEvents(). The negated test also catches NaN.
// Rounding up keeps a short wait from becoming 0 ms and spinning: 0.0004 s gives 1 ms. The cap
// turns an infinite wait into 3,600,000 ms, which fits an int, so a caller must expect false
// before its time is up.
bool SdlWindow::waitEvent(double seconds) {
    if (!(seconds > 0.0)) return SDL_PollEvent(nullptr) == 1;
    const double ms = std::ceil(std::min(seconds, 3600.0) * 1000.0);
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1;
}

bool SdlWindow::needsPresent() const { return !minimised_ && (exposed_ || stage_.needsRedraw()); }

void SdlWindow::present() {
    // The size may have changed since events were last handled, and the frame must match before
    // the stage draws into it.
    syncSize();
    if (minimised_) return;  // nothing is seen; the frame that shows it again is sent whole
    const bool drew = stage_.renderIfNeeded(*frame_);
    if (!drew && !exposed_) return;
    // Only a frame that was drawn without an exposure may be sent in part; after an exposure the
    // window's old content cannot be relied on.
    if (exposed_ || !drew)
        lastSent_ = {Rect{0, 0, double(frame_->width()), double(frame_->height())}};
    else
        lastSent_ = stage_.lastDrawnArea();
    exposed_ = false;
    send(lastSent_);
}

void SdlWindow::send(const std::vector<Rect>& rects) {
    cairo_surface_t* cs = frame_->surface();
    if (!cs) return;
    // Cairo must finish pending drawing before the pixels are read directly through the data
    // pointer.
    cairo_surface_flush(cs);
    if (ren_)
        sendToRenderer(rects);
    else
        sendToSurface(rects);
}

namespace {

// Window pixels of a rectangle, inside a picture of w x h.
SDL_Rect pixelsOf(const Rect& r, int w, int h) {
    // Rounds outwards so that partly covered pixels are included: x 10.3 to 20.2 becomes 10 to 21,
    // 11 pixels wide. A rectangle wholly outside clamps to width or height 0, which the callers
    // skip.
    const int x0 = std::clamp(static_cast<int>(std::floor(r.x)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(r.y)), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil(r.right())), 0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil(r.bottom())), 0, h);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void SdlWindow::sendToSurface(const std::vector<Rect>& rects) {
    SDL_Surface* out = SDL_GetWindowSurface(win_);  // made again by SDL after a resize
    if (!out) return;
    cairo_surface_t* cs = frame_->surface();
    const auto* src = cairo_image_surface_get_data(cs);
    const int srcPitch = cairo_image_surface_get_stride(cs);
    // The surface and the frame can differ in size for a moment; the smaller of each keeps both
    // the reads and the writes inside their buffers.
    const int w = std::min(out->w, frame_->width()), h = std::min(out->h, frame_->height());
    // The frame is opaque: its premultiplied ARGB words are the window's XRGB words.
    const Uint32 fmt = out->format->format;
    const bool same = fmt == SDL_PIXELFORMAT_ARGB8888 || fmt == SDL_PIXELFORMAT_RGB888;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
    std::vector<SDL_Rect> sent;
    for (const Rect& r : rects) {
        const SDL_Rect p = pixelsOf(r, w, h);
        if (p.w <= 0 || p.h <= 0) continue;
        const auto* from = src + p.y * srcPitch + p.x * 4;
        auto* to = static_cast<Uint8*>(out->pixels) + p.y * out->pitch + p.x * out->format->BytesPerPixel;
        if (same) {
            // Copied row by row because the two pitches may differ.
            for (int y = 0; y < p.h; ++y) std::memcpy(to + y * out->pitch, from + y * srcPitch, size_t(p.w) * 4);
        } else {
            SDL_ConvertPixels(p.w, p.h, SDL_PIXELFORMAT_ARGB8888, from, srcPitch, fmt, to, out->pitch);
        }
        sent.push_back(p);
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    // The surface is unlocked first, and only the rectangles really copied are pushed to the
    // window.
    if (!sent.empty()) SDL_UpdateWindowSurfaceRects(win_, sent.data(), static_cast<int>(sent.size()));
}

// The texture keeps the pixels of earlier frames, so updating the changed rectangles is enough.
// The whole texture is still copied each time, since a renderer's back buffer is not guaranteed to
// survive a present.
void SdlWindow::sendToRenderer(const std::vector<Rect>& rects) {
    if (!tex_) return;
    cairo_surface_t* cs = frame_->surface();
    const auto* src = cairo_image_surface_get_data(cs);
    const int pitch = cairo_image_surface_get_stride(cs);
    for (const Rect& r : rects) {
        const SDL_Rect p = pixelsOf(r, frame_->width(), frame_->height());
        if (p.w > 0 && p.h > 0) SDL_UpdateTexture(tex_, &p, src + p.y * pitch + p.x * 4, pitch);
    }
    // The texture covers the whole target: no clearing first.
    SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
    SDL_RenderPresent(ren_);
}

// Reads the pixels back from the renderer or the window surface instead of copying frame_, so the
// result has passed through the sending step. If reading fails, the picture is returned as it was
// created.
BitmapDataPtr SdlWindow::shownPixels() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(win_, &w, &h);
    BitmapDataPtr out = BitmapData::create(std::max(w, 1), std::max(h, 1));
    cairo_surface_t* cs = out->surface();
    if (!cs) return out;
    cairo_surface_flush(cs);
    auto* to = cairo_image_surface_get_data(cs);
    const int pitch = cairo_image_surface_get_stride(cs);
    if (ren_) {
        SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_ARGB8888, to, pitch);
    } else if (SDL_Surface* s = SDL_GetWindowSurface(win_)) {
        if (!SDL_MUSTLOCK(s) || SDL_LockSurface(s) == 0) {
            // The smaller of both sizes is converted, so neither buffer is overrun when the
            // surface lags behind a resize.
            SDL_ConvertPixels(std::min(w, s->w), std::min(h, s->h), s->format->format, s->pixels, s->pitch,
                              SDL_PIXELFORMAT_ARGB8888, to, pitch);
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        }
    }
    // Cairo has to be told that its pixels were written behind its back.
    cairo_surface_mark_dirty(cs);
    out->markDirty();
    return out;
}

// Sizes and positions are rounded to whole units. syncSize() runs at once, so the stage need not
// wait for the event; if the window system applies the size later, SIZE_CHANGED or the next
// present() catches up.
void SdlWindow::place(double x, double y, double width, double height) {
    SDL_SetWindowSize(win_, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    SDL_SetWindowPosition(win_, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    syncSize();
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(win_, title.c_str()); }

} // namespace rt
