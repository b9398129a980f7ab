// The window list on X11. These rules decide what recording and playback see, so
// both go through this file only:
// - Order: _NET_CLIENT_LIST_STACKING reversed (front to back) when a live window
//   manager publishes it (the window named by the root's _NET_SUPPORTING_WM_CHECK
//   names itself); otherwise the root's children from the top of the stack down,
//   each replaced by the window below it that carries WM_STATE (the managed
//   client), or taken as it is when none does (no window manager). A window
//   manager's list holds the windows it manages, so override-redirect windows
//   are then not listed; they are never targets anyway.
// - Only viewable windows are listed; input-only windows and windows of type
//   _NET_WM_WINDOW_TYPE_DESKTOP are left out.
// - Layer: override-redirect windows are Overlay, _NET_WM_WINDOW_TYPE_DOCK windows
//   Dock, every other window Normal.
// - Number: the client window's id.
// - Owner name: the class part of WM_CLASS, else /proc/<pid>/comm.
// - Title: _NET_WM_NAME, else WM_NAME.
// - Bounds: the outer rectangle (borders included) of the client's top-level
//   ancestor, which is the window manager's frame; a client that is its own
//   top-level window grows by its _NET_FRAME_EXTENTS. Physical pixels.
// - Process: _NET_WM_PID when WM_CLIENT_MACHINE is absent or names this host,
//   else the X-Resource extension's pid of the client that created the window.
#include "platform/X11DisplayServer.h"

#include "rtl/SysUtils.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QSysInfo>
#include <QtEndian>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/res.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// xcb replies are allocated with malloc, so std::free is their deleter.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for a reply; an error reply is freed here and gives null.
template <typename R, typename Cookie>
XcbReply<R> fetch(xcb_connection_t *c, R *(*replyFn)(xcb_connection_t *, Cookie, xcb_generic_error_t **), Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    R *r = replyFn(c, cookie, &error);
    // free on null does nothing, so the error is released whether or not one came. On error the
    // reply pointer is null.
    std::free(error);
    return XcbReply<R>(r, &std::free);
}

// A window property's type, element format (8, 16 or 32 bits) and raw bytes, copied out of a
// get-property reply.
struct Property
{
    xcb_atom_t Type = XCB_NONE;
    int Format = 0;
    QByteArray Data;
    quint32 Cardinal(int i = 0) const
    {
        // An out-of-range or non-32-bit read gives 0, which callers treat as absent. With 8 bytes,
        // indices 0 and 1 are read and index 2 gives 0.
        if (Format != 32 || Data.size() < (i + 1) * 4) return 0;
        quint32 v;
        // memcpy avoids an unaligned read from the byte array.
        std::memcpy(&v, Data.constData() + i * 4, 4);
        return v;
    }
    int CardinalCount() const { return Format == 32 ? int(Data.size() / 4) : 0; }
};

// Text of a name property: UTF-8 when it is valid UTF-8, else Latin-1 (STRING).
QString decodeText(const QByteArray &bytes)
{
    // Any invalid UTF-8 sequence sets hasError, and the bytes are then read again as Latin-1,
    // which accepts every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString readProcComm(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    // A non-positive (unknown) pid gives an empty name without opening the file. The trailing
    // newline of comm is removed by trimmed.
    if (pid <= 0 || !f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}
} // namespace

// Connection, screen and interned atoms shared by every query. They are set up once by connect;
// when no display is reachable, screen stays null, and every public method checks it.
struct TX11DisplayServer::Private
{
    xcb_connection_t *conn = nullptr;
    // True only when this object opened the connection itself, so only then does the destructor
    // close it.
    bool ownConnection = false;
    int screenNumber = 0;
    const xcb_screen_t *screen = nullptr;
    bool resPid = false; // X-Resource 1.2 client ids available
    bool shape = false;  // the shape extension
    xcb_atom_t WM_STATE = 0, UTF8_STRING = 0, NET_WM_NAME = 0, NET_WM_PID = 0, NET_CLIENT_LIST_STACKING = 0,
               NET_SUPPORTING_WM_CHECK = 0, NET_FRAME_EXTENTS = 0, NET_WM_WINDOW_TYPE = 0,
               NET_WM_WINDOW_TYPE_DESKTOP = 0, NET_WM_WINDOW_TYPE_DOCK = 0, NET_WM_CM = 0;

