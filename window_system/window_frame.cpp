// The main window's frame on X11: asked of the window manager that runs now without waiting for
// its answer, or measured from the windows it put around the client.
#include "window_system/window_frame.h"

#include "window_system/window_manager.h"
#include "window_system/xcb_reply.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSizeF>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace fusefield {

using fusefield::xcb::Reply;

namespace {

// The application's X connection, or null on any other window system. (The offscreen platform
// answers to the X11 interface too, but its windows are on no X server.)
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// A property's 32-bit values. The window may be gone: the error is taken here rather than left
// to the toolkit, which would report it as a fault.
// Asked for with its cookie, so that its round trip can be shared with requests sent after it.
std::optional<std::vector<std::uint32_t>> property(xcb_connection_t* connection,
                                                   xcb_get_property_cookie_t asked) {
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, asked, &error));
    std::free(error);
    if (reply == nullptr || reply->format != 32)
        return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values,
                                      values + xcb_get_property_value_length(reply.get()) / 4);
}

std::optional<std::vector<std::uint32_t>> property(xcb_connection_t* connection,
                                                   xcb_window_t window, xcb_atom_t name,
                                                   xcb_atom_t type, std::uint32_t length) {
    return property(connection, xcb_get_property(connection, 0, window, name, type, 0, length));
}

// The frame measured from the outermost window around the client below the root: what any
// reparenting window manager draws, told or not. A window manager that has gone hands its
// windows back to the root, frameless.
QMargins measuredFrame(xcb_connection_t* connection, xcb_window_t client) {
    xcb_window_t outer = client;
    xcb_window_t root = XCB_WINDOW_NONE;
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, outer), nullptr));
        if (tree == nullptr)
            return {};
        root = tree->root;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        outer = tree->parent;
    }
    if (outer == client)
        return {};
    const Reply<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, outer), nullptr));
    const Reply<xcb_get_geometry_reply_t> inner(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr));
    const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, client, root, 0, 0), nullptr));
    if (frame == nullptr || inner == nullptr || at == nullptr)
        return {};
    const int border = 2 * frame->border_width;
    return {at->dst_x - frame->x, at->dst_y - frame->y,
            frame->x + frame->width + border - (at->dst_x + inner->width),
            frame->y + frame->height + border - (at->dst_y + inner->height)};
}

// WM_NORMAL_HINTS: 18 values, the flags first and the window's gravity last.
constexpr std::uint32_t normalHintsLength = 18;
constexpr std::uint32_t gravityGiven = 1U << 9;

} // namespace

WindowFrame::WindowFrame(QWidget& window, std::function<void()> frameChanged)
    : window_(window), frameChanged_(std::move(frameChanged)), connection_(x11Connection()) {
    if (connection_ == nullptr)
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Asked for together, and taken only once the window is made: their answers come back
    // meanwhile.
    const std::array<const char*, 4> names = {windowManager::checkAtomName, "_NET_FRAME_EXTENTS",
                                              "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_ICON"};
    for (std::size_t i = 0; i < names.size(); ++i)
        atomsAsked_[i] =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(names[i])),
                            names[i])
                .sequence;
}

void WindowFrame::takeAtoms() {
    std::array<std::uint32_t, 4> atoms{};
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, {atomsAsked_[i]}, nullptr));
        atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    checkWindowAtom_ = atoms[0];
    frameExtentsAtom_ = atoms[1];
    requestFrameExtentsAtom_ = atoms[2];
    iconAtom_ = atoms[3];
}

void WindowFrame::ask() {
    if (connection_ == nullptr || client_ != 0)
        return;
    client_ = static_cast<xcb_window_t>(window_.winId());
    takeAtoms();
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Sent whether or not a window manager runs that answers it: one that does not know the
    // message leaves it unanswered, as does the server with none, and asking first would wait
    // for the server.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client_;
    message.type = requestFrameExtentsAtom_;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // Whether a window manager runs is read when the window is first placed.
    checkAsked_ = windowManager::askCheckWindow(connection_, root_, checkWindowAtom_).sequence;
    xcb_flush(connection_);
}

void WindowFrame::holdIconUntilTakenOn() {
    ask();
    if (connection_ == nullptr || mapped_ || iconAtom_ == XCB_ATOM_NONE)
        return;
    xcb_delete_property(connection_, client_, iconAtom_);
    iconHeld_ = true;
}

