"""The FTP server under Wine on loopback, with real clients: exact replies, listings, transfers in
both modes, resumes, the connection limit, the idle time-out and a clean exit."""
import ftplib
import hashlib
import io
import os
import pathlib
import shutil
import socket
import subprocess
import time

import pytest

import commands
import gui

MAIN_CLASS = "SonarixPlayToWinAmp"
CONTROL_PORT = 20000 + os.getpid() % 5000
MAX_CONNECTIONS = 3
IDLE_MS = 4000


def write_ini(path: pathlib.Path, sections: dict):
    lines = []
    for section, values in sections.items():
        lines.append(f"[{section}]")
        lines += [f"{key}={value}" for key, value in values.items()]
        lines.append("")
    path.write_bytes("\r\n".join(lines).encode("cp949"))


def make_profile(root: pathlib.Path, share: pathlib.Path, name: str, port: int = CONTROL_PORT,
                 config: dict | None = None) -> pathlib.Path:
    """A program folder whose settings run the FTP server on port (CONTROL_PORT unless given) with
    the account kim/kimpass, whose share "music" (every right) is share, and web/webpass without
    the FTP right; config adds or replaces values of the "Config" group."""
    folder = root / name
    folder.mkdir()
    shutil.copy(gui.win_exe("sonarix"), folder / "sonarix.exe")
    write_ini(folder / "sonarix.INI", {
        "Config": {
            "IniVer": "2", "ViewStartLogHelp": "0", "DupExecSonarix": "1",
            **{f"ProbeAddress{i}": "127.0.0.1" for i in range(1, 5)},
            # The HTTP server starts with it: on its own free loopback port, so that only the FTP
            # port is shared between two profiles.
            "SupportHttpFg": "1", "UploadPortNo": str(gui.free_port()), "ServerBindAddress": "127.0.0.1",
            "FtpCtrlPortNo": str(port),
            "FtpStartDataPortNo": str(port + 1), "MaxFtpConnQty": str(MAX_CONNECTIONS),
            "FtpConnTimeoutStr": str(IDLE_MS),
            "ServerMsg": "Welcome to the music box\\nsecond line",  # the greeting takes the first
            **(config or {}),
        },
        "RegistUserList": {
            "0": "kim kimpass 64 0 -1 0 0 0 0 0 g|ftp",
            "0_0": "",
            "0_FTP0": f"63 2026 1 2 3 4 5|music|{gui.win_path(share)}",
            "0_FTP1": "",
            "1": "web webpass 3 0 -1 0 0 0 0 0 g|no ftp right",
            "1_0": "",
            "1_FTP0": f"63 2026 1 2 3 4 5|music|{gui.win_path(share)}",
            "1_FTP1": "",
            "2": "",
        },
    })
    users_tool = pathlib.Path(os.environ.get("SX_NATIVE_BUILD", gui.REPO / "build" / "native")) / "users_tool"
    subprocess.run([str(users_tool), str(folder / "sonarix.INI"), "resave"], check=True, timeout=60,
                   capture_output=True)
    return folder


def close_program(program, hwnd):
    gui.click(hwnd, commands.CLOSE_BUTTON)
    assert program.wait_exit(timeout=30) == 0


