// The private X server, the test's connection to it, the game process and the three together.
#include "tests/support/x_session.h"

#include "window_system/xcb_reply.h"

#include <QElapsedTimer>
#include <QThread>

#include <xcb/xcbext.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/uio.h>

namespace fusefield::testing {

using fusefield::xcb::Reply;

namespace {

// The XTEST extension's FakeInput request, which xcb's core library has no call for.
xcb_extension_t xtest = {"XTEST", 0};

// The request as it goes over the wire, so the order and widths of the fields and the padding must
// stay as they are: 4 bytes of header, type, detail, 2 of padding, 4 each for time and root, 8 of
// padding, 4 for the two coordinates, 7 of padding and the device make 36.
struct FakeInputRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint8_t pad0[2];
    uint32_t time;
    xcb_window_t root;
    uint8_t pad1[8];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId;
};
static_assert(sizeof(FakeInputRequest) == 36);

} // namespace

PrivateXServer::PrivateXServer(const QString& screen, const QStringList& options) {
    // -noreset: a server that resets when its last client leaves refuses the next one for a
    // moment. -displayfd: the server takes a free display itself and names it on stdout.
    // It names every display it finds taken on the way.
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(QStringLiteral("Xvfb"),
                  QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"), QStringLiteral("0"), screen,
                              QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                              QStringLiteral("-noreset")} +
                      options);
    QElapsedTimer clock;
    clock.start();
    // The number may arrive in pieces, so only a newline shows that it is whole: "1" could be the
    // start of "12".
    QByteArray line;
    while (!line.contains('\n') && clock.elapsed() < 20000 && server_.waitForReadyRead(1000))
        line += server_.readAllStandardOutput();
    // "99\n" becomes ":99". Without a whole line display_ stays empty, which XSession::fault()
    // takes to mean that the server did not start.
    if (line.contains('\n'))
        display_ = QLatin1Char(':') + QString::fromLatin1(line.trimmed());
}

PrivateXServer::~PrivateXServer() {
    server_.terminate();
    // The server gets five seconds to end by itself before it is killed. The second wait keeps
    // QProcess from being destroyed while its process still runs.
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished();
    }
}

// xcb_connect returns a connection object even when it fails, so connected() can be asked
// afterwards and the destructor has something to disconnect.
XClient::XClient() : connection_(xcb_connect(nullptr, nullptr)) {
    readKeyboard();
}

XClient::XClient(const QString& display)
    : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
    readKeyboard();
}

// Besides the key table this sets screen_, which root() and screenSize() dereference, so both may
// be called only on a client that is connected.
void XClient::readKeyboard() {
    if (!connected())
        return;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // The first screen of the display. The pointer leads into the set-up data that the connection
    // owns, so it is good until xcb_disconnect.
    screen_ = xcb_setup_roots_iterator(setup).data;
    firstCode_ = setup->min_keycode;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                 static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    if (mapping == nullptr)
        return;
    keysymsPerCode_ = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
}

XClient::~XClient() {
    xcb_disconnect(connection_);
}

// The 0 lets the server create an atom for a name it does not know yet, so XCB_ATOM_NONE comes
// back only when the request itself fails. Each call is a round trip to the server.
xcb_atom_t XClient::atom(const char* name) const {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QList<quint32> XClient::property(xcb_window_t window, const char* name, xcb_atom_t type,
                                 quint32 length) const {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(name), type, 0, length),
        nullptr));
    QList<quint32> values;
    // A property that is not there has format 0, and items of 8 or 16 bits would be misread as
    // 32-bit values; both give an empty list.
    if (reply == nullptr || reply->format != 32)
        return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The value's length comes in bytes while the request's length counts 32-bit units: the
    // default of 64 units brings up to 256 bytes, or 64 values.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values.append(data[i]);
    return values;
}

std::vector<xcb_window_t> XClient::windows(const QString& title) const {
    std::vector<xcb_window_t> found;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root()), nullptr));
    if (tree == nullptr)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const QByteArray wanted = title.toUtf8();
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
        // A window may vanish after the tree was read; its reply is then null and it is passed
        // over, as is one that is not on the screen.
        if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // A title may be stored under more than one type, so any is accepted. 256 units of 32 bits
        // allow for 1024 bytes.
        const Reply<xcb_get_property_reply_t> name(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, children[i], XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                   nullptr));
        if (name == nullptr)
            continue;
        const QByteArray text(static_cast<const char*>(xcb_get_property_value(name.get())),
                              xcb_get_property_value_length(name.get()));
        if (text == wanted)
            found.push_back(children[i]);
    }
    return found;
}

