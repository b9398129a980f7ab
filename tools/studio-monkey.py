#!/usr/bin/env python3
"""Random input for the real studio: looks for crashes and hangs.

Starts build/bin/VeltoraStudio under gdb on its own Xvfb display (1920x1080) with
openbox, as the user "nobody" with a fresh private HOME (the XDG folders inside it) and a
throw-away working folder, and sends random clicks, double, right and middle clicks
(primary paste), drags, wheel turns, keys, shortcuts, menu accelerators and typed text
to whichever studio window is on top (the topmost mapped window whose _NET_WM_PID is
the studio's: a dialog, a menu, a tour window), and now and then clicks the main
window's menu bar and tool bar. Now and then a program takes the clipboard
and the primary selection and quits, so that pastes find no owner. Every action is
logged with the time and its step number; step N's choices come from "seed:N" alone, so
the same seed replays the same choices (positions are fractions of the window on top:
a replay follows the same windows as long as the studio behaves the same).

    sudo tools/studio-monkey.py [--seed N] [--minutes 10] [--display :251]
                                [--project FILE] [--languages de,ru] [--out DIR]
                                [--keep-going] [--hang-seconds 30] [--build DIR]

  --project FILE     open a copy of FILE (made in the work folder, so a Save never
                     writes into the repository); without it the welcome page shows
  --languages de,ru  switch the language on the settings page first, in that order
                     (after every restart too)
  --out DIR          where actions.log, gdb<N>.log (the studio's output), opened.log
                     (what it asked to open) and shots/ (a screenshot a minute) go;
                     default: a new folder under /tmp. Each start's HOME and working
                     folder are DIR/run<N>/.
  --keep-going       after a crash, restart the studio and go on

Exit status 0: the time passed without a crash or hang; 1: the studio crashed (gdb saw
a signal; gdb<N>.log and actions.log end with every thread's backtrace); 2: it hung (its
main window did not answer a _NET_WM_PING within --hang-seconds: Qt answers pings from
the main thread's event handling, in nested loops too, so a blocked main thread does
not; gdb then interrupts it and writes every thread's backtrace); 3: it did not start.
A normal exit (File > Exit, Alt+F4 hit at random) restarts it with a fresh HOME.

Guards: the studio runs as "nobody", so it writes only in its HOME, the work folder and
world-writable folders (file dialogs may save anywhere: nowhere that matters, and never
into the repository or the build); xdg-open, gio and the browser names are stand-ins on
PATH that log what they were asked to open, and $BROWSER is "true"; any other program
the studio starts (found by a marker in its environment) is killed; the compile service
is our own, on a private loopback port; a tour or preview that plays for 20 s (a
frameless studio window on top, or the main window hidden) gets Escape; a dialog that
keeps the input for 30 steps gets Escape, at 45 steps Alt+F4; the update check is off.
Needs root (to start the studio as nobody), python3 (standard library only), Xvfb,
openbox, xdotool, gdb, libX11 and tkinter (the clipboard owner that quits).
"""

import argparse
import ctypes
import ctypes.util
import os
import pwd
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---- a little Xlib through ctypes: window tree, properties, geometry and pings --------

Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


ClientMessage = 33
IsViewable = 2
StructureNotifyMask = 1 << 17
NoEventMask = 0