    // What one window's description needs, asked for all windows before waiting.
    struct Pending
    {
        xcb_window_t Window;
        xcb_get_window_attributes_cookie_t Attributes;
        xcb_get_property_cookie_t WmClass, NetName, WmName, Pid, Machine, Type, Extents;
    };

    void connect();
    xcb_window_t root() const { return screen ? screen->root : XCB_NONE; }
    xcb_get_property_cookie_t ask(xcb_window_t w, xcb_atom_t atom) const
    {
        // The length is counted in 4-byte units, so up to 65536 units (256 KiB) of any type are
        // asked for, and nothing is deleted.
        return xcb_get_property(conn, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16);
    }
    std::optional<Property> take(xcb_get_property_cookie_t cookie) const
    {
        auto r = fetch(conn, xcb_get_property_reply, cookie);
        // A property the window lacks comes back with type None and is reported as absent, the
        // same as an error.
        if (!r || r->type == XCB_NONE) return std::nullopt;
        return Property{r->type, r->format,
                        QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                                   xcb_get_property_value_length(r.get()))};
    }
    // Sends and waits at once, for places that need one property only; askWindow batches instead.
    std::optional<Property> property(xcb_window_t w, xcb_atom_t atom) const { return take(ask(w, atom)); }

    Pending askWindow(xcb_window_t w) const;
    std::optional<TPlatformWindow> takeWindow(Pending &p, bool listing) const;
    std::optional<QRect> outerBounds(xcb_window_t w, const std::optional<Property> &extents) const;
    qint64 pidOf(xcb_window_t w, const std::optional<Property> &pid, const std::optional<Property> &machine) const;
    bool windowManagerAlive() const;
    QList<xcb_window_t> stackFrontToBack() const;
    xcb_window_t clientBelow(xcb_window_t top) const;
};

void TX11DisplayServer::Private::connect()
{
#if QT_CONFIG(xcb)
    // Prefers Qt's own xcb connection when Qt runs on X11; otherwise a private connection is
    // opened from DISPLAY.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>()) conn = x11->connection();
#endif
    if (conn) {
        char *host = nullptr;
        int display = 0;
        // Qt's connection does not say which screen it uses, so the number is parsed from DISPLAY
        // (":1.2" gives screen 2). A failed parse returns 0, and screen 0 is used.
        if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) screenNumber = 0;
        std::free(host);
    } else {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
        conn = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns a connection object even when it fails, so the object is
        // disconnected before giving up.
        if (xcb_connection_has_error(conn)) {
            xcb_disconnect(conn);
            conn = nullptr;
            return;
        }
        ownConnection = true;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; it.rem; ++i, xcb_screen_next(&it))
        if (i == screenNumber || !screen) screen = it.data;

    // names[i] is interned into *atoms[i], so both arrays must keep the same order. The
    // compositing selection carries the screen number, as in _NET_WM_CM_S0.
    const QByteArray names[] = {"WM_STATE",
                                "UTF8_STRING",
                                "_NET_WM_NAME",
                                "_NET_WM_PID",
                                "_NET_CLIENT_LIST_STACKING",
                                "_NET_SUPPORTING_WM_CHECK",
                                "_NET_FRAME_EXTENTS",
                                "_NET_WM_WINDOW_TYPE",
                                "_NET_WM_WINDOW_TYPE_DESKTOP",
                                "_NET_WM_WINDOW_TYPE_DOCK",
                                "_NET_WM_CM_S" + QByteArray::number(screenNumber)};
    xcb_atom_t *const atoms[] = {&WM_STATE,
                                 &UTF8_STRING,
                                 &NET_WM_NAME,
                                 &NET_WM_PID,
                                 &NET_CLIENT_LIST_STACKING,
                                 &NET_SUPPORTING_WM_CHECK,
                                 &NET_FRAME_EXTENTS,
                                 &NET_WM_WINDOW_TYPE,
                                 &NET_WM_WINDOW_TYPE_DESKTOP,
                                 &NET_WM_WINDOW_TYPE_DOCK,
                                 &NET_WM_CM};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    // All eleven intern requests are sent before any reply is awaited. An atom whose reply fails
    // stays 0.
    for (size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(conn, 0, uint16_t(names[i].size()), names[i].constData());
    for (size_t i = 0; i < std::size(names); ++i)
        if (auto r = fetch(conn, xcb_intern_atom_reply, cookies[i])) *atoms[i] = r->atom;

    const xcb_query_extension_reply_t *res = xcb_get_extension_data(conn, &xcb_res_id);
    if (res && res->present) {
        auto v = fetch(conn, xcb_res_query_version_reply, xcb_res_query_version(conn, 1, 2));
        // pidOf's client-id lookup needs X-Resource 1.2 or later; a server answering 1.1 leaves
        // resPid false.
        resPid = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
    }
    const xcb_query_extension_reply_t *shapeExtension = xcb_get_extension_data(conn, &xcb_shape_id);
    // shape gates ShapeWindow.
    shape = shapeExtension && shapeExtension->present;
}

