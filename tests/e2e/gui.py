"""Drives Windows programs under Wine through tools/sxdriver (build/win/sxdriver.exe).

Window handles are ints; texts are str. Every failure of the driver raises DriverError with its
message. Windows need an X display: `make test` runs inside Xvfb; by hand use `xvfb-run -a`.

The driver's output goes to temporary files, not pipes: Wine's background processes may inherit
a pipe and keep it open long after the driver has ended.
"""
import atexit
import contextlib
import json
import os
import pathlib
import random
import socket
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[2]

WM_COMMAND = 0x0111
WM_CLOSE = 0x0010
IDOK = 1
IDCANCEL = 2
IDYES = 6
IDNO = 7

# Seconds allowed for the driver to start on top of its own wait (Wine's first start is slow).
_SLACK = 30


class DriverError(Exception):
    """A driver call failed; the message is the driver's. returncode: 1 failure, 2 wrong usage."""

    def __init__(self, message, returncode=1, silent=False):
        super().__init__(message)
        self.returncode = returncode
        self.silent = silent  # the driver printed nothing: it never ran


def win_build() -> pathlib.Path:
    """The Windows build folder: $SX_WIN_BUILD, else <repo>/build/win."""
    return pathlib.Path(os.environ.get("SX_WIN_BUILD", REPO / "build" / "win"))


def wine_prefix() -> pathlib.Path:
    """$WINEPREFIX, else <repo>/build/wineprefix."""
    return pathlib.Path(os.environ.get("WINEPREFIX", REPO / "build" / "wineprefix"))


def win_exe(name: str) -> pathlib.Path:
    """Path of build/win/<name>.exe; DriverError when it is not built."""
    path = win_build() / f"{name}.exe"
    if not path.is_file():
        raise DriverError(f"{path} is missing: build the Windows tree first (make win)")
    return path


def win_path(path) -> str:
    """A Linux path as Windows programs in the prefix see it (drive Z: is the root)."""
    return "Z:" + str(pathlib.Path(path).absolute()).replace("/", "\\")


# The locale the programs run in, as on the user's machine: the system's own dialogs (folder
# picker, message-box buttons) are Korean too. tools/install-deps.sh makes it; the Windows test
# binaries keep running in the caller's (non-Korean) locale, where a use of the system code page
# shows up.
KOREAN_LOCALE = "ko_KR.UTF-8"


def wine_env() -> dict:
    env = dict(os.environ)
    env["WINEPREFIX"] = str(wine_prefix())
    env.setdefault("WINEDEBUG", "-all")
    env["LC_ALL"] = KOREAN_LOCALE
    return env


def require_display():
    if not os.environ.get("DISPLAY"):
        raise DriverError("no X display (DISPLAY is not set): run inside Xvfb (make test, or xvfb-run -a)")


def _handle(hwnd: int) -> str:
    return f"0x{hwnd:x}"


_LOOKING_COMMANDS = {"get-text", "list-items", "list-windows", "list-children", "foreground", "wait-window", "wait-gone"}


def driver(*args, timeout: float = _SLACK) -> str:
    """Runs one driver command; returns its standard output (UTF-8 text)."""
    try:
        return _driver_once(args, timeout)
    except DriverError as e:
        # The driver says why whenever it fails; a failure without a word is Wine not starting
        # it (seen once under a full parallel run), so a command that only looks is tried again.
        if not e.silent or args[0] not in _LOOKING_COMMANDS:
            raise
        return _driver_once(args, timeout)


def _driver_once(args, timeout: float) -> str:
    command = ["wine", str(win_exe("sxdriver")), *map(str, args)]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=wine_env())
        try:
            rc = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            raise DriverError(f"sxdriver {' '.join(map(str, args))}: no answer in {timeout} s") from None
        out.seek(0)
        err.seek(0)
        stdout = out.read().decode("utf-8", "replace")
        stderr = err.read().decode("utf-8", "replace").strip()
    if rc != 0:
        raise DriverError(stderr or f"sxdriver {args[0]} failed with exit code {rc}", rc,
                          silent=not stderr and not stdout)
    return stdout


def _json_lines(text: str) -> list:
    records = [json.loads(line) for line in text.splitlines() if line.strip()]
    for r in records:
        for key in ("hwnd", "parent"):
            if key in r:
                r[key] = int(r[key], 16)
    return records


def _filter(cls=None, title=None, title_contains=None, pid=None) -> list:
    args = []
    for option, value in (("--class", cls), ("--title", title), ("--title-contains", title_contains), ("--pid", pid)):
        if value is not None:
            args += [option, value]
    return args


# --- programs ---------------------------------------------------------------------------------

_running = set()