class X:
    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib = self.lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = Window
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = Atom
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long,
                                           ctypes.c_int, Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                           ctypes.POINTER(ctypes.c_void_p)]
        lib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                                   ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
        lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(Window)]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
        lib.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
        lib.XPending.argtypes = [ctypes.c_void_p]
        lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        # A window that goes away between two calls is no reason to stop.
        self._handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        lib.XSetErrorHandler(self._handler)
        self.dpy = lib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = lib.XDefaultRootWindow(self.dpy)
        self.atoms = {}
        # Qt sends its answer to a ping to the root with the structure-notify mask.
        lib.XSelectInput(self.dpy, self.root, StructureNotifyMask)
        self.token = 0

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.lib.XInternAtom(self.dpy, name.encode(), 0)
        return self.atoms[name]

    def _property(self, win, name, kind):
        actual, fmt, count, after, data = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if self.lib.XGetWindowProperty(self.dpy, win, self.atom(name), 0, 4096, 0, 0, ctypes.byref(actual),
                                       ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                       ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            if kind == "card" and fmt.value == 32:
                return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
            if kind == "text" and fmt.value == 8:
                return ctypes.string_at(data, count.value).decode("utf-8", "replace")
            return None
        finally:
            self.lib.XFree(data)

    def cards(self, win, name):
        return self._property(win, name, "card") or []

    def text(self, win, name):
        return self._property(win, name, "text") or ""

    def children(self, win):
        root, parent, kids, n = Window(), Window(), ctypes.POINTER(Window)(), ctypes.c_uint()
        if not self.lib.XQueryTree(self.dpy, win, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                                   ctypes.byref(n)):
            return []
        result = [kids[i] for i in range(n.value)]
        if kids:
            self.lib.XFree(kids)
        return result  # bottom to top

    def attributes(self, win):
        a = XWindowAttributes()
        return a if self.lib.XGetWindowAttributes(self.dpy, win, ctypes.byref(a)) else None

    def geometry(self, win):
        """x, y, width, height of win on the screen, or None."""
        a = self.attributes(win)
        if not a:
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        if not self.lib.XTranslateCoordinates(self.dpy, win, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                              ctypes.byref(child)):
            return None
        return x.value, y.value, a.width, a.height

    def pid_window(self, win, depth=0):
        """The window under win (itself, or a client inside a frame) that names a process."""
        if self.cards(win, "_NET_WM_PID"):
            return win
        if depth >= 2:
            return None
        for kid in reversed(self.children(win)):
            found = self.pid_window(kid, depth + 1)
            if found:
                return found
        return None

    def windows_of(self, pids):
        """Visible windows of the processes pids, top first: (client, frame, override_redirect)."""
        found = []
        for top in reversed(self.children(self.root)):
            a = self.attributes(top)
            if not a or a.map_state != IsViewable:
                continue
            client = self.pid_window(top)
            if client and self.cards(client, "_NET_WM_PID")[0] in pids:
                found.append((client, top, bool(a.override_redirect)))
        return found

    def viewable(self, win):
        a = self.attributes(win)
        return bool(a) and a.map_state == IsViewable

    def ping(self, win, timeout, alive=lambda: True):
        """True when the program owning win answers a _NET_WM_PING within timeout seconds
        (or stops being alive()): Qt answers it from the main thread's event processing,
        so a blocked main thread does not."""
        self.token += 1
        token = (int(time.time()) & 0xFFFFFF) * 256 + (self.token & 0xFF)
        ev = XEvent()
        ev.xclient.type = ClientMessage
        ev.xclient.window = win
        ev.xclient.message_type = self.atom("WM_PROTOCOLS")
        ev.xclient.format = 32
        ev.xclient.l[0] = self.atom("_NET_WM_PING")
        ev.xclient.l[1] = token
        ev.xclient.l[2] = win
        self.lib.XSendEvent(self.dpy, win, 0, NoEventMask, ctypes.byref(ev))
        self.lib.XFlush(self.dpy)
        fd = self.lib.XConnectionNumber(self.dpy)
        end = time.time() + timeout
        while True:
            while self.lib.XPending(self.dpy):
                got = XEvent()
                self.lib.XNextEvent(self.dpy, ctypes.byref(got))
                c = got.xclient
                if (got.type == ClientMessage and c.message_type == self.atom("WM_PROTOCOLS") and
                        c.l[0] == self.atom("_NET_WM_PING") and c.l[1] == token):
                    return True
            left = end - time.time()
            if not alive():
                return True  # an end, not a hang: the caller sees it
            if left <= 0:
                return False
            select.select([fd], [], [], min(left, 0.2))

    def drain(self):
        got = XEvent()
        while self.lib.XPending(self.dpy):
            self.lib.XNextEvent(self.dpy, ctypes.byref(got))


# ---- the run ---------------------------------------------------------------------------

NOBODY = pwd.getpwnam("nobody")
MARK = "VELTORA_MONKEY_RUN"  # in the environment of the studio and everything it starts

# Keys and shortcuts, chosen at random; the menu accelerators go through ALT_KEYS.
KEYS = (["Return", "KP_Enter", "Escape", "Tab", "shift+Tab", "ctrl+Tab", "ctrl+shift+Tab", "Delete", "BackSpace",
         "Insert", "shift+Insert", "ctrl+Insert", "shift+Delete", "Home", "End", "Page_Up", "Page_Down", "Up",
         "Down", "Left", "Right", "shift+Up", "shift+Down", "shift+Left", "shift+Right", "ctrl+Up", "ctrl+Down",
         "ctrl+Left", "ctrl+Right", "ctrl+Home", "ctrl+End", "space", "Menu", "alt+Down", "ctrl+Delete",
         "ctrl+BackSpace", "ctrl+plus", "ctrl+minus"] +
        ["F%d" % n for n in range(1, 13)] + ["shift+F10", "ctrl+F4"] +
        ["ctrl+" + k for k in "acvxzyasnofhrdepwbiu"] + ["ctrl+shift+z", "ctrl+shift+v", "ctrl+shift+s"])
# Clipboard keys come up more often: the faults looked for start there.
CLIPBOARD_KEYS = ["ctrl+v", "ctrl+c", "ctrl+x", "shift+Insert", "ctrl+z", "ctrl+shift+v"]
ALT_KEYS = "fstchdeagvwpbm"
TEXT = ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789     .,;:-_!?()[]{}<>=+*&%$#@'\"|\\/~^"
        "äöüßéñçЖжЯяЁё€°")