@pytest.fixture(scope="module")
def server(tmp_path_factory):
    """The running program; the share folder is returned (the program's folder is beside it, "app")."""
    root = tmp_path_factory.mktemp("ftp")
    share = root / "share"
    share.mkdir()
    folder = make_profile(root, share, "app")
    program = gui.start_program(folder / "sonarix.exe", cwd=folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        gui.wait_until(lambda: connect_raw() is not None, timeout=20)
        yield share
        # Exiting with a client still logged in: the stop ends its connection and the program.
        client = connect_raw()
        with client:
            raw_login(client)
            close_program(program, hwnd)
            client.settimeout(5)
            assert client.recv(100) == b""
    finally:
        program.kill()
    assert "MemLeak" not in program.stderr


def connect_raw():
    try:
        return socket.create_connection(("127.0.0.1", CONTROL_PORT), timeout=10)
    except OSError:
        return None


def read_reply(sock) -> bytes:
    """One reply: its lines up to the one whose code is followed by a blank."""
    data = b""
    while True:
        piece = sock.recv(4096)
        if not piece:
            return data
        data += piece
        lines = data.split(b"\n")
        if any(len(line) > 3 and line[3:4] == b" " and line[:3].isdigit() for line in lines[:-1]):
            return data


def login(passive=True) -> ftplib.FTP:
    ftp = ftplib.FTP()
    ftp.connect("127.0.0.1", CONTROL_PORT, timeout=20)
    ftp.login("kim", "kimpass")
    ftp.set_pasv(passive)
    return ftp


def test_conversation_has_exact_replies(server):
    steps = [
        (b"PASS kimpass", b"530 Not logged in.\r\n"),
        (b"USER web", b"331 User name OK, need password.\r\n"),
        (b"PASS webpass", b"530 Not logged in.\r\n"),  # no FTP right
        (b"USER kim", b"331 User name OK, need password.\r\n"),
        (b"PASS kimpass", b"230 User logged in, proceed.\r\n"),
        (b"type i", b"501 Syntax error.\r\n"),
        (b"TYPE I", b"200 Command OK.\r\n"),
        (b"CWD ../..", b"553 File name not allowed.\r\n"),
        (b"RETR music/../../x", b"553 File name not allowed.\r\n"),
        (b"STOR x.txt", b"553 File name not allowed.\r\n"),
        (b"RMD /music", b"553 File name not allowed.\r\n"),
        (b"RNFR /music", b"553 File name not allowed.\r\n"),
        (b"REST 5", b"350 Requested file action pending further information.\r\n"),
        (b"LIST", b"425 Can't open data connection.\r\n"),  # the offset is dropped; no PASV or PORT yet
        (b"MYIP", b"502 Not support Command.\r\n"),
        (b"CWD music", b"250 Requested file action OK.\r\n"),
        (b"PWD", b"257 \"/music\" is current directory.\r\n"),
        (b"CWD /", b"250 Requested file action OK.\r\n"),
        (b"FEAT", b"211-Extensions supported:\r\n REST STREAM\r\n MDTM\r\n SIZE\r\n UTF8\r\n EPSV\r\n MLST type*;size*;modify*;\r\n211 End\r\n"),
        (b"QUIT", b"221 Closed control connection.\r\n"),
    ]
    sock = connect_raw()
    with sock:
        assert read_reply(sock) == b"220 Welcome to the music box\r\n"
        for line, reply in steps:
            sock.sendall(line + b"\r\n")
            assert read_reply(sock) == reply, line
        assert sock.recv(100) == b""


def test_pipelined_commands_before_a_close_are_answered(server):
    sock = connect_raw()
    with sock:
        read_reply(sock)
        sock.sendall(b"NOOP\r\nSYST\r\n")
        sock.shutdown(socket.SHUT_WR)
        data = b""
        while piece := sock.recv(4096):
            data += piece
    assert data == b"200 Command OK.\r\n215 Windows_NT version 5.0\r\n221 Closed control connection.\r\n"


@pytest.mark.parametrize("passive", [True, False], ids=["passive", "active"])
def test_list_get_put_and_resume(server, passive):
    payload = os.urandom(300_000)
    name = f"song_{passive}.bin"
    with login(passive) as ftp:
        root = []
        ftp.retrlines("LIST", root.append)
        assert root == ["01-02-26  03:04AM       <DIR>          music"]
        ftp.cwd("music")
        ftp.storbinary(f"STOR {name}", io.BytesIO(payload))
        assert (server / name).read_bytes() == payload
        assert ftp.size(name) == len(payload)

        got = io.BytesIO()
        ftp.retrbinary(f"RETR {name}", got.write)
        assert hashlib.sha256(got.getvalue()).digest() == hashlib.sha256(payload).digest()

        tail = io.BytesIO()
        ftp.retrbinary(f"RETR {name}", tail.write, rest=123_456)
        assert tail.getvalue() == payload[123_456:]
        beyond = io.BytesIO()
        ftp.retrbinary(f"RETR {name}", beyond.write, rest=len(payload) + 10)
        assert beyond.getvalue() == b""

        # An upload resumed where a broken one ended.
        (server / f"part_{name}").write_bytes(payload[:100_000])
        ftp.storbinary(f"STOR part_{name}", io.BytesIO(payload[100_000:]), rest=100_000)
        assert (server / f"part_{name}").read_bytes() == payload

        lines = []
        ftp.retrlines("LIST", lines.append)
        assert any(line.endswith(f"{len(payload):>14} {name}") for line in lines), lines
        ftp.delete(name)
        ftp.delete(f"part_{name}")
    assert not (server / name).exists()


def test_a_long_listing_arrives_whole(server):
    folder = server / "many"
    folder.mkdir()
    names = {f"{i:04d}_{'x' * 60}.mp3" for i in range(300)}  # about 20,000 characters of names
    for name in names:
        (folder / name).write_bytes(b"")
    with login() as ftp:
        assert set(ftp.nlst("/music/many")) == names
    shutil.rmtree(folder)


def test_one_connection_more_than_the_limit_gets_421(server):
    held = [connect_raw() for _ in range(MAX_CONNECTIONS)]
    try:
        for sock in held:
            assert read_reply(sock).startswith(b"220 ")
        extra = connect_raw()
        with extra:
            assert read_reply(extra) == b"421 Service is busy, closing control connection.\r\n"
            assert extra.recv(100) == b""
    finally:
        for sock in held:
            sock.close()
    time.sleep(1)  # the server notices the closes
    with login() as ftp:
        assert ftp.pwd() == "/"


def test_an_idle_connection_is_closed_without_a_reply(server):
    sock = connect_raw()
    with sock:
        read_reply(sock)
        sock.settimeout(IDLE_MS / 1000 + 10)
        started = time.monotonic()
        assert sock.recv(100) == b""
        assert time.monotonic() - started >= IDLE_MS / 1000 - 0.5


def raw_login(sock):
    read_reply(sock)
    for line in (b"USER kim", b"PASS kimpass"):
        sock.sendall(line + b"\r\n")
        read_reply(sock)


def passive_port(sock) -> int:
    sock.sendall(b"PASV\r\n")
    reply = read_reply(sock).decode()
    assert reply.startswith("227 Entering Passive Mode ("), reply
    numbers = [int(n) for n in reply[reply.index("(") + 1:reply.index(")")].split(",")]
    assert numbers[:4] == [127, 0, 0, 1]  # no public address known: the control socket's own
    return numbers[4] * 256 + numbers[5]


def test_the_passive_port_takes_only_the_client(server):
    (server / "one.txt").write_bytes(b"1")
    sock = connect_raw()
    with sock:
        raw_login(sock)
        port = passive_port(sock)
        sock.sendall(b"NLST /music\r\n")
        intruder = socket.create_connection(("127.0.0.1", port), timeout=10, source_address=("127.0.0.2", 0))
        with intruder:
            try:
                assert intruder.recv(100) == b""
            except ConnectionResetError:
                pass
        data = socket.create_connection(("127.0.0.1", port), timeout=10)
        with data:
            assert read_reply(sock) == b"150 Openning data connection.\r\n"
            listing = b""
            while piece := data.recv(4096):
                listing += piece
        assert b"one.txt\n" in listing
        assert read_reply(sock) == b"226 Closed data connection.\r\n"


def read_all(data) -> bytes:
    got = b""
    while piece := data.recv(4096):
        got += piece
    return got


def test_a_refused_data_command_leaves_no_stale_connection(server):
    (server / "two.txt").write_bytes(b"2")
    sock = connect_raw()
    with sock:
        raw_login(sock)
        # A client connects for a command that gets no transfer: one this server does not know,
        # then a listing of a file.
        port = passive_port(sock)
        stale = socket.create_connection(("127.0.0.1", port), timeout=10)
        sock.sendall(b"XMLS /music\r\n")
        assert read_reply(sock) == b"502 Not support Command.\r\n"
        stale.close()
        port = passive_port(sock)
        stale = socket.create_connection(("127.0.0.1", port), timeout=10)
        sock.sendall(b"MLSD /music/two.txt\r\n")
        assert read_reply(sock) == b"550 '/music/two.txt' is not Found.\r\n"
        stale.close()
        sock.settimeout(10)
        port = passive_port(sock)
        sock.sendall(b"NLST /music\r\n")
        with socket.create_connection(("127.0.0.1", port), timeout=10) as data:
            assert read_reply(sock) == b"150 Openning data connection.\r\n"
            assert b"two.txt" in read_all(data)
        assert read_reply(sock) == b"226 Closed data connection.\r\n"
        sock.sendall(b"NOOP\r\n")
        assert read_reply(sock) == b"200 Command OK.\r\n"
    (server / "two.txt").unlink()


def test_epsv_opens_the_passive_port(server):
    (server / "three.txt").write_bytes(b"3")
    sock = connect_raw()
    with sock:
        raw_login(sock)
        sock.sendall(b"EPSV\r\n")
        reply = read_reply(sock).decode()
        assert reply.startswith("229 Entering Extended Passive Mode (|||") and reply.endswith("|).\r\n"), reply
        port = int(reply.split("|||")[1].split("|")[0])
        sock.sendall(b"NLST /music\r\n")
        with socket.create_connection(("127.0.0.1", port), timeout=10) as data:
            assert read_reply(sock) == b"150 Openning data connection.\r\n"
            assert b"three.txt" in read_all(data)
        assert read_reply(sock) == b"226 Closed data connection.\r\n"
    if shutil.which("lftp"):
        listed = lftp(True, "set ftp:prefer-epsv yes", "cls -1 music")
        assert listed.returncode == 0 and "three.txt" in listed.stdout.decode(), listed.stderr
    with login() as ftp:  # MLSD and MLST with their facts
        facts = dict(ftp.mlsd("/music"))["three.txt"]
        assert facts["type"] == "file" and facts["size"] == "1" and len(facts["modify"]) == 14, facts
        assert ftp.sendcmd("MLST /music/three.txt").startswith("250-Listing /music/three.txt\n type=file;size=1;")
    (server / "three.txt").unlink()


def test_a_client_that_never_reads_gets_the_time_out(server):
    with open(server / "big.bin", "wb") as f:
        f.truncate(64 * 1024 * 1024)
    sock = connect_raw()
    with sock:
        raw_login(sock)
        port = passive_port(sock)
        sock.sendall(b"RETR /music/big.bin\r\n")
        data = socket.create_connection(("127.0.0.1", port), timeout=10)
        data.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        with data:
            sock.settimeout(40)
            assert read_reply(sock) == b"150 Openning data connection.\r\n"
            assert read_reply(sock) == b"551 Network Action Timeout.\r\n"
        sock.sendall(b"NOOP\r\n")
        assert read_reply(sock) == b"200 Command OK.\r\n"
    (server / "big.bin").unlink()


def curl(*args):
    return subprocess.run(["curl", "-sS", "--max-time", "60", *args], capture_output=True, timeout=90)


@pytest.mark.skipif(shutil.which("curl") is None, reason="curl is not installed")
@pytest.mark.parametrize("mode", [[], ["--ftp-port", "127.0.0.1"]], ids=["passive", "active"])
def test_curl_gets_puts_and_resumes(server, tmp_path, mode):
    url = f"ftp://kim:kimpass@127.0.0.1:{CONTROL_PORT}/music/"
    payload = os.urandom(200_000)
    source = tmp_path / "up.bin"
    source.write_bytes(payload)
    assert curl(*mode, "-T", str(source), url + "curl.bin").returncode == 0
    assert (server / "curl.bin").read_bytes() == payload

    partial = tmp_path / "down.bin"
    partial.write_bytes(payload[:50_000])
    assert curl(*mode, "-C", "-", "-o", str(partial), url + "curl.bin").returncode == 0
    assert hashlib.sha256(partial.read_bytes()).digest() == hashlib.sha256(payload).digest()

    # An upload continued with -C -: the server's size, then APPE of the rest.
    (server / "curl.bin").write_bytes(payload[:70_000])
    assert curl(*mode, "-C", "-", "-T", str(source), url + "curl.bin").returncode == 0
    assert (server / "curl.bin").read_bytes() == payload

    listing = curl(*mode, "-l", url)
    assert listing.returncode == 0 and "curl.bin" in listing.stdout.decode().split()
    (server / "curl.bin").unlink()

    # Each whole download left a server-log line beside the program.
    log = (server.parent / "app" / "sonarix.LOG").read_bytes().decode("cp949")
    assert "kim[FTP] (127.0.0.1) " in log and "curl.bin" in log


def lftp(passive: bool, *commands_):
    settings = ["set cmd:fail-exit yes", "set net:max-retries 1", "set net:timeout 20", "set ftp:ssl-allow no",
                f"set ftp:passive-mode {'on' if passive else 'off'}", "set xfer:clobber on"]
    script = "; ".join([*settings, *commands_, "bye"])
    return subprocess.run(["lftp", "-u", "kim,kimpass", "-p", str(CONTROL_PORT), "-e", script, "127.0.0.1"],
                          capture_output=True, timeout=120, stdin=subprocess.DEVNULL,
                          env=dict(os.environ, LC_ALL="C.UTF-8"))


# FEAT offers UTF8: lftp (no charset set) and ftplib turn it on and reach a Korean folder; a name
# CP949 cannot hold is refused.
def test_utf8_names_after_opts(server):
    folder = server / "가요"
    folder.mkdir()
    (folder / "봄날.mp3").write_bytes(b"spring")
    try:
        if shutil.which("lftp"):
            listed = lftp(True, "cd music/가요", "cls -1")
            assert listed.returncode == 0, listed.stderr
            assert listed.stdout.decode().split() == ["봄날.mp3"]
        ftp = ftplib.FTP(encoding="utf-8")
        ftp.connect("127.0.0.1", CONTROL_PORT, timeout=20)
        with ftp:
            ftp.login("kim", "kimpass")
            assert ftp.sendcmd("OPTS UTF8 ON") == "200 Command OK."
            assert ftp.nlst("/music/가요") == ["봄날.mp3"]
            got = io.BytesIO()
            ftp.retrbinary("RETR /music/가요/봄날.mp3", got.write)
            assert got.getvalue() == b"spring"
            with pytest.raises(ftplib.error_perm, match="^553"):
                ftp.mkd("/music/\u0e01")
    finally:
        shutil.rmtree(folder)


@pytest.mark.skipif(shutil.which("lftp") is None, reason="lftp is not installed")
@pytest.mark.parametrize("passive", [True, False], ids=["passive", "active"])
def test_lftp_lists_gets_puts_and_resumes(server, tmp_path, passive):
    payload = os.urandom(250_000)
    name = f"lftp_{passive}.bin"
    source = tmp_path / "up.bin"
    source.write_bytes(payload)
    down = tmp_path / "down.bin"
    started = time.monotonic()
    put = lftp(passive, "cd music", f"put {source} -o {name}", f"get {name} -o {down}", "cls -1")
    assert put.returncode == 0, put.stderr
    # lftp waits seconds on each reply line that lacks its carriage return.
    assert time.monotonic() - started < 15, put.stderr
    assert (server / name).read_bytes() == payload
    assert hashlib.sha256(down.read_bytes()).digest() == hashlib.sha256(payload).digest()
    assert name in put.stdout.decode().split()

    # A download cut short, continued with get -c.
    down.write_bytes(payload[:90_000])
    # A listing right after the resume's REST.
    resumed = lftp(passive, "cd music", f"get -c {name} -o {down}", "cls -1")
    assert resumed.returncode == 0, resumed.stderr
    assert hashlib.sha256(down.read_bytes()).digest() == hashlib.sha256(payload).digest()
    assert name in resumed.stdout.decode().split()
    (server / name).unlink()


def test_a_second_server_on_a_taken_port_still_exits(server):
    folder = make_profile(server.parent, server, "second")
    program = gui.start_program(folder / "sonarix.exe", cwd=folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        time.sleep(2)  # its listener has tried the port and given up
        close_program(program, hwnd)
    finally:
        program.kill()
    with login() as ftp:  # the first server is unaffected
        assert ftp.pwd() == "/"


def test_a_refused_retr_leaves_no_connection_for_the_next_stor(server):
    payload = os.urandom(50_000)
    with login() as ftp:
        ftp.cwd("music")
        with pytest.raises(ftplib.error_perm) as refused:
            ftp.retrbinary("RETR no_such_file.bin", io.BytesIO().write)
        assert str(refused.value).startswith("550")
        assert ftp.storbinary("STOR after_refusal.bin", io.BytesIO(payload)).startswith("226")
        assert (server / "after_refusal.bin").read_bytes() == payload
        ftp.delete("after_refusal.bin")


def test_rest_beyond_the_end_is_refused_for_an_upload(server):
    (server / "short.bin").write_bytes(b"abcd")
    with login() as ftp:
        ftp.cwd("music")
        for name in ("short.bin", "absent.bin"):
            with pytest.raises(ftplib.error_perm) as refused:
                ftp.storbinary(f"STOR {name}", io.BytesIO(b"wxyz"), rest=1_000_000)
            assert str(refused.value).startswith("554"), name
        assert ftp.sendcmd("NOOP").startswith("200")
    assert (server / "short.bin").read_bytes() == b"abcd"
    assert not (server / "absent.bin").exists()
    (server / "short.bin").unlink()


def test_rmd_of_a_link_in_the_share_leaves_what_it_points_to(server):
    outside = server.parent / "outside_the_share"
    outside.mkdir()
    (outside / "keep.txt").write_bytes(b"keep")
    (outside / "inner").mkdir()
    link = server / "linked"
    link.symlink_to(outside, target_is_directory=True)
    try:
        with login() as ftp:
            ftp.cwd("music")
            try:
                reply = ftp.sendcmd("RMD linked")
            except ftplib.error_perm as refused:
                reply = str(refused)  # the system may keep the link itself
            assert reply[:3] in ("250", "550"), reply
        assert (outside / "keep.txt").read_bytes() == b"keep"
        assert (outside / "inner").is_dir()
    finally:
        if link.is_symlink():
            link.unlink()
        shutil.rmtree(outside, ignore_errors=True)


def connect_from(source: str, port: int):
    try:
        return socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0))
    except OSError:
        return None