TX11DisplayServer::Private::Pending TX11DisplayServer::Private::askWindow(xcb_window_t w) const
{
    // All requests for one window are sent here and answered later in takeWindow, so Windows can
    // send them for every window before waiting on any.
    return Pending{w,
                   xcb_get_window_attributes(conn, w),
                   ask(w, XCB_ATOM_WM_CLASS),
                   ask(w, NET_WM_NAME),
                   ask(w, XCB_ATOM_WM_NAME),
                   ask(w, NET_WM_PID),
                   ask(w, XCB_ATOM_WM_CLIENT_MACHINE),
                   ask(w, NET_WM_WINDOW_TYPE),
                   ask(w, NET_FRAME_EXTENTS)};
}

// listing is true from Windows, which drops unviewable and desktop-type windows; Window passes
// false to describe any window the server knows.
std::optional<TPlatformWindow> TX11DisplayServer::Private::takeWindow(Pending &p, bool listing) const
{
    // Every reply is collected, whatever the outcome, so none is left pending.
    auto attributes = fetch(conn, xcb_get_window_attributes_reply, p.Attributes);
    const auto wmClass = take(p.WmClass), netName = take(p.NetName), wmName = take(p.WmName), pid = take(p.Pid),
               machine = take(p.Machine), type = take(p.Type), extents = take(p.Extents);
    // Input-only windows show nothing, so they are never described, whether listing or not.
    if (!attributes || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) return std::nullopt;
    if (listing && attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;

    TPlatformWindow w;
    w.Number = p.Window;
    // Override-redirect wins over the dock type, because a dock type only changes a window that is
    // still Normal.
    w.Layer = attributes->override_redirect ? TWindowLayer::Overlay : TWindowLayer::Normal;
    if (type) {
        for (int i = 0; i < type->CardinalCount(); ++i) {
            const quint32 t = type->Cardinal(i);
            // Any DESKTOP entry in the type list drops the window from a listing, wherever it
            // stands in the list.
            if (listing && t == NET_WM_WINDOW_TYPE_DESKTOP) return std::nullopt;
            if (t == NET_WM_WINDOW_TYPE_DOCK && w.Layer == TWindowLayer::Normal) w.Layer = TWindowLayer::Dock;
        }
    }
    const std::optional<QRect> bounds = outerBounds(p.Window, extents);
    if (!bounds) return std::nullopt;
    w.Bounds = *bounds;
    // The pid is settled before the owner name because /proc/<pid>/comm is the name's fallback.
    w.Pid = pidOf(p.Window, pid, machine);
    if (wmClass) {
        // WM_CLASS holds the instance, then the class, each ended by a NUL. "editor\0Editor\0"
        // splits into editor, Editor and an empty tail, so parts[1] is the class.
        const QList<QByteArray> parts = wmClass->Data.split('\0');
        if (parts.size() > 1) w.OwnerName = decodeText(parts[1]);
    }
    if (w.OwnerName.isEmpty()) w.OwnerName = readProcComm(w.Pid);
    // _NET_WM_NAME is UTF8_STRING, so it is decoded as UTF-8 without the Latin-1 fallback that
    // WM_NAME gets.
    if (netName)
        w.Title = QString::fromUtf8(netName->Data);
    else if (wmName)
        w.Title = decodeText(wmName->Data);
    return w;
}

std::optional<QRect> TX11DisplayServer::Private::outerBounds(xcb_window_t w,
                                                             const std::optional<Property> &extents) const
{
    xcb_window_t top = w;
    // Climbs parents up to the child of the root, at most 32 levels. With a reparenting window
    // manager, that child is the frame.
    for (int depth = 0; depth < 32; ++depth) {
        auto tree = fetch(conn, xcb_query_tree_reply, xcb_query_tree(conn, top));
        if (!tree) return std::nullopt;
        if (tree->parent == root() || tree->parent == XCB_NONE) break;
        top = tree->parent;
    }
    auto g = fetch(conn, xcb_get_geometry_reply, xcb_get_geometry(conn, top));
    if (!g) return std::nullopt;
    // Width and height exclude the border, so it is added on both sides: 800x600 with border 1
    // becomes 802x602.
    QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    // Only a client with no frame window above it grows by its extents (left, right, top, bottom).
    // Extents 2,2,30,2 on 100,100 800x600 give 98,70 804x632.
    if (top == w && extents && extents->CardinalCount() >= 4) // left, right, top, bottom
        r.adjust(-int(extents->Cardinal(0)), -int(extents->Cardinal(2)), int(extents->Cardinal(1)),
                 int(extents->Cardinal(3)));
    return r;
}

qint64 TX11DisplayServer::Private::pidOf(xcb_window_t w, const std::optional<Property> &pid,
                                         const std::optional<Property> &machine) const
{
    // A _NET_WM_PID set by a program on another host names a process there.
    const bool local = !machine || machine->Data.split('\0').value(0) == QSysInfo::machineHostName().toUtf8();
    // A pid of 0 counts as unset and falls through to the X-Resource lookup.
    if (pid && local && pid->Cardinal() != 0) return pid->Cardinal();
    if (!resPid) return 0;
    xcb_res_client_id_spec_t client{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto ids = fetch(conn, xcb_res_query_client_ids_reply, xcb_res_query_client_ids(conn, 1, &client));
    if (!ids) return 0;
    // Only an entry that has the pid bit in its mask and carries a value is used; the first such
    // entry wins.
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it))
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) > 0)
            return *xcb_res_client_id_value_value(it.data);
    return 0;
}

