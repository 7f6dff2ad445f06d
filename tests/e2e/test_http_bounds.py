"""The HTTP server of the real program under Wine stays bounded under load and abuse: idle
connections past the caps get the busy reply without a thread each, readers that stop reading
hold a bounded amount, and password guessing is slowed without holding up the owner elsewhere.
The memory (resident set of the Wine process) and thread figures are printed (pytest -s), not
asserted as times. SX_BOUNDS_STALL_WAIT=1 also waits out the stall bound (about 70 s) and
reports the figures after it (bench/http_bounds.sh)."""
import base64
import os
import random
import re
import resource
import shutil
import socket
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gui  # noqa: E402
from test_shell import BASE_CONFIG, write_ini  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
BUSY = b"HTTP/1.0 488 Internal Busy\r\n"
FULL_TEXT = "접속자가 너무 많습니다".encode("cp949")


@pytest.fixture(scope="module")
def server(tmp_path_factory):
    gui.require_display()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 8192)), hard))
    base = tmp_path_factory.mktemp("httpbounds")
    app = base / "app"
    app.mkdir()
    shutil.copy(gui.win_exe("sonarix"), app / "sonarix.exe")
    shutil.copytree(REPO / "httpfs" / "site" / "HTTPFS", app / "HTTPFS")
    (app / "HTTPFS" / "big.bin").write_bytes(random.Random(21).randbytes(16 << 20))
    music = base / "music"
    music.mkdir()
    (music / "song.mp3").write_bytes(b"\xff\xfb\x90\x00" * 256)
    port = gui.free_port()
    # The caps are the defaults: 256 connections, 32 from one address.
    write_ini(app / "sonarix.INI", {
        "Config": {**BASE_CONFIG, "SupportHttpFg": "1", "UploadPortNo": str(port), "ServerBindAddress": "127.0.0.1"},
        "FindGroup": {"0": "기본검색", "1": "", "기본검색": gui.win_path(music), "DefaulsGroup": "기본검색"},
        "RegistUserList": {"0": "kim kimpass 131 0 -1 0 0 0 0 0 기본검색|시험 계정", "1": ""},
    })
    program = gui.start_program(app / "sonarix.exe", cwd=app)
    try:
        if not gui.wait_listening(port):
            pytest.fail("the server did not listen within 60 s")
        yield dict(port=port, app=app, marker=base.name)
    finally:
        program.kill()