// Polls, with a short sleep so that the server is not flooded with queries. The windows are looked
// at before the clock, so even a timeout of 0 gets one full look.
xcb_window_t XClient::waitForWindow(const QString& title, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const std::vector<xcb_window_t> found = windows(title);
        if (!found.empty())
            return found.front();
        if (clock.elapsed() > timeoutMs)
            return 0;
        QThread::msleep(5);
    }
}

QRect XClient::geometry(xcb_window_t window) const {
    const Reply<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    // A window's own x and y are relative to its parent, so its corner is translated to root
    // coordinates instead. With a frame at 100,50 and the client area 4,24 inside it, the result
    // is 104,74.
    const Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root(), 0, 0), nullptr));
    if (size == nullptr || place == nullptr)
        return {};
    return {place->dst_x, place->dst_y, size->width, size->height};
}

// A window manager that frames a window makes it a child of the frame, so its parent is no longer
// the root. A window that is gone counts as unframed.
bool XClient::framed(xcb_window_t window) const {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    return tree != nullptr && tree->parent != tree->root;
}

void XClient::requestClose(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    sync();
}

// The table holds keysymsPerCode_ symbols for each code in turn, so the entry's index gives the
// code back: with 7 symbols to a code and a first code of 8, index 210 is code 8 + 210 / 7 = 38. A
// result of 0 means that no key has the symbol, as real codes start at 8.
uint8_t XClient::keycode(uint32_t keysym) const {
    // A key that gives the symbol unshifted comes first: another one may give it only with a
    // modifier that is not pressed here.
    for (int column = 0; column < keysymsPerCode_; ++column)
        for (std::size_t i = static_cast<std::size_t>(column); i < keysyms_.size();
             i += static_cast<std::size_t>(keysymsPerCode_))
            if (keysyms_[i] == keysym)
                return static_cast<uint8_t>(firstCode_ + static_cast<int>(i) / keysymsPerCode_);
    return 0;
}

// For a key, detail is the keycode and the position is not used. For a motion, a detail of 0 makes
// x and y a position on the root rather than a distance.
void XClient::fakeInput(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
    FakeInputRequest request{};
    request.minorOpcode = 2; // FakeInput
    request.type = type;
    request.detail = detail;
    request.time = XCB_CURRENT_TIME;
    request.root = root();
    request.rootX = x;
    request.rootY = y;
    request.deviceId = 0;
    // xcb fills in the extension's opcode and the length, and uses the two slots before.
    iovec parts[4] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    // One part to send, the extension, its minor opcode, and a 1 because no reply follows.
    xcb_protocol_request_t kind = {1, &xtest, 2, 1};
    xcb_send_request(connection_, 0, parts + 2, &kind);
    ++eventsSent_;
}

void XClient::key(uint32_t keysym, bool press) {
    fakeInput(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode(keysym));
}

// Ctrl+Shift+B is sent as Ctrl, Shift and B down, then B, Shift and Ctrl up. A modifier left down
// would change the meaning of later keys.
void XClient::chord(const std::vector<uint32_t>& modifiers, uint32_t keysym) {
    for (uint32_t modifier : modifiers)
        key(modifier, true);
    key(keysym, true);
    key(keysym, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        key(*it, false);
}

// 120 is tapped as 1, 2, 0: a digit's character code is also its keysym.
void XClient::typeDigits(int value) {
    for (const QChar digit : QString::number(value))
        tap(static_cast<uint32_t>(digit.unicode()));
}

// The point is in root coordinates, so a place inside a window needs the corner from geometry()
// added first.
void XClient::movePointer(QPoint at) {
    fakeInput(XCB_MOTION_NOTIFY, 0, static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()));
}

void XClient::focus(xcb_window_t window) {
    // Should the window go away, the focus reverts to whatever window is under the pointer. The
    // server refuses a window that is not viewable.
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
}