def test_silent_connections_leave_places_and_end_after_the_login_time(server):
    """Ten connections from one address that never log in hold only a few places, a client from
    another address logs in at once, and the silent ones end after the login time."""
    port = CONTROL_PORT + 10
    login_ms = 3000
    folder = make_profile(server.parent, server, "logins", port=port, config={
        "MaxFtpConnQty": "5", "FtpConnTimeoutStr": "60000", "FtpLoginTimeoutMs": str(login_ms),
        "UploadPortNo": str(gui.free_port()),
    })
    program = gui.start_program(folder / "sonarix.exe", cwd=folder)
    silent = []
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        gui.wait_until(lambda: connect_from("127.0.0.1", port) is not None, timeout=20)
        time.sleep(1)  # that probe has gone
        silent = [connect_from("127.0.0.2", port) for _ in range(10)]
        started = time.monotonic()
        greetings = [read_reply(sock)[:3] for sock in silent]
        assert greetings.count(b"220") == 3, greetings
        assert greetings.count(b"421") == 7, greetings
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", port, timeout=20)
        with ftp:
            assert ftp.login("kim", "kimpass").startswith("230")
            assert ftp.pwd() == "/"
        for sock, greeting in zip(silent, greetings):
            if greeting == b"220":
                sock.settimeout(login_ms / 1000 + 10)
                assert sock.recv(100) == b""
        assert login_ms / 1000 - 0.5 <= time.monotonic() - started <= login_ms / 1000 + 5
        close_program(program, hwnd)
    finally:
        for sock in silent:
            sock.close()
        program.kill()


def test_two_uploads_of_one_name_leave_one_whole_file(server):
    first, second = os.urandom(400_000), os.urandom(300_000)
    (server / "shared.bin").write_bytes(b"the old file")
    with login() as a, login() as b:
        a.cwd("music")
        b.cwd("music")
        a.voidcmd("TYPE I")
        data = a.transfercmd("STOR shared.bin")
        with data:
            data.sendall(first[:200_000])
            time.sleep(0.5)
            # The old file stays whole while the upload runs.
            assert (server / "shared.bin").read_bytes() == b"the old file"
            with pytest.raises(ftplib.error_temp) as busy:
                b.storbinary("STOR shared.bin", io.BytesIO(second))
            assert str(busy.value).startswith("450")
            data.sendall(first[200_000:])
        assert a.voidresp().startswith("226")
        assert b.storbinary("STOR shared.bin", io.BytesIO(second)).startswith("226")
    assert (server / "shared.bin").read_bytes() == second
    assert [p.name for p in server.iterdir() if p.name.startswith("shared.bin")] == ["shared.bin"]
    (server / "shared.bin").unlink()