class Program:
    """A Windows program started through the driver, which stays to report its exit code."""

    def __init__(self, exe, args=(), cwd=None, timeout: float = _SLACK):
        require_display()
        self._out = tempfile.NamedTemporaryFile(prefix="sxdriver-", suffix=".out", delete=False)
        self._err = tempfile.TemporaryFile()
        command = ["wine", str(win_exe("sxdriver")), "start", "--watch"]
        if cwd is not None:
            command += ["--cwd", win_path(cwd)]
        command += ["--", win_path(exe), *map(str, args)]
        self._watcher = subprocess.Popen(
            command, stdin=subprocess.DEVNULL, stdout=self._out, stderr=self._err, env=wine_env(),
            cwd=str(cwd) if cwd is not None else None,
        )
        self._exit_code = None
        self.stderr = None  # the program's standard error, once it has ended (wait_exit)
        self.pid = None
        deadline = time.monotonic() + timeout
        while self.pid is None:
            lines = self._lines()
            if lines:
                self.pid = int(lines[0])
            elif self._watcher.poll() is not None:
                self._err.seek(0)
                message = self._err.read().decode("utf-8", "replace").strip()
                self._close_files()
                raise DriverError(message or f"cannot start {exe}")
            elif time.monotonic() > deadline:
                self._watcher.kill()
                self._watcher.wait()
                self._close_files()
                raise DriverError(f"{exe} did not start within {timeout} s")
            else:
                time.sleep(0.05)
        _running.add(self)

    def _lines(self) -> list:
        text = pathlib.Path(self._out.name).read_bytes().decode("utf-8", "replace")
        return [line for line in text.split("\n")[:-1]]  # complete lines only

    def _close_files(self):
        self._out.close()
        os.unlink(self._out.name)
        self._err.close()

    @property
    def running(self) -> bool:
        return self._exit_code is None and self._watcher.poll() is None

    def wait_exit(self, timeout: float = 10) -> int:
        """The program's exit code; DriverError when it is still running after timeout seconds."""
        if self._exit_code is None:
            try:
                self._watcher.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                raise DriverError(f"process {self.pid} is still running after {timeout} s") from None
            ends = [line for line in self._lines() if line.startswith("exit ")]
            _running.discard(self)
            # The program inherits the driver's standard error.
            self._err.seek(0)
            self.stderr = self._err.read().decode("utf-8", "replace")
            self._close_files()
            if not ends:
                raise DriverError(f"the driver watching process {self.pid} ended without its exit code")
            self._exit_code = int(ends[0].split()[1])
        return self._exit_code

    def kill(self):
        """Ends the program if it still runs (for finally blocks); never raises."""
        if self._exit_code is not None or self.pid is None:
            return
        if self._watcher.poll() is None:
            try:
                driver("kill", self.pid)
            except DriverError:
                pass  # it ended meanwhile
        try:
            self.wait_exit(timeout=10)
        except DriverError:
            self._watcher.kill()
            self._watcher.wait()
            _running.discard(self)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()


@atexit.register
def _kill_leftovers():
    for program in list(_running):
        program.kill()


def start_program(exe, cwd=None, args=()) -> Program:
    """Starts a Windows program (a Linux path) with its arguments; cwd is its current folder."""
    return Program(exe, args=args, cwd=cwd)


def wait_exit(program, timeout: float = 10) -> int:
    """Exit code of a Program, or of a process given by pid (which must still exist when asked)."""
    if isinstance(program, Program):
        return program.wait_exit(timeout)
    return int(driver("wait-exit", program, "--timeout", int(timeout * 1000), timeout=timeout + _SLACK))


def kill_process(pid: int):
    driver("kill", pid)


# --- windows ----------------------------------------------------------------------------------

def wait_window(cls=None, title=None, timeout: float = 10, *, title_contains=None, pid=None, hidden=False) -> int:
    """The first visible top-level window that matches (hidden=True: hidden ones too)."""
    args = ["wait-window", *_filter(cls, title, title_contains, pid), "--timeout", int(timeout * 1000)]
    if hidden:
        args.append("--hidden")
    return int(driver(*args, timeout=timeout + _SLACK).strip(), 16)


def wait_gone(cls=None, title=None, timeout: float = 10, *, title_contains=None, pid=None):
    """Waits until no top-level window (visible or not) matches."""
    driver("wait-gone", *_filter(cls, title, title_contains, pid), "--timeout", int(timeout * 1000),
           timeout=timeout + _SLACK)


def list_windows(cls=None, title=None, *, title_contains=None, pid=None) -> list:
    """Top-level windows as dicts: hwnd, pid, class, title, visible, rect (on the screen)."""
    return _json_lines(driver("list-windows", *_filter(cls, title, title_contains, pid)))


def foreground() -> dict:
    """The foreground window as a dict like list_windows gives."""
    return _json_lines(driver("foreground"))[0]


