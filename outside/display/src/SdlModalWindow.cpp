#include "SdlModalWindow.h"

#include "ModalWindows.h"
#include "SdlFileDialog.h"
#include "SdlMessageBox.h"
#include "SdlPrintDialog.h"
#include "SdlWake.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace outside::display {

namespace {

ModalWindowObserver& observer()
{
    static ModalWindowObserver instance;
    return instance;
}

ModalWindowObserver& focusReturnObserver()
{
    static ModalWindowObserver instance;
    return instance;
}

std::function<void()>& closedHandler()
{
    static std::function<void()> instance;
    return instance;
}

std::function<std::uint32_t()>& ownerHandler()
{
    static std::function<std::uint32_t()> instance;
    return instance;
}

} // namespace

ModalWindowObserver setModalWindowObserver(ModalWindowObserver next)
{
    return std::exchange(observer(), std::move(next));
}

ModalWindowObserver setModalFocusReturnObserver(ModalWindowObserver next)
{
    return std::exchange(focusReturnObserver(), std::move(next));
}

} // namespace outside::display

namespace outside::display::sdl {

namespace {

constexpr std::uint32_t waitSliceMs = 100;
// How long the window waits, once done, for the release of the press or key
// that ended it.
constexpr std::chrono::milliseconds releaseWait(500);

// The window an event is for; 0 for events of no window.
std::uint32_t windowOf(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_TEXTEDITING:
        return event.edit.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

bool isInput(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// The keyboard moving to or from another of the program's own windows
// while a box shows: it does not make the program inactive (a box of its
// own does not), and replayed after the box such a stale change would
// leave the program inactive and its main window hidden.
bool isFocusChange(const SDL_Event& event)
{
    return event.type == SDL_WINDOWEVENT
        && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
}

class Window {
public:
    Window(const std::string& title, int width, int height, bool low)
        : m_width(width)
        , m_height(height)
    {
        int top = SDL_WINDOWPOS_CENTERED;
        SDL_Rect bounds {};
        if (low && SDL_GetDisplayBounds(0, &bounds) == 0) {
            top = bounds.y + bounds.h / 2;
        }
        m_window = SDL_CreateWindow(
            title.c_str(), SDL_WINDOWPOS_CENTERED, top, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
        if (m_window != nullptr) {
            m_image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        }
    }
    ~Window()
    {
        if (m_image != nullptr) {
            cairo_surface_destroy(m_image);
        }
        if (m_window != nullptr) {
            destroyWindow(m_window);
        }
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool getIsMade() const { return m_window != nullptr && cairo_surface_status(m_image) == CAIRO_STATUS_SUCCESS; }
    SDL_Window* get() const { return m_window; }
    std::uint32_t getId() const { return SDL_GetWindowID(m_window); }

    void paint(ModalForm& form)
    {
        cairo_t* cr = cairo_create(m_image);
        form.paint(cr, m_width, m_height);
        cairo_destroy(cr);
        cairo_surface_flush(m_image);
        SDL_Surface* target = SDL_GetWindowSurface(m_window);
        if (target == nullptr) {
            return;
        }
        // Cairo's RGB24 is SDL's RGB888: 32-bit pixels, 0x00RRGGBB.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(m_image), m_width,
            m_height, 32, cairo_image_surface_get_stride(m_image), SDL_PIXELFORMAT_RGB888);
        if (source != nullptr) {
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_FreeSurface(source);
        }
        SDL_UpdateWindowSurface(m_window);
    }

private:
    SDL_Window* m_window = nullptr;
    cairo_surface_t* m_image = nullptr;
    int m_width;
    int m_height;
};

// Shows the form in the window until it is done; events meant for other
// windows are kept in putBack.
void runWindow(Window& window, ModalForm& form, std::vector<SDL_Event>& putBack)
{
    SDL_RaiseWindow(window.get());
    const std::uint32_t id = window.getId();
    window.paint(form);
    if (observer()) {
        observer()(id);
    }

    // The press or key that ends the window: its release belongs to it too,
    // not to the window below, which would take it for a click of its own.
    std::optional<SDL_Event> ending;
    const auto releases = [](const SDL_Event& press, const SDL_Event& event) {
        return (press.type == SDL_MOUSEBUTTONDOWN && event.type == SDL_MOUSEBUTTONUP
                   && event.button.button == press.button.button)
            || (press.type == SDL_KEYDOWN && event.type == SDL_KEYUP
                && event.key.keysym.scancode == press.key.keysym.scancode);
    };
    auto releaseDeadline = std::chrono::steady_clock::time_point::max();
    while (!form.getIsDone() || (ending && std::chrono::steady_clock::now() < releaseDeadline)) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitSliceMs) == 0) {
            continue;
        }
        if (form.getIsDone()) {
            if (releases(*ending, event)) {
                break;
            }
            if (!isInput(event) && !isFocusChange(event)) {
                putBack.push_back(event);
            }
            continue;
        }
        const std::uint32_t target = windowOf(event);
        // Keys go to the dialog whichever window the desktop focused: the
        // others take none while it is shown.
        bool handled = true;
        switch (event.type) {
        case SDL_KEYDOWN:
            form.keyDown(event.key.keysym.sym, event.key.keysym.mod);
            break;
        case SDL_TEXTINPUT:
            form.textTyped(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (target == id && event.button.button == SDL_BUTTON_LEFT) {
                form.clicked(event.button.x, event.button.y, event.button.clicks);
            }
            break;
        case SDL_WINDOWEVENT:
            if (target != id) {
                handled = isFocusChange(event);
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                form.closeRequested();
            }
            break;
        default:
            handled = isInput(event);
            break;
        }
        if (!handled) {
            putBack.push_back(event);
        }
        if (form.getIsDone() && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_KEYDOWN)) {
            ending = event;
            releaseDeadline = std::chrono::steady_clock::now() + releaseWait;
        }
        window.paint(form);
    }
}

} // namespace

bool runModal(const std::string& title, int width, int height, ModalForm& form, bool low)
{
    // A capture taken by a press in the program's window would keep the
    // desktop's clicks away from this one.
    SDL_CaptureMouse(SDL_FALSE);
    draw::releaseFontCachesAtExit();
    // The program's window that had the keyboard gets it back once this
    // one is gone: without a window manager nobody else hands it back, and
    // the program would take no key after the dialog. A box shown straight
    // after another one closed finds neither the keyboard nor the pointer
    // in a window yet (the desktop has not said where they went): the back
    // end names the program's window then.
    struct FocusBack {
        std::uint32_t owner = 0;
        ~FocusBack()
        {
            if (SDL_Window* window = owner != 0 ? SDL_GetWindowFromID(owner) : nullptr) {
                SDL_RaiseWindow(window);
                SDL_SetWindowInputFocus(window);
                if (focusReturnObserver()) {
                    focusReturnObserver()(owner);
                }
            }
        }
    } focusBack;
    if (SDL_Window* focused = SDL_GetKeyboardFocus() != nullptr ? SDL_GetKeyboardFocus() : SDL_GetMouseFocus()) {
        focusBack.owner = SDL_GetWindowID(focused);
    } else if (ownerHandler()) {
        focusBack.owner = ownerHandler()();
    }
    std::vector<SDL_Event> putBack;
    {
        Window window(title, width, height, low);
        if (!window.getIsMade()) {
            return false;
        }
        runWindow(window, form, putBack);
    }
    if (closedHandler()) {
        closedHandler()();
    }
    for (SDL_Event& event : putBack) {
        pushEvent(event);
    }
    return true;
}

void setModalWindowClosedHandler(std::function<void()> handler)
{
    closedHandler() = std::move(handler);
}

void setModalWindowOwnerHandler(std::function<std::uint32_t()> handler)
{
    ownerHandler() = std::move(handler);
}

win::FileDialogAnswer showFileDialog(const win::FileDialogRequest& request)
{
    FileDialogForm form(request);
    const std::string title = request.title.empty() ? std::string(request.open ? "Open" : "Save As") : request.title;
    if (!runModal(title, FileDialogForm::width, FileDialogForm::height, form)) {
        win::FileDialogAnswer cancelled;
        cancelled.result = win::idCancel;
        return cancelled;
    }
    return form.getAnswer();
}

std::optional<print::Printer> showPrintDialog(std::uint32_t)
{
    PrintDialogForm form;
    if (!runModal("Print", PrintDialogForm::width, PrintDialogForm::height, form)) {
        return std::nullopt;
    }
    return form.getChoice();
}

int showOwnMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags)
{
    MessageBoxForm form(text, flags);
    if (!runModal(caption, form.getWidth(), form.getHeight(), form, true)) {
        return showMessageBox(text, caption, flags);
    }
    return form.getAnswer();
}

} // namespace outside::display::sdl