bool TX11DisplayServer::Private::windowManagerAlive() const
{
    // The check window names itself in the same property only while a window manager keeps it. A
    // root property left pointing at a destroyed or reused window fails the second lookup.
    const auto check = property(root(), NET_SUPPORTING_WM_CHECK);
    const quint32 child = check ? check->Cardinal() : 0;
    if (child == 0) return false;
    const auto self = property(child, NET_SUPPORTING_WM_CHECK);
    return self && self->Cardinal() == child;
}

xcb_window_t TX11DisplayServer::Private::clientBelow(xcb_window_t top) const
{
    // Breadth-first search, at most three levels deep (top and two levels below it), for the first
    // window carrying WM_STATE. In root child, frame, wrapper, client order, the client is found
    // on the third level.
    QList<xcb_window_t> level{top};
    for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
        QList<xcb_get_property_cookie_t> cookies;
        for (xcb_window_t w : level)
            cookies.append(xcb_get_property(conn, 0, w, WM_STATE, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
        xcb_window_t found = XCB_NONE;
        for (int i = 0; i < level.size(); ++i)
            if (take(cookies[i]) && found == XCB_NONE) found = level[i];
        if (found != XCB_NONE) return found;
        QList<xcb_window_t> next;
        for (xcb_window_t w : level)
            if (auto tree = fetch(conn, xcb_query_tree_reply, xcb_query_tree(conn, w))) {
                const xcb_window_t *children = xcb_query_tree_children(tree.get());
                next.append(QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get())));
            }
        level = next;
    }
    return top;
}

