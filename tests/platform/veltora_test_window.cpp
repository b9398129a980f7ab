// veltora-test-window: opens one X11 window for tests with real windows and prints
// its window id (decimal) once the window is mapped.
//
//   veltora-test-window [--class NAME] [--title TEXT] [--geometry WxH+X+Y]
//                       [--color RRGGBB] [--no-class] [--no-pid] [--legacy-title]
//                       [--override-redirect]
//
// --no-class leaves WM_CLASS unset, --no-pid leaves _NET_WM_PID unset,
// --legacy-title sets WM_NAME only. Commands on standard input, one a line:
//   raise                 bring the window to the front
//   geometry WxH+X+Y      move and resize
// The window closes at end of input or on SIGTERM.
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {
struct Geometry
{
    int x = 100, y = 100;
    unsigned w = 300, h = 200;
};

bool parseGeometry(const char *text, Geometry &g)
{
    int x, y;
    unsigned w, h;
    // The text must give all four numbers, and a zero width or height is refused. For example,
    // "640x480+10+20" gives w 640, h 480, x 10 and y 20. On failure g keeps its old values.
    if (std::sscanf(text, "%ux%u+%d+%d", &w, &h, &x, &y) != 4 || w == 0 || h == 0) return false;
    g = Geometry{x, y, w, h};
    return true;
}

// Both are set once in main, before any helper below runs, and every helper uses them.
xcb_connection_t *conn;
xcb_screen_t *screen;

xcb_atom_t atom(const char *name)
{
    // This waits for the server's reply. A failed request gives a null reply, so the result is
    // XCB_NONE.
    xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

void setText(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string &value)
{
    // The length is the byte count of value, so NUL bytes inside it, as in WM_CLASS, are written
    // as well.
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, property, type, 8, uint32_t(value.size()), value.data());
}

void setGeometry(xcb_window_t w, const Geometry &g)
{
    // Size hints with a user-given position, so a window manager places it as asked.
    uint32_t hints[18] = {};
    // The flags come first, then x, y, width and height in fields 1 to 4. The other fields of the
    // 18-field WM_SIZE_HINTS stay zero.
    hints[0] = 1 | 2 | 4 | 8; // USPosition | USSize | PPosition | PSize
    hints[1] = uint32_t(g.x);
    hints[2] = uint32_t(g.y);
    hints[3] = g.w;
    hints[4] = g.h;
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    // The hints only guide a window manager. The configure request also moves and resizes a window
    // that is already mapped.
    const uint32_t values[] = {uint32_t(g.x), uint32_t(g.y), g.w, g.h};
    xcb_configure_window(conn, w,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void raise(xcb_window_t w)
{
    // A window manager honours _NET_ACTIVE_WINDOW from a pager (source 2); without
    // one the stacking request applies directly.
    xcb_client_message_event_t ev = {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    // The message names the window to activate and is sent to the root with the substructure
    // masks, where a window manager listens for it.
    ev.window = w;
    ev.type = atom("_NET_ACTIVE_WINDOW");
    ev.data.data32[0] = 2;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&ev));
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(conn, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

// Only the handler sets this flag. The main loop checks it at least every 200 ms, the poll
// timeout.
volatile sig_atomic_t stop = 0;
void onSignal(int) { stop = 1; }
} // namespace

int main(int argc, char **argv)
{
    std::string cls = "VeltoraTestWindow", title = "Veltora test window";
    Geometry geometry;
    uint32_t color = 0x3366CC;
    bool withClass = true, withPid = true, legacyTitle = false, overrideRedirect = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // This guard keeps argv[++i] in range. A value-taking switch given last is reported as a
        // bad argument.
        const bool hasValue = i + 1 < argc;
        if (a == "--class" && hasValue)
            cls = argv[++i];
        else if (a == "--title" && hasValue)
            title = argv[++i];
        else if (a == "--geometry" && hasValue && parseGeometry(argv[i + 1], geometry))
            ++i;
        else if (a == "--color" && hasValue)
            color = uint32_t(std::strtoul(argv[++i], nullptr, 16));
        else if (a == "--no-class")
            withClass = false;
        else if (a == "--no-pid")
            withPid = false;
        else if (a == "--legacy-title")
            legacyTitle = true;
        else if (a == "--override-redirect")
            overrideRedirect = true;
        else {
            std::fprintf(stderr, "veltora-test-window: bad argument %s\n", a.c_str());
            return 2;
        }
    }

    int screenNumber = 0;
    // A null name uses DISPLAY, and screenNumber receives its screen.
    conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "veltora-test-window: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    screen = it.data;

    const xcb_window_t w = xcb_generate_id(conn);
    // The values follow the mask bits in increasing order, as X requires. STRUCTURE_NOTIFY brings
    // the MapNotify that triggers printing the id.
    const uint32_t values[] = {color, uint32_t(overrideRedirect), XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(geometry.x), int16_t(geometry.y),
                      uint16_t(geometry.w), uint16_t(geometry.h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    if (withClass) {
        // WM_CLASS holds two NUL-terminated strings: a fixed instance name, then the class from
        // --class.
        const std::string wmClass = std::string("veltora-test-window") + '\0' + cls + '\0';
        setText(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
    }
    setText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    if (!legacyTitle) setText(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), title);
    char host[256] = {};
    // The buffer is zero-filled and the size passed is one less, so a truncated name still ends in
    // NUL.
    gethostname(host, sizeof host - 1);
    setText(w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
    if (withPid) {
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    setGeometry(w, geometry);
    xcb_map_window(conn, w);
    // Flushing sends every request before the loop starts waiting.
    xcb_flush(conn);

    std::signal(SIGTERM, onSignal);
    // With SIGPIPE ignored, printing the id to a closed pipe fails quietly instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    bool announced = false;
    std::string input;
    pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (!stop) {
        // Events that xcb has already read sit in its queue and would not wake poll, so they are
        // drained first.
        while (xcb_generic_event_t *ev = xcb_poll_for_event(conn)) {
            // The high bit marks events sent with SendEvent, so it is masked off. Only the first
            // map prints the id.
            if ((ev->response_type & 0x7F) == XCB_MAP_NOTIFY && !announced) {
                std::printf("%u\n", w);
                std::fflush(stdout);
                announced = true;
            }
            std::free(ev);
        }
        if (xcb_connection_has_error(conn)) return 1;
        // When SIGTERM interrupts poll, the EINTR leads back to the stop check.
        if (poll(fds, 2, 200) < 0 && errno != EINTR) return 1;
        // A hangup alone makes read return 0, which ends the loop like end of input.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) break; // end of input closes the window
            input.append(buffer, size_t(n));
            // A partial line stays in input until its newline arrives. Each complete line is
            // erased once handled, and unknown lines are ignored. In "geometry 300x200+0+0",
            // offset 9 skips "geometry ".
            for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
                const std::string line = input.substr(0, end);
                Geometry g;
                if (line == "raise")
                    raise(w);
                else if (line.rfind("geometry ", 0) == 0 && parseGeometry(line.c_str() + 9, g))
                    setGeometry(w, g);
                // Flushing after each line makes the request take effect without waiting for later
                // input.
                xcb_flush(conn);
            }
        }
    }
    // Only SIGTERM or end of input reach this point. Connection errors return 1 earlier, without
    // destroying the window.
    xcb_destroy_window(conn, w);
    xcb_disconnect(conn);
    return 0;
}