void WindowFrame::showPlaced(bool fitsAcross, bool fitsDown, const std::function<void()>& show) {
    ask();
    if (connection_ == nullptr || !windowManagerRuns()) {
        show();
        return;
    }
    // The toolkit writes the size hints and maps the window in one go, with a gravity that
    // keeps the client area where it is put. The server is held until the hints say otherwise,
    // so that the window manager, which reads them as it takes the window on, sees only ours.
    xcb_grab_server(connection_);
    show();
    setGravity(fitsAcross ? (fitsDown ? XCB_GRAVITY_CENTER : XCB_GRAVITY_NORTH)
                          : (fitsDown ? XCB_GRAVITY_WEST : XCB_GRAVITY_NORTH_WEST));
    xcb_ungrab_server(connection_);
    xcb_flush(connection_);
}

WindowFrame::~WindowFrame() {
    if (checkAsked_ != 0)
        xcb_discard_reply(connection_, checkAsked_);
    if (client_ != 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Reported once the window system's events that came with the change are handled, the first
// paint among them: what the change asks of the server waits until the window is drawn.
void WindowFrame::reportChange() {
    if (changeQueued_)
        return;
    changeQueued_ = true;
    QTimer::singleShot(0, &window_, [this] {
        changeQueued_ = false;
        frameChanged_();
    });
}

// By the rule of window_manager.h, in its two steps, each sharing a round trip with other
// requests: the check window the root names, and whether it names itself.
bool WindowFrame::windowManagerRuns() const {
    if (cachedWindowManagerRuns_)
        return *cachedWindowManagerRuns_;
    xcb_get_property_cookie_t asked{checkAsked_};
    checkAsked_ = 0;
    if (asked.sequence == 0)
        asked = windowManager::askCheckWindow(connection_, root_, checkWindowAtom_);
    const xcb_window_t check = windowManager::checkWindowNamed(connection_, asked);
    if (check == XCB_WINDOW_NONE) {
        cachedWindowManagerRuns_ = false;
        return false;
    }
    // The check window's end is the one sign of a window manager's end that comes to this client
    // unasked for: the toolkit already hears of the root's properties and of its own window's
    // properties, parent and place. A new check window is watched before it is asked whether it
    // names itself, so that one that ends before it is watched is caught by that question, which
    // shares the watch's round trip.
    const bool watchNow = check != watchedCheckWindow_;
    xcb_void_cookie_t watched{};
    if (watchNow) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        watched =
            xcb_change_window_attributes_checked(connection_, check, XCB_CW_EVENT_MASK, &mask);
    }
    const xcb_get_property_cookie_t itselfAsked =
        windowManager::askCheckWindow(connection_, check, checkWindowAtom_);
    Reply<xcb_generic_error_t> watchFailed;
    if (watchNow)
        watchFailed.reset(xcb_request_check(connection_, watched));
    cachedWindowManagerRuns_ = windowManager::checkWindowNamed(connection_, itselfAsked) == check;
    if (watchNow && watchFailed == nullptr && *cachedWindowManagerRuns_)
        watchedCheckWindow_ = check;
    return *cachedWindowManagerRuns_;
}

QMargins WindowFrame::frame() const {
    if (connection_ == nullptr || client_ == 0)
        return {};
    if (!cachedFrame_)
        cachedFrame_ = askFrame();
    return *cachedFrame_;
}

QMargins WindowFrame::askFrame() const {
    // Asked before the window manager's check, which waits for its own answers: this one comes
    // back in the same round trip, and is not read when none runs.
    const xcb_get_property_cookie_t asked =
        xcb_get_property(connection_, 0, client_, frameExtentsAtom_, XCB_ATOM_CARDINAL, 0, 4);
    std::optional<std::vector<std::uint32_t>> extents;
    if (windowManagerRuns())
        extents = property(connection_, asked);
    else
        xcb_discard_reply(connection_, asked.sequence);
    if (extents && extents->size() == 4) {
        // Left, right, top, bottom; each held below any screen's size, so that no sum of them
        // overflows.
        const auto side = [&extents](std::size_t i) {
            return static_cast<int>(std::min<std::uint32_t>((*extents)[i], 1U << 20));
        };
        const QMargins told(side(0), side(2), side(1), side(3));
        // Extents larger than the work area are no frame: placed by them, the window would
        // leave the screen. The frame is then measured, as where none is told. Both are in
        // device pixels here.
        const QScreen* screen = window_.screen();
        const QSizeF area = screen != nullptr
                                ? QSizeF(workArea(*screen).size()) * screen->devicePixelRatio()
                                : QSizeF();
        if (screen == nullptr || (told.left() + told.right() <= area.width() &&
                                  told.top() + told.bottom() <= area.height()))
            return told;
    }
    // A window no window manager has taken into a frame is a child of the root, frameless.
    return reparented_ ? measuredFrame(connection_, client_) : QMargins();
}

QRect WindowFrame::workArea(const QScreen& screen) const {
    if (connection_ != nullptr && !windowManagerRuns())
        return screen.geometry();
    return screen.availableGeometry();
}

void WindowFrame::keepClientPlaced() {
    if (client_ != 0)
        setGravity(XCB_GRAVITY_STATIC);
}

void WindowFrame::setGravity(std::uint32_t gravity) {
    std::array<std::uint32_t, normalHintsLength> hints{};
    if (const auto given = property(connection_, client_, XCB_ATOM_WM_NORMAL_HINTS,
                                    XCB_ATOM_WM_SIZE_HINTS, normalHintsLength))
        std::copy_n(given->begin(), std::min(given->size(), hints.size()), hints.begin());
    hints.front() |= gravityGiven;
    hints.back() = gravity;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, client_, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, normalHintsLength, hints.data());
    xcb_flush(connection_);
}