QList<xcb_window_t> TX11DisplayServer::Private::stackFrontToBack() const
{
    QList<xcb_window_t> result;
    if (windowManagerAlive()) {
        // The managed list is used only after the liveness check. A live manager without the
        // stacking property falls back to the tree walk below.
        if (const auto stacking = property(root(), NET_CLIENT_LIST_STACKING)) {
            for (int i = stacking->CardinalCount() - 1; i >= 0; --i) result.append(stacking->Cardinal(i));
            return result;
        }
    }
    auto tree = fetch(conn, xcb_query_tree_reply, xcb_query_tree(conn, root()));
    if (!tree) return result;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    QList<xcb_get_window_attributes_cookie_t> cookies;
    // query_tree lists children bottom to top, so attributes are requested from the last child
    // down; cookies[i] belongs to children[count - 1 - i].
    for (int i = count - 1; i >= 0; --i) cookies.append(xcb_get_window_attributes(conn, children[i]));
    QList<xcb_window_t> viewable;
    for (int i = 0; i < count; ++i) {
        auto a = fetch(conn, xcb_get_window_attributes_reply, cookies[i]);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) viewable.append(children[count - 1 - i]);
    }
    // Each viewable top window is replaced by its managed client, or kept as it is when none is
    // found.
    for (xcb_window_t top : viewable) result.append(clientBelow(top));
    return result;
}

// A failed connect leaves screen null, so each method below returns its empty answer or throws, as
// its contract says.
TX11DisplayServer::TX11DisplayServer() : d(new Private) { d->connect(); }

TX11DisplayServer::~TX11DisplayServer()
{
    // A connection borrowed from Qt is left for Qt to close.
    if (d->ownConnection) xcb_disconnect(d->conn);
}

QList<TPlatformWindow> TX11DisplayServer::Windows()
{
    QList<TPlatformWindow> result;
    if (!d->screen) return result;
    QList<Private::Pending> pending;
    // Every window's property requests are sent before any reply is collected, so their replies
    // come back together rather than one wait per window.
    for (xcb_window_t w : d->stackFrontToBack()) pending.append(d->askWindow(w));
    for (Private::Pending &p : pending)
        if (auto w = d->takeWindow(p, true)) result.append(*w);
    return result;
}

std::optional<TPlatformWindow> TX11DisplayServer::Window(TWindowNumber Number)
{
    if (!d->screen || Number == 0 || Number == d->root()) return std::nullopt;
    Private::Pending p = d->askWindow(Number);
    return d->takeWindow(p, false);
}

bool TX11DisplayServer::WindowManagerActive() { return d->screen && d->windowManagerAlive(); }

std::optional<QPoint> TX11DisplayServer::PointerPosition()
{
    if (!d->screen) return std::nullopt;
    // The coordinates are relative to this root. same_screen is false when the pointer is on
    // another screen of the display, where those coordinates would not apply.
    auto r = fetch(d->conn, xcb_query_pointer_reply, xcb_query_pointer(d->conn, d->root()));
    if (!r || !r->same_screen) return std::nullopt;
    return QPoint(r->root_x, r->root_y);
}

bool TX11DisplayServer::ShowsWindow(TWindowNumber Number)
{
    if (!d->screen || Number == 0 || Number == d->root()) return false;
    // Viewable means mapped with every ancestor; an unmapped window still inside a
    // mapped frame is covered by that frame.
    xcb_window_t w = Number;
    // At most 32 ancestors are checked. The walk stops at a child of the root, since no window
    // above it is left that could show this one.
    for (int depth = 0; depth < 32; ++depth) {
        auto a = fetch(d->conn, xcb_get_window_attributes_reply, xcb_get_window_attributes(d->conn, w));
        if (!a) return false;
        if (a->map_state == XCB_MAP_STATE_VIEWABLE) return true;
        auto tree = fetch(d->conn, xcb_query_tree_reply, xcb_query_tree(d->conn, w));
        if (!tree || tree->parent == d->root() || tree->parent == XCB_NONE) return false;
        w = tree->parent;
    }
    return false;
}

bool TX11DisplayServer::ShapeWindow(TWindowNumber Number, const QRegion &Shape)
{
    // Shaping is done only over Qt's own connection; on a private connection, or without the shape
    // extension, the answer is false.
    if (!d->screen || d->ownConnection || !d->shape || Number == 0 || Number == d->root()) return false;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(size_t(Shape.rectCount()));
    for (const QRect &r : Shape) {
        // Each rectangle is clipped to the 16-bit range of X coordinates and sizes, so the casts
        // below cannot wrap. A rectangle starting at x 40000 becomes empty.
        const QRect c = r.intersected(QRect(-32768, -32768, 65535, 65535));
        rects.push_back({int16_t(c.x()), int16_t(c.y()), uint16_t(c.width()), uint16_t(c.height())});
    }
    // SO_SET replaces the bounding shape with exactly these rectangles, at offset 0,0 from the
    // window's corner. UNSORTED promises the server no ordering.
    xcb_shape_rectangles(d->conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, Number, 0, 0,
                         uint32_t(rects.size()), rects.data());
    // No reply is awaited, so the flush is what sends the request now.
    xcb_flush(d->conn);
    return true;
}