// The server handles a client's requests in order, so once this one is answered all earlier ones
// have been dealt with. The answer itself does not matter, and waiting for it also flushes the
// queue.
void XClient::sync() const {
    const Reply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

QImage XClient::grab(xcb_window_t window) const {
    const QRect area = geometry(window);
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // The server refuses to read a window that is unmapped or reaches past the screen's edge; the
    // reply is then null and the result a null image.
    const Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<uint16_t>(area.width()),
                                          static_cast<uint16_t>(area.height()), ~0u),
                            nullptr));
    if (attributes == nullptr || image == nullptr)
        return {};
    // The colour masks belong to the window's visual, which is looked up by its id among all
    // depths of the screen.
    const xcb_visualtype_t* visual = nullptr;
    for (auto depth = xcb_screen_allowed_depths_iterator(screen_); depth.rem && visual == nullptr;
         xcb_depth_next(&depth))
        for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == attributes->visual)
                visual = v.data;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // Depth is not storage size: a pixel of depth 24 commonly takes 32 bits. The server's pixmap
    // formats tell how many, and to what multiple of bits each row is padded.
    int bitsPerPixel = 0;
    int pad = 32;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == image->depth) {
            bitsPerPixel = format.data->bits_per_pixel;
            pad = format.data->scanline_pad;
        }
    }
    // The loop below builds a pixel from its lowest byte up, in two or four bytes; other layouts
    // give a null image instead of wrong colours.
    if (visual == nullptr || (bitsPerPixel != 16 && bitsPerPixel != 32) ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    // Rows are rounded up to whole padding units: 101 pixels of 16 bits are 1616 bits, which a pad
    // of 32 makes 1632, so a row takes 204 bytes and not 202.
    const int stride = (area.width() * bitsPerPixel + pad - 1) / pad * pad / 8;
    const uint8_t* data = xcb_get_image_data(image.get());
    // Scales a channel of any width to 0..255, rounding to the nearest. For the mask 0xf800 there
    // are 5 bits and top is 31, so level 16 gives (4080 + 15) / 31 = 132 and level 31 gives 255.
    const auto channel = [](uint32_t value, uint32_t mask) {
        const uint32_t bits = static_cast<uint32_t>(std::popcount(mask));
        const uint32_t level = (value & mask) >> std::countr_zero(mask);
        const uint32_t top = (1u << bits) - 1;
        return static_cast<int>((level * 255 + top / 2) / top);
    };
    QImage out(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const uint8_t* p = data + y * stride + x * bitsPerPixel / 8;
            uint32_t value = p[0] | (p[1] << 8);
            // In a 16-bit image the next two bytes already belong to the next pixel.
            if (bitsPerPixel == 32)
                value |= (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
            out.setPixel(x, y,
                         qRgb(channel(value, visual->red_mask), channel(value, visual->green_mask),
                              channel(value, visual->blue_mask)));
        }
    }
    return out;
}

QString gameBinary() {
    return QStringLiteral(FUSEFIELD_BINARY);
}

QString sessionManagerBinary() {
    return QStringLiteral(FUSEFIELD_SESSION_MANAGER);
}

GameProcess::GameProcess(const QString& display, const QProcessEnvironment& extra) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // extra overrides the test's environment, but the display and the platform are inserted after
    // it and so win over both.
    environment.insert(extra);
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: nothing outside the test is touched.
    if (!extra.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // With both channels merged, output() also collects what goes to standard error.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    start(environment, {});
}

GameProcess::GameProcess(const QProcessEnvironment& environment, const QStringList& wrapper) {
    // Standard error passes straight through here, so output() holds standard output only.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start(environment, wrapper);
}

void GameProcess::start(QProcessEnvironment environment, const QStringList& wrapper) {
    // Set last, for both constructors, so that the private folder replaces whatever the
    // environment named.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    process_.setProcessEnvironment(environment);
    const QString game = gameBinary();
    if (wrapper.isEmpty())
        process_.start(game, {});
    else
        process_.start(wrapper.first(), wrapper.mid(1) + QStringList{game});
    process_.waitForStarted();
}

// runtime_ is declared before process_ and so removed after it: the game has ended by the time its
// folder is deleted.
GameProcess::~GameProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool GameProcess::running() {
    // QProcess learns of an exit only from an event loop or a wait; this wait of no length brings
    // the state up to date.
    process_.waitForFinished(0);
    return process_.state() != QProcess::NotRunning;
}

std::optional<int> GameProcess::waitForExit(int timeoutMs) {
    // The state is asked first because waitForFinished() returns false for a process that has
    // already ended, which would look like a timeout.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeoutMs))
        return std::nullopt;
    if (process_.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process_.exitCode();
}

QString GameProcess::output() {
    // readAll() empties the buffer, so the text is gathered in output_ and each call returns
    // everything since the start.
    output_ += QString::fromLocal8Bit(process_.readAll());
    return output_;
}

// The members are initialised in their declared order, which matters because x and game need the
// display that server found. They are destroyed in reverse, so the game ends before its server.
XSession::XSession(const QString& screen, const QProcessEnvironment& extra)
    : server(screen), x(server.display()), game(server.display(), extra) {}

xcb_window_t XSession::waitForMainWindow(int timeoutMs) {
    // An earlier wait in vain is a fault too, so a second call returns 0 at once.
    if (!fault().isEmpty())
        return 0;
    const xcb_window_t window = x.waitForWindow(QStringLiteral("Fusefield"), timeoutMs);
    windowMissing_ = window == 0;
    return window;
}

// Asked in the order of dependence, so the first cause is named and not what follows from it.
QString XSession::fault() {
    if (server.display().isEmpty())
        return QStringLiteral("Xvfb did not start");
    if (!x.connected())
        return QStringLiteral("no connection to the X server on %1").arg(server.display());
    if (windowMissing_)
        return QStringLiteral("the main window did not come:\n") + game.output();
    return {};
}

} // namespace fusefield::testing