std::optional<QPoint> WindowFrame::clientPosition() const {
    if (client_ == 0)
        return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, client_, root_, 0, 0), nullptr));
    if (at == nullptr)
        return std::nullopt;
    return QPoint(at->dst_x, at->dst_y);
}

bool WindowFrame::takenOn() const {
    return connection_ == nullptr || mapped_;
}

bool WindowFrame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == root_ && change->atom == checkWindowAtom_) {
            // A window manager starts, or another takes over: an answer asked for before says
            // nothing of it.
            if (checkAsked_ != 0)
                xcb_discard_reply(connection_, checkAsked_);
            checkAsked_ = 0;
            cachedWindowManagerRuns_.reset();
            cachedFrame_.reset();
        }
        if (change->window == client_ && change->atom == frameExtentsAtom_) {
            cachedFrame_.reset();
            // Told while the window manager is still taking the window on, the frame is
            // reported once it has done so.
            if (takenOn())
                reportChange();
            else
                toldBeforeTakenOn_ = true;
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        // Taken into a frame, or handed back to the root by a window manager that went.
        if (static_cast<const xcb_reparent_notify_event_t*>(message)->window == client_) {
            reparented_ = true;
            cachedFrame_.reset();
        }
        break;
    }
    case XCB_MAP_NOTIFY:
        // Shown: in its frame, by a window manager that has placed it.
        if (static_cast<const xcb_map_notify_event_t*>(message)->window == client_) {
            mapped_ = true;
            if (iconHeld_) {
                iconHeld_ = false;
                // Once the events that came with the map are handled, the first paint among them.
                QTimer::singleShot(0, &window_, [this] {
                    if (QWindow* native = window_.windowHandle())
                        native->setIcon(window_.windowIcon());
                });
            }
            if (toldBeforeTakenOn_) {
                toldBeforeTakenOn_ = false;
                reportChange();
            }
        }
        break;
    case XCB_UNMAP_NOTIFY:
        if (static_cast<const xcb_unmap_notify_event_t*>(message)->window == client_)
            mapped_ = false;
        break;
    case XCB_CONFIGURE_NOTIFY:
        // Moved within its frame: a frame measured from the windows around it may differ.
        if (static_cast<const xcb_configure_notify_event_t*>(message)->window == client_)
            cachedFrame_.reset();
        break;
    case XCB_DESTROY_NOTIFY:
        if (static_cast<const xcb_destroy_notify_event_t*>(message)->window ==
            watchedCheckWindow_) {
            // The window manager has gone.
            watchedCheckWindow_ = 0;
            cachedWindowManagerRuns_.reset();
            cachedFrame_.reset();
        }
        break;
    default:
        break;
    }
    return false; // the toolkit sees every event too
}

} // namespace fusefield