bool TX11DisplayServer::CompositorActive()
{
    // An atom of 0 means the selection's name could not be interned.
    if (!d->screen || d->NET_WM_CM == XCB_NONE) return false;
    auto owner = fetch(d->conn, xcb_get_selection_owner_reply, xcb_get_selection_owner(d->conn, d->NET_WM_CM));
    // Any owner other than None means a compositing manager holds _NET_WM_CM_Sn for this screen.
    return owner && owner->owner != XCB_NONE;
}

QImage TX11DisplayServer::CaptureDesktop()
{
    if (!d->screen) throw EOSError(QStringLiteral("No display to capture"));
    const xcb_screen_t *s = d->screen;
    xcb_generic_error_t *error = nullptr;
    // One GetImage of the whole root with all planes (~0). The error is kept here, unlike in
    // fetch, so that its code goes into the message.
    XcbReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(d->conn,
                                xcb_get_image(d->conn, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, 0, s->width_in_pixels,
                                              s->height_in_pixels, ~0u),
                                &error),
            &std::free);
    if (!image) {
        const int code = error ? error->error_code : 0;
        std::free(error);
        throw EOSError(QStringLiteral("Screen capture failed (X error %1)").arg(code));
    }

    // The root's pixel layout: 32 bits per pixel, 8 bits each of red, green and blue.
    const xcb_setup_t *setup = xcb_get_setup(d->conn);
    int bitsPerPixel = 0;
    // Bits per pixel come from the pixmap format whose depth matches the image; depth 24 may be
    // stored in 32 bits.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == image->depth) bitsPerPixel = f.data->bits_per_pixel;
    const xcb_visualtype_t *visual = nullptr;
    // The root visual's masks give the position of each colour in a pixel.
    for (auto depth = xcb_screen_allowed_depths_iterator(s); depth.rem && !visual; xcb_depth_next(&depth))
        for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == s->root_visual) visual = v.data;
    const bool bigEndianHost = QSysInfo::ByteOrder == QSysInfo::BigEndian;
    // True when the server's image byte order matches this host, so a pixel can be read as a
    // native 32-bit word; otherwise it is byte-swapped first.
    const bool sameOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST) == bigEndianHost;
    // Only 0xRRGGBB in 32-bit pixels is accepted, which is QImage::Format_RGB32's layout once the
    // pixel is in host order.
    if (bitsPerPixel != 32 || !visual || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF || (image->depth != 24 && image->depth != 32))
        throw EOSError(QStringLiteral("Screen capture failed: unsupported pixel format (depth %1)").arg(image->depth));

    const int width = s->width_in_pixels, height = s->height_in_pixels;
    const int length = xcb_get_image_data_length(image.get());
    // Each row must hold at least width * 4 bytes. Height 0 is refused before it becomes a divisor
    // below.
    if (height == 0 || length < width * height * 4)
        throw EOSError(QStringLiteral("Screen capture failed: short image"));
    // The stride comes from the data length, which allows rows padded past width * 4. At
    // 1920x1080, a length of 8294400 gives 7680 bytes per row.
    const int stride = length / height;
    const uint8_t *data = xcb_get_image_data(image.get());
    QImage result(width, height, QImage::Format_RGB32);
    // A failed allocation gives a null QImage rather than throwing.
    if (result.isNull()) throw EOSError(QStringLiteral("Screen capture failed: out of memory"));
    for (int y = 0; y < height; ++y) {
        const uint8_t *src = data + qsizetype(y) * stride;
        auto *dst = reinterpret_cast<quint32 *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            quint32 v;
            std::memcpy(&v, src + x * 4, 4);
            if (!sameOrder) v = qbswap(v);
            // Format_RGB32 needs 0xFF in the top byte, and a depth-32 root may carry other bits
            // there, so the top byte is forced to 0xFF.
            dst[x] = v | 0xFF000000u;
        }
    }
    return result;
}