def log_to(path):
    f = open(path, "a", buffering=1)

    def write(text):
        line = "%s %s" % (time.strftime("%H:%M:%S"), text)
        f.write(line + "\n")
        print(line, flush=True)
    return write


class Monkey:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.studio = os.path.join(self.build, "bin", "VeltoraStudio")
        self.grab = os.path.join(self.build, "bin", "veltora-screen-grab")
        self.out = os.path.abspath(args.out or tempfile.mkdtemp(prefix="studio-monkey-"))
        os.makedirs(os.path.join(self.out, "shots"), exist_ok=True)
        os.chmod(self.out, 0o755)
        self.log = log_to(os.path.join(self.out, "actions.log"))
        self.display = args.display
        self.procs = []  # Xvfb, openbox, the compile service: ended at the end
        self.gdb = None
        self.pid = None
        self.main = None
        self.restarts = 0
        self.step = 0

    # -- the private world the studio runs in --

    def as_nobody(self, path, mode=0o755):
        os.makedirs(path, exist_ok=True)
        os.chown(path, NOBODY.pw_uid, NOBODY.pw_gid)
        os.chmod(path, mode)
        return path

    def prepare(self):
        run = os.path.join(self.out, "run%d" % self.restarts)
        self.home = self.as_nobody(os.path.join(run, "home"))
        self.work = self.as_nobody(os.path.join(run, "work"))
        runtime = self.as_nobody(os.path.join(run, "runtime"), 0o700)
        for sub in (".config", ".config/Ornavel", ".config/Ornavel/VeltoraStudio", ".local", ".local/share",
                    ".cache"):
            self.as_nobody(os.path.join(self.home, sub))
        # A first start's settings with the update check off (it would ask the network).
        settings = os.path.join(self.home, ".config/Ornavel/VeltoraStudio/VeltoraStudio.config")
        with open(settings, "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<VeltoraStudioAppSettings><Properties>'
                    '<UpdatesCheckSettings><Properties><AutoCheckUpdates>0</AutoCheckUpdates>'
                    '</Properties></UpdatesCheckSettings></Properties></VeltoraStudioAppSettings>\n')
        os.chown(settings, NOBODY.pw_uid, NOBODY.pw_gid)
        # Stand-ins for every program that opens files and web pages: they log and end.
        bindir = os.path.join(self.out, "bin")
        os.makedirs(bindir, exist_ok=True)
        opened = os.path.join(self.out, "opened.log")
        open(opened, "a").close()
        os.chmod(opened, 0o666)
        for name in ("xdg-open", "gio", "gvfs-open", "kde-open", "kde-open5", "gnome-open", "exo-open",
                     "x-www-browser", "www-browser", "sensible-browser", "firefox", "chromium", "xdg-email",
                     "true-opener"):
            path = os.path.join(bindir, name)
            with open(path, "w") as f:
                f.write('#!/bin/sh\necho "$(date +%%T) %s $*" >> %s\nexit 0\n' % (name, opened))
            os.chmod(path, 0o755)
        self.project = None
        if self.args.project:
            # A copy in the work folder: a Save never writes into the repository.
            self.project = os.path.join(self.work, os.path.basename(self.args.project))
            shutil.copyfile(self.args.project, self.project)
            os.chown(self.project, NOBODY.pw_uid, NOBODY.pw_gid)
        env = {k: v for k, v in os.environ.items() if k.startswith(("LC_", "LANG"))}
        env.update({
            "PATH": bindir + ":/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home, "USER": "nobody", "LOGNAME": "nobody",
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": runtime, "TMPDIR": self.work,
            "DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb", "LANG": env.get("LANG", "C.UTF-8"),
            "BROWSER": "true", "VELTORA_SERVICE_URL": "http://127.0.0.1:%d/" % self.port, MARK: self.out,
        })
        self.env = env

    def start_display(self):
        n = self.display.lstrip(":")
        if os.path.exists("/tmp/.X11-unix/X" + n) or os.path.exists("/tmp/.X%s-lock" % n):
            sys.exit("display %s is taken" % self.display)
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                           **quiet))
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X" + n):
                break
            time.sleep(0.1)
        time.sleep(0.5)
        os.environ["DISPLAY"] = self.display
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], **quiet))
        time.sleep(1.5)
        self.x = X(self.display)
        self.port = 47300 + int(n) % 1000
        self.procs.append(subprocess.Popen(
            ["setpriv", "--reuid=%d" % NOBODY.pw_uid, "--regid=%d" % NOBODY.pw_gid, "--clear-groups",
             os.path.join(self.build, "bin", "veltora-compile-service"), "--listen", "127.0.0.1", "--port",
             str(self.port)], env={"PATH": "/usr/bin:/bin", "HOME": "/nonexistent", "QT_QPA_PLATFORM": "offscreen"},
            cwd="/", **quiet))

    def start_studio(self):
        self.prepare()
        self.gdb_log = os.path.join(self.out, "gdb%d.log" % self.restarts)
        cmd = ["setpriv", "--reuid=%d" % NOBODY.pw_uid, "--regid=%d" % NOBODY.pw_gid, "--clear-groups",
               "gdb", "-q", "-nx", "-batch", "-iex", "set debuginfod enabled off", "-ex", "set pagination off",
               "-ex", "set confirm off", "-ex", "handle SIGPIPE nostop noprint pass",
               "-ex", "handle SIGUSR1 SIGUSR2 nostop noprint pass", "-ex", "run",
               "-ex", "echo \\n=== the studio stopped ===\\n", "-ex", "info program", "-ex", "bt 60",
               "-ex", "echo \\n=== every thread ===\\n", "-ex", "thread apply all bt 60", "--args", self.studio]
        if self.project:
            cmd.append(self.project)
        self.gdb = subprocess.Popen(cmd, env=self.env, cwd=self.work, stdin=subprocess.DEVNULL,
                                    stdout=open(self.gdb_log, "w"), stderr=subprocess.STDOUT)
        self.pid = None
        end = time.time() + 120
        while time.time() < end and self.gdb.poll() is None:
            for kid in self.children(self.gdb.pid):
                try:
                    if os.readlink("/proc/%d/exe" % kid) == os.path.realpath(self.studio):
                        self.pid = kid
                except OSError:
                    pass
            if self.pid:
                break
            time.sleep(0.2)
        self.main = None
        while self.pid and time.time() < end and self.gdb.poll() is None:
            for client, frame, _ in self.x.windows_of({self.pid}):
                if self.x.text(client, "_NET_WM_NAME").startswith("Veltora Studio -"):
                    self.main = client
            if self.main:
                break
            time.sleep(0.3)
        if not self.main:
            self.shot("no-main-window-run%d.png" % self.restarts)
            self.log("the studio did not show its main window (see %s and shots/)" % self.gdb_log)
            return False
        self.log("studio pid %d, main window 0x%x, home %s" % (self.pid, self.main, self.home))
        time.sleep(2)
        return True

    @staticmethod
    def children(pid):
        kids = []
        try:
            for tid in os.listdir("/proc/%d/task" % pid):
                with open("/proc/%d/task/%s/children" % (pid, tid)) as f:
                    kids += [int(k) for k in f.read().split()]
        except OSError:
            pass
        return kids

    def strays(self):
        """Programs the studio started (they carry the run's mark), other than itself."""
        mine = {self.gdb.pid, self.pid} if self.gdb else set()
        found = []
        needle = ("%s=%s" % (MARK, self.out)).encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) in mine:
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if needle in f.read().split(b"\0"):
                        with open("/proc/%s/cmdline" % entry, "rb") as c:
                            found.append((int(entry), c.read().replace(b"\0", b" ").decode(errors="replace")))
            except OSError:
                pass
        return found

    # -- what the studio shows --

    def top_window(self):
        wins = self.x.windows_of({self.pid})
        return wins[0] if wins else None

    def is_tour_window(self, client):
        types = self.x.cards(client, "_NET_WM_WINDOW_TYPE")
        return self.x.atom("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE") in types and client != self.main

    def shot(self, name):
        subprocess.run([self.grab, "--width", "960", os.path.join(self.out, "shots", name)],
                       env=dict(os.environ, QT_QPA_PLATFORM="xcb"), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)

    # -- input --

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=20)

    def point(self, geo, fx, fy):
        x, y, w, h = geo
        return x + int(fx * max(w - 1, 0)), y + int(fy * max(h - 1, 0))

    def act(self, rng):
        """One random action on the studio window on top; returns its description."""
        top = self.top_window()
        if not top:
            time.sleep(0.5)
            return "no studio window shows"
        client, frame, popup = top
        geo = self.x.geometry(client)
        if not geo or geo[2] < 2 or geo[3] < 2:
            return "the window on top went away"
        where = "0x%x%s %r" % (client, " (popup)" if popup else "", self.x.text(client, "_NET_WM_NAME")[:40])
        # Draws of a fixed count, whatever the action, so one step's choices never shift the next's.
        kind, fx, fy, gx, gy, pick, count = (rng.random(), rng.random(), rng.random(), rng.random(), rng.random(),
                                             rng.random(), rng.randint(1, 6))
        text = "".join(rng.choice(TEXT) for _ in range(rng.randint(1, 14)))
        p = self.point(geo, fx, fy)
        q = self.point(geo, gx, gy)
        if kind < 0.30:
            self.xdo("mousemove", *p, "click", 1)
            return "click %d,%d in %s" % (p + (where,))
        if kind < 0.34:
            self.xdo("mousemove", *p, "click", "--repeat", 2, "--delay", 60, 1)
            return "double click %d,%d in %s" % (p + (where,))
        if kind < 0.38:
            self.xdo("mousemove", *p, "click", 3)
            return "right click %d,%d in %s" % (p + (where,))
        if kind < 0.41:
            self.xdo("mousemove", *p, "click", 2)
            return "middle click %d,%d in %s" % (p + (where,))
        if kind < 0.45:
            self.xdo("mousemove", *p, "mousedown", 1, "mousemove", (p[0] + q[0]) // 2, (p[1] + q[1]) // 2,
                     "mousemove", *q, "mouseup", 1)
            return "drag %d,%d to %d,%d in %s" % (p + q + (where,))
        if kind < 0.48:
            button = 4 if pick < 0.5 else 5
            self.xdo("mousemove", *p, "click", "--repeat", count, button)
            return "wheel %s x%d at %d,%d in %s" % ("up" if button == 4 else "down", count, p[0], p[1], where)
        if kind < 0.68:
            key = KEYS[int(pick * len(KEYS))]
            self.xdo("key", key)
            return "key %s in %s" % (key, where)
        if kind < 0.76:
            key = CLIPBOARD_KEYS[int(pick * len(CLIPBOARD_KEYS))]
            self.xdo("key", key)
            return "key %s in %s" % (key, where)
        if kind < 0.86:
            self.xdo("type", "--delay", 8, "--", text)
            return "type %r in %s" % (text, where)
        if kind < 0.91:
            if pick < 0.5:
                letter = ALT_KEYS[int(pick * 2 * len(ALT_KEYS))]
                self.xdo("key", "alt+" + letter, *(["Down"] * count), "Return")
                return "menu alt+%s, Down x%d, Return in %s" % (letter, count, where)
            # The main window's menu bar (its items lie in the first 300 pixels).
            m = self.x.geometry(self.main)
            at = (m[0] + int(fx * 300), m[1] + 20)
            self.xdo("mousemove", *at, "click", 1)
            time.sleep(0.3)
            self.xdo("key", *(["Down"] * count), "Return")
            return "menu bar click %d,%d, Down x%d, Return" % (at + (count,))
        if kind < 0.93:
            self.drop_clipboard(text if pick < 0.5 else None)
            return "clipboard: a program took it%s and quit" % (" with %r" % text if pick < 0.5 else "")
        if kind < 0.95:
            self.xdo("mousemove", *p, "click", 1)
            self.xdo("key", "ctrl+a", "ctrl+v")
            return "click %d,%d, Ctrl+A, Ctrl+V in %s" % (p + (where,))
        if kind < 0.98 and client == self.main:
            # The design page's tool bar, whose small buttons open most editors.
            at = (geo[0] + 165 + int(fx * 530), geo[1] + 40)
            self.xdo("mousemove", *at, "click", 1)
            return "tool bar click %d,%d in %s" % (at + (where,))
        time.sleep(0.3 + pick)
        return "wait %.1f s" % (0.3 + pick)

    def drop_clipboard(self, text):
        """A program owns the clipboard and the primary selection, then quits: nobody
        owns them afterwards, the state in which a paste finds no formats."""
        if not self.tkinter:
            return
        script = ("import sys, tkinter\nr = tkinter.Tk(); r.withdraw(); r.clipboard_clear()\n"
                  "r.clipboard_append(sys.argv[1])\nr.tk.call('selection', 'own', '-selection', 'PRIMARY', r)\n"
                  "r.update(); r.after(300, r.destroy); r.mainloop()\n")
        subprocess.run([sys.executable, "-c", script, text or ""], env=dict(os.environ), timeout=20,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # -- the preludes --

    def click_main(self, x, y):
        geo = self.x.geometry(self.main)
        self.xdo("mousemove", geo[0] + x, geo[1] + y, "click", 1)

    def switch_language(self, lang):
        """The settings page's language box: English, German, Russian, Spanish."""
        index = {"en": 0, "de": 1, "ru": 2, "es": 3}[lang]
        self.xdo("windowactivate", "--sync", self.main)
        self.click_main(72, 292)  # SETTINGS in the side bar
        time.sleep(1.5)
        self.click_main(372, 460)  # the language box
        time.sleep(1)
        self.xdo("key", "Home", *(["Down"] * index), "Return")
        time.sleep(2.5)
        name = "language-%s-run%d.png" % (lang, self.restarts)
        self.shot(name)
        self.log("switched the language to %s on the settings page (shots/%s)" % (lang, name))

    def prelude(self):
        """What every start of the studio does before the random input."""
        for lang in filter(None, (self.args.languages or "").split(",")):
            self.switch_language(lang.strip())

    # -- crash, hang, strays, tours --

    def ended(self):
        return self.gdb.poll() is not None or not os.path.exists("/proc/%d" % self.pid)

    def answers(self):
        return self.x.ping(self.main, self.args.hang_seconds, lambda: not self.ended())

    def report_stop(self, why):
        try:
            self.gdb.wait(timeout=120)
        except subprocess.TimeoutExpired:
            self.gdb.kill()
        with open(self.gdb_log, errors="replace") as f:
            text = f.read()
        start = text.find("=== the studio stopped ===")
        self.log("%s; gdb's report (%s):\n%s" % (why, self.gdb_log, text[start:start + 6000] if start >= 0 else
                                                  text[-3000:]))

    def run(self):
        args = self.args
        self.log("seed %d, %d minutes, display %s, project %s, languages %s, out %s" %
                 (args.seed, args.minutes, self.display, args.project or "(none: the welcome page)",
                  args.languages or "(none)", self.out))
        missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "gdb", "setpriv") if not shutil.which(tool)]
        if missing:
            sys.exit("missing: " + " ".join(missing))
        try:
            import tkinter  # noqa: F401 (the clipboard owner that quits runs in its own process)
            self.tkinter = True
        except ImportError:
            self.tkinter = False
            self.log("no tkinter: no other program ever takes the clipboard")
        self.start_display()
        if not self.start_studio():
            return 3
        self.prelude()
        end = time.time() + args.minutes * 60
        last_ping = last_shot = time.time()
        tour_since = None
        escapes = 0
        crashes = 0
        same_top, same_steps = None, 0
        while time.time() < end:
            self.step += 1
            rng = random.Random("%d:%d" % (args.seed, self.step))
            try:
                what = self.act(rng)
            except subprocess.TimeoutExpired:
                what = "xdotool did not finish"
            self.log("#%d %s" % (self.step, what))
            time.sleep(rng.uniform(0.05, 0.35))
            self.x.drain()
            now = time.time()
            if now - last_ping > 2 and not self.ended():
                last_ping = now
                if not self.answers() and not self.ended():
                    self.log("HANG at step %d (seed %d): no answer to _NET_WM_PING for %d s" %
                             (self.step, args.seed, args.hang_seconds))
                    self.shot("hang-%d.png" % self.step)
                    os.kill(self.pid, signal.SIGINT)  # gdb stops it and writes every thread's stack
                    self.report_stop("HANG")
                    return 2
            # The studio ended: a crash (a signal) or an exit (File > Exit), then a restart.
            if self.ended():
                try:
                    self.gdb.wait(timeout=120)  # its report is complete once it ends
                except subprocess.TimeoutExpired:
                    self.gdb.kill()
                with open(self.gdb_log, errors="replace") as f:
                    text = f.read()
                # "It stopped with signal" is gdb's "info program" after a signal stopped it;
                # an exit status other than 0 is a failure too.
                if "It stopped with signal" in text or "terminated with signal" in text or \
                        "exited with code" in text:
                    crashes += 1
                    self.report_stop("CRASH at step %d (seed %d)" % (self.step, args.seed))
                    if not args.keep_going:
                        return 1
                else:
                    ends = [line for line in text.splitlines() if line.startswith("[Inferior")] or ["?"]
                    self.log("the studio ended by itself: %s" % ends[-1])
                self.restarts += 1
                if not self.start_studio():
                    return 3
                self.prelude()
                continue
            if now - last_shot > 60:
                last_shot = now
                self.shot("step-%05d.png" % self.step)
            for pid, cmd in self.strays():
                self.log("killed a program the studio started: %d %s" % (pid, cmd[:200]))
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            # A dialog that holds the input for long (a file chooser, most often): Escape, then
            # the window manager's close, so that the rest of the studio gets its share.
            top = self.top_window()
            if top and top[0] != self.main and top[0] == same_top:
                same_steps += 1
                if same_steps in (30, 45):
                    keys = ["Escape"] if same_steps == 30 else ["alt+F4"]
                    self.xdo("windowactivate", "--sync", top[0])
                    self.xdo("key", *keys)
                    self.log("0x%x has been on top for %d steps: %s" % (top[0], same_steps, keys[0]))
            else:
                same_top, same_steps = (top[0] if top else None), 0
            # A playing tour or preview: its windows on top (or the main window hidden) for long.
            playing = not self.x.viewable(self.main) or (top and self.is_tour_window(top[0]))
            if not playing:
                tour_since, escapes = None, 0
            elif tour_since is None:
                tour_since = now
            elif now - tour_since > 20 * (escapes + 1):
                escapes += 1
                target = top[0] if top else self.main
                self.xdo("windowactivate", "--sync", target)
                self.xdo("key", "Escape")
                self.log("a tour or preview has shown for %d s: Escape to 0x%x" % (now - tour_since, target))
        self.log("%d minutes passed: %d steps, %d crashes, %d restarts" % (args.minutes, self.step, crashes,
                                                                           self.restarts))
        return 1 if crashes else 0

    def stop(self):
        if self.gdb and self.gdb.poll() is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except (OSError, TypeError):
                pass
            try:
                self.gdb.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.gdb.kill()
        if self.gdb:
            for pid, _ in self.strays():
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()


def main():
    parser = argparse.ArgumentParser(description="Random input for the real studio (see the file's header).")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--display", default=":251")
    parser.add_argument("--project", default=None)
    parser.add_argument("--languages", default="")
    parser.add_argument("--out", default=None)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--hang-seconds", type=int, default=30)
    parser.add_argument("--keep-going", action="store_true", help="restart after a crash and go on")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 1 << 31)
    if os.geteuid() != 0:
        sys.exit("run as root: the studio is started as the user nobody")
    monkey = Monkey(args)
    # A plain kill ends the run through its clean-up (the display, openbox, the studio).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(4))
    try:
        code = monkey.run()
    finally:
        monkey.stop()
    sys.exit(code)


if __name__ == "__main__":
    main()