def list_children(hwnd: int) -> list:
    """Every descendant window: hwnd, parent, id, class, text, visible, enabled, rect (in hwnd's client)."""
    return _json_lines(driver("list-children", _handle(hwnd)))


def _control(control) -> list:
    return [] if control is None else ["--control", control]


def get_text(hwnd: int, control=None) -> str:
    """The text of a window, or of its control with that identifier."""
    text = driver("get-text", _handle(hwnd), *_control(control))
    return text[:-1] if text.endswith("\n") else text


def set_text(hwnd: int, control, text: str):
    driver("set-text", _handle(hwnd), *_control(control), "--", text)


def type_text(hwnd: int, control, text: str, pause_ms: int = 50):
    """Keys text into a control (a combo box: its edit field) character by character."""
    driver("type", _handle(hwnd), *_control(control), "--pause", pause_ms, text, timeout=_SLACK + len(text) * pause_ms / 1000)


def click(hwnd: int, control: int):
    """Presses a button (posted: returns before the program has acted on it)."""
    driver("click", _handle(hwnd), "--control", control)


def post_command(hwnd: int, command_id: int, lparam: int = 0, code: int = 0):
    driver("post-command", _handle(hwnd), command_id, "--code", code, "--lparam", lparam)


def send_message(hwnd: int, msg: int, wparam: int = 0, lparam: int = 0) -> int:
    return int(driver("send-message", _handle(hwnd), msg, wparam, lparam))


def list_items(hwnd: int, control: int, timeout: float = 180) -> list:
    """Rows of a list view, list box or combo box: dicts with row, selected and texts (one per column).

    Every cell is one message into the other process: a thousand rows of 25 columns take tens of
    seconds under Wine, so the wait is long."""
    return _json_lines(driver("list-items", _handle(hwnd), "--control", control, timeout=timeout))


def select_item(hwnd: int, control: int, row: int):
    """Makes one list view row the only selected (and focused) one."""
    driver("select-item", _handle(hwnd), "--control", control, row)


def list_columns(hwnd: int, control: int) -> list:
    """A list view's header items: dicts with column, text, width and sort ("up", "down" or "")."""
    return _json_lines(driver("list-columns", _handle(hwnd), "--control", control))


def click_column(hwnd: int, control: int, column: int):
    """Clicks a list view's header item with the mouse, as a user sorts by it."""
    driver("click-column", _handle(hwnd), "--control", control, column)


def close_window(hwnd: int):
    """Posts WM_CLOSE."""
    driver("close", _handle(hwnd))


def move_window(hwnd: int, x: int, y: int, width=None, height=None):
    """Moves a top-level window to (x, y) on the screen, and sizes it when width and height are given."""
    size = [] if width is None else [width, height]
    driver("move", _handle(hwnd), "--", x, y, *size)


def wait_until(condition, timeout: float = 10, interval: float = 0.1):
    """Polls condition() until it gives a true value, which is returned; DriverError on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise DriverError(f"condition not met within {timeout} s (last value: {value!r})")
        time.sleep(interval)


def screenshot(path) -> pathlib.Path:
    """Saves the whole display as a PNG image at path."""
    path = pathlib.Path(path)
    proc = subprocess.run([str(REPO / "tools" / "screenshot.sh"), str(path)], capture_output=True, text=True,
                          timeout=60)
    if proc.returncode != 0:
        raise DriverError(proc.stderr.strip() or "screenshot failed")
    return path


def free_port() -> int:
    """A TCP port of 127.0.0.1 that nothing listens on now, above the kernel's range for the client
    end of connections: a test that opens a thousand connections at once would otherwise take
    the port a server of another lane is about to listen on."""
    low = 61000
    try:
        low = int(pathlib.Path("/proc/sys/net/ipv4/ip_local_port_range").read_text().split()[1]) + 1
    except (OSError, ValueError, IndexError):
        pass
    rng = random.Random()
    for _ in range(1000):
        port = rng.randrange(min(low, 64000), 65535)
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", port))
            except OSError:
                continue
        return port
    raise RuntimeError("no free port above the client range")


def wait_listening(port: int, timeout: float = 60) -> bool:
    """Waits until something accepts connections on 127.0.0.1:port; False after the time-out."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return True
        except OSError:
            if time.monotonic() > deadline:
                return False
            time.sleep(0.5)


@contextlib.contextmanager
def http_standin(folder, log):
    """The stand-in HTTP server (tools/http_standin.py) over folder on a free loopback port,
    logging its requests to log; yields the port."""
    server = subprocess.Popen([sys.executable, str(REPO / "tools" / "http_standin.py"), str(folder), "--log", str(log)],
                              stdout=subprocess.PIPE, text=True)
    try:
        yield int(server.stdout.readline().split()[1])
    finally:
        server.terminate()
        server.wait(timeout=10)