def wine_process(server) -> int:
    """The Linux process that runs sonarix.exe from this test's folder (the one with the most
    threads: the driver that started it names it too)."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            command = (entry / "cmdline").read_bytes()
            threads = int(re.search(r"Threads:\s*(\d+)", (entry / "status").read_text()).group(1))
        except (OSError, AttributeError):
            continue
        if b"sonarix.exe" in command.lower() and server["marker"].encode() in command:
            found.append((threads, int(entry.name), command))
    if not found:
        pytest.fail("no process of sonarix.exe found")
    return max(found)[1]


def figures(server) -> dict:
    status = (Path("/proc") / str(wine_process(server)) / "status").read_text()
    values = dict(line.split(":", 1) for line in status.splitlines() if ":" in line)
    return dict(rss_mb=int(values["VmRSS"].split()[0]) // 1024, threads=int(values["Threads"]))


def connect(server, source: str, timeout: float = 15) -> socket.socket:
    return socket.create_connection(("127.0.0.1", server["port"]), timeout=timeout, source_address=(source, 0))


def read_all(s: socket.socket) -> bytes:
    got = b""
    while True:
        try:
            chunk = s.recv(65536)
        except (ConnectionResetError, socket.timeout):
            return got
        if not chunk:
            return got
        got += chunk


def request(server, source: str, data: bytes) -> bytes:
    with connect(server, source) as s:
        s.sendall(data)
        return read_all(s)


def answers_normally(server, source="127.0.0.1") -> bool:
    return request(server, source, b"GET /HOSTING/HTTPFS/nothing.txt HTTP/1.0\r\n\r\n").startswith(b"HTTP/1.0 404")


def settle(server, seconds=3.0) -> dict:
    time.sleep(seconds)
    return figures(server)


def test_connections_past_the_caps_get_the_busy_reply_and_memory_stays_bounded(server):
    assert answers_normally(server)
    before = settle(server, 1)
    # 1,000 idle connections from 40 addresses, 25 each: under the per-address cap, over the cap in all.
    idle = []
    for n in range(1000):
        idle.append(connect(server, f"127.0.1.{10 + n % 40}", timeout=30))
    held = settle(server)
    busy = served = 0
    for s in idle:
        got = read_all(s)  # the busy reply at once, or nothing when the head time-out ends a served one
        if got.startswith(BUSY):
            assert FULL_TEXT in got
            busy += 1
        else:
            assert got == b"", got[:200]
            served += 1
        s.close()
    print(f"\n1,000 idle connections: before {before}, held {held}; {busy} got the busy reply, {served} were served")
    assert served >= 256 and busy > 0
    assert busy + served == 1000
    # One thread per served connection at most (and a few of the program's own that come and go).
    assert held["threads"] - before["threads"] <= 256 + 16
    assert answers_normally(server)

    # The cap per address: the 33rd from one address is busy while another address is served.
    same = [connect(server, "127.0.2.7") for _ in range(32)]
    time.sleep(1)
    try:
        assert request(server, "127.0.2.7", b"GET / HTTP/1.0\r\n\r\n").startswith(BUSY)
        assert answers_normally(server, "127.0.2.8")
    finally:
        for s in same:
            s.close()


def test_readers_that_stop_reading_hold_a_bounded_amount(server):
    before = settle(server, 1)
    readers = []
    for n in range(200):
        s = connect(server, f"127.0.3.{10 + n % 20}", timeout=30)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.sendall(b"GET /HOSTING/HTTPFS/big.bin HTTP/1.0\r\n\r\n")
        readers.append(s)
    started = sum(1 for s in readers if s.recv(4096).startswith(b"HTTP/1.0 200"))  # then they stop reading
    held = settle(server, 10)
    print(f"\n200 stalled readers: before {before}, held {held}; {started} got their answer's head")
    assert started == 200
    # One thread each: the read-ahead of a fast transfer is given back once its client stalls.
    assert held["threads"] - before["threads"] <= 200 + 16
    assert answers_normally(server)  # the server goes on serving others meanwhile
    if os.environ.get("SX_BOUNDS_STALL_WAIT") == "1":
        after = settle(server, 75)
        cut = 0
        for s in readers:
            s.settimeout(3)
            try:
                while s.recv(1 << 20):
                    pass
                cut += 1  # the server closed it: the rest of the buffered bytes, then the end
            except (ConnectionResetError, socket.timeout):
                cut += 1 if isinstance(sys.exc_info()[1], ConnectionResetError) else 0
        print(f"after 75 s without reading: {after}; {cut} of 200 were cut")
    for s in readers:
        s.close()


def login(server, source: str, password: str) -> bytes:
    return request(server, source, f"GET /chklogin.htm?User=kim&Psw={password} HTTP/1.0\r\n"
                                   f"User-Agent: Sonarix/3.21\r\n\r\n".encode())


def test_password_guessing_is_slowed_for_the_guesser_only(server):
    started = time.monotonic()
    for n in range(260):
        assert login(server, "127.0.4.1", f"guess{n}").startswith(b"HTTP/1.0 481 Invalid Password")
    took = time.monotonic() - started
    print(f"\n260 wrong passwords took {took:.1f} s ({260 / took:.0f} a second)")
    # The right password from the guessing address is refused as wrong while it is locked out;
    # the owner from another address logs in at once, by our client and by a browser.
    assert login(server, "127.0.4.1", "kimpass").startswith(b"HTTP/1.0 481 Invalid Password")
    auth = base64.b64encode(b"kim:kimpass").decode()
    browse = f"GET /0/ HTTP/1.0\r\nAuthorization: Basic {auth}\r\n\r\n".encode()
    assert request(server, "127.0.4.1", browse).startswith(b"HTTP/1.0 401")
    assert login(server, "127.0.4.2", "kimpass").startswith(b"HTTP/1.0 200 OK")
    assert request(server, "127.0.4.3", browse).startswith(b"HTTP/1.0 200 OK")
