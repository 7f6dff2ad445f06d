"""The HTTP file server of the real program under Wine, on a free loopback port with its own
settings file and one account, asked by curl and by raw sockets as browsers, players and our own
client ask it."""
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gui  # noqa: E402
from test_shell import BASE_CONFIG, write_ini  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
OURS = "Sonarix/3.21"


def http_date(stamp: float) -> bytes:
    """The server's date form: RFC 1123 but with the day of the month unpadded ("Mon, 4 Jan 2027")."""
    t = time.gmtime(stamp)
    return ("%s, %d %s %d %02d:%02d:%02d GMT" % (
        ("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun")[t.tm_wday], t.tm_mday,
        ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")[t.tm_mon - 1],
        t.tm_year, t.tm_hour, t.tm_min, t.tm_sec)).encode()


DEMAND = ('HTTP/1.0 401 Unauthorized\r\nContent-Type: text/html\r\n'
          'WWW-authenticate: basic realm="Sonarix HttpFS"\r\n\r\n')


@pytest.fixture(scope="module")
def server(tmp_path_factory):
    gui.require_display()
    base = tmp_path_factory.mktemp("httpserver")
    app = base / "app"
    app.mkdir()
    shutil.copy(gui.win_exe("sonarix"), app / "sonarix.exe")
    shutil.copytree(REPO / "httpfs" / "site" / "HTTPFS", app / "HTTPFS")
    music = base / "music"
    music.mkdir()
    song = music / "song.mp3"
    song.write_bytes(random.Random(15).randbytes(50000))
    # Big enough that a reader who stops reading holds its transfer open.
    big = music / "big.mp3"
    big.write_bytes(random.Random(16).randbytes(24 << 20))
    # Enough files that a list build of the group runs for a while.
    many = music / "many"
    many.mkdir()
    for n in range(2000):
        (many / f"{n:04d}.mp3").write_bytes(b"\xff\xfb\x90\x00" * 256)
    shutil.copyfile(song, app / "HTTPFS" / "hosted.mp3")
    (app / "HTTPFS" / "readme.txt").write_bytes(b"plain text\r\n")
    (app / "HTTPFS" / "paced.bin").write_bytes(random.Random(17).randbytes(250000))
    shutil.copyfile(song, app / "webplay.mp3")  # the web-play folder is the program's own
    (base / "secret.txt").write_bytes(b"outside the shared folders")
    (music / "똠방").mkdir()  # 똠 is one of the syllables only CP949 (not EUC-KR) holds
    (music / "똠방" / "똠.mp3").write_bytes(b"\xff\xfb\x90\x00" * 256)
    (music / "quota").mkdir()
    for name in "abcd":
        (music / "quota" / f"{name}.mp3").write_bytes(b"\xff\xfb\x90\x00" * 256)
    # The program's own kinds of file, beside it and in the shared folder; a settings copy as the
    # program leaves it while it writes the settings file.
    (app / "sonarix.INI.tmp4242.0").write_bytes(b"[Config]\r\n")
    for name in ("copy.INI", "copy.INI.tmp7.1", "sonarix.LOG", "list.LST", "backup.CDL", "tool.exe"):
        (music / name).write_bytes(b"[Config]\r\n")
    # Closed to play and download for "sec"; asked by its short alias too.
    closed = music / "Private Folder"
    closed.mkdir()
    shutil.copyfile(song, closed / "song.mp3")
    port = gui.free_port()
    folder = gui.win_path(music)
    write_ini(app / "sonarix.INI", {
        "Config": {**BASE_CONFIG, "SupportHttpFg": "1", "UploadPortNo": str(port), "MakeDownloadLogFg": "1",
                   "ServerSign": "시험방송", "LimitUpSpeed": "50"},
        "FindGroup": {"0": "기본검색", "1": "", "기본검색": folder, "DefaulsGroup": "기본검색"},
        # play, download and the web listing
        "RegistUserList": {"0": "kim kimpass 131 0 -1 0 0 0 0 0 기본검색|시험 계정",
                           "1": "op oppass 2048 0 -1 0 0 0 0 0 기본검색|새로고침 계정",  # refresh only
                           "2": "cast castpass 8 0 -1 0 0 0 0 0 기본검색|방송 제어",
                           # the web listing and downloads, three a month from the quota folder
                           "3": "lim limpass 130 0 -1 0 0 0 0 0 기본검색|한도 계정",
                           "3_0": "2 3 3|" + gui.win_path(music / "quota"),
                           # play, download, the URL password and the web listing; one closed folder
                           "4": "sec secpass 163 0 -1 0 0 0 0 0 기본검색|비밀 시험",
                           "4_0": "3 0 0|" + gui.win_path(closed),
                           "5": "plr plrpass 33 0 -1 0 0 0 0 0 기본검색|재생과 주소 암호",  # play, URL password
                           "6": ""},
    })
    program = gui.start_program(app / "sonarix.exe", cwd=app)
    try:
        if not gui.wait_listening(port):
            pytest.fail("the server did not listen within 60 s")
        yield dict(port=port, app=app, song=song, song_path=gui.win_path(song), big_path=gui.win_path(big), secret=gui.win_path(base / "secret.txt"),
                   base=base, music=music, closed=closed)
    finally:
        program.kill()


def curl(server, path, *args):
    """(status line, headers text, body bytes) of one curl request."""
    out = subprocess.run(["curl", "-s", "-i", "--noproxy", "*", "--max-time", "30", "--path-as-is", *args,
                          f"http://127.0.0.1:{server['port']}{path}"], capture_output=True, timeout=40, check=True).stdout
    head, _, body = out.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    return lines[0], "\r\n".join(lines[1:]), body


def raw(server, data: bytes, answers=1) -> bytes:
    """Sends data on one connection and reads until the given number of answers came (by their lengths)."""
    with socket.create_connection(("127.0.0.1", server["port"]), timeout=15) as s:
        s.sendall(data)
        got = b""
        while True:
            done, rest = 0, got
            while b"\r\n\r\n" in rest:
                head, _, rest = rest.partition(b"\r\n\r\n")
                m = re.search(rb"Content-Length: (\d+)", head)
                need = int(m.group(1)) if m else len(rest)
                if len(rest) < need:
                    break
                rest = rest[need:]
                done += 1
            if done >= answers:
                return got
            chunk = s.recv(65536)
            if not chunk:
                return got
            got += chunk


def run_player(server, command):
    """A player against the server. Seen once under a heavily loaded run: ffprobe and mpv each
    waited out their time on this server while curl got answers. What they said so far and the
    server's log then go into the failure."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        try:
            done = subprocess.run(command, stdout=out, stderr=err, timeout=60)
        except subprocess.TimeoutExpired:
            err.seek(0)
            log = server["app"] / "sonarix.LOG"
            pytest.fail(f"{command[0]} gave no answer in 60 s; its last words:\n"
                        f"{err.read().decode('utf-8', 'replace')[-4000:]}\nserver log:\n"
                        f"{log.read_bytes()[-2000:].decode('cp949', 'replace') if log.is_file() else 'none'}")
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, done.returncode, out.read().decode("utf-8", "replace"),
                                           err.read().decode("utf-8", "replace"))


def login_ours(server):
    status, _, body = curl(server, "/chklogin.htm?User=kim&Psw=kimpass", "-A", OURS)
    assert status == "HTTP/1.0 200 OK", body


def test_browser_gets_the_login_demand_then_the_listing_by_basic_auth(server):
    curl(server, "/0/LOGOUT.CMD")  # whatever an earlier test left
    status, headers, body = curl(server, "/")
    assert status == "HTTP/1.0 401 Unauthorized"
    assert 'WWW-authenticate: basic realm="Sonarix HttpFS"' in headers.split("\r\n")
    assert raw(server, b"GET / HTTP/1.0\r\n\r\n").startswith(DEMAND.encode())
    assert "로그인을 해야합니다".encode("cp949") in body

    status, headers, body = curl(server, "/0/", "-u", "kim:kimpass")
    assert status == "HTTP/1.0 200 OK", body
    assert b"song.mp3" in body
    # The login stays with the address: the next request needs no credentials.
    status, _, body = curl(server, "/0/")
    assert status == "HTTP/1.0 200 OK" and b"song.mp3" in body
    status, _, body = curl(server, "/0/LOGOUT.CMD")
    assert status == "HTTP/1.0 200 OK" and "로그아웃 되었습니다".encode("cp949") in body
    assert curl(server, "/")[0] == "HTTP/1.0 401 Unauthorized"


def test_bad_requests_and_every_traversal_form_are_refused(server):
    assert raw(server, b"get / HTTP/1.0\r\n\r\n").startswith(b"HTTP/1.0 400 Bad Requst\r\n")
    login_ours(server)
    cases = [
        ("/HOSTING/../sonarix.INI", "400"),
        ("/HOSTING/%2e%2e/sonarix.INI", "400"),
        ("/HOSTING/..%5csonarix.INI", "400"),
        ("/HOSTING/sonarix.INI", "404"),          # the program's own data is never public
        ("/HOSTING/sonarix.LOG", "404"),
        ("/HOSTING/sonarix.exe", "404"),
        ("/" + server["secret"].replace("\\", "/") + "?User=kim", "401"),  # outside the group's folders
        ("/" + server["song_path"].replace("\\", "/") + "/../../secret.txt?User=kim", "400"),
        ("/" + server["song_path"].replace("\\", "/") + "::$DATA?User=kim", "401"),
    ]
    for path, code in cases:
        status, _, body = curl(server, path, "-A", OURS)
        assert status.split(" ")[1] == code, (path, status)
        assert b"outside the shared folders" not in body and b"[Config]" not in body
    # Another account's name from this address is not this login.
    assert curl(server, "/" + server["song_path"].replace("\\", "/") + "?User=lee", "-A", OURS)[0].split(" ")[1] == "482"


def test_ranges_our_client_gets_the_tail_others_a_partial_answer(server, tmp_path):
    login_ours(server)
    data = server["song"].read_bytes()
    url = "/" + server["song_path"].replace("\\", "/") + "?User=kim"
    status, headers, body = curl(server, url, "-A", OURS, "-H", "Range: bytes=1000-")
    assert status == "HTTP/1.0 200 OK"
    assert f"Content-Length: {len(data) - 1000}" in headers and "Content-Range" not in headers
    (tmp_path / "tail").write_bytes(body)
    (tmp_path / "expected").write_bytes(data[1000:])
    assert subprocess.run(["cmp", tmp_path / "tail", tmp_path / "expected"]).returncode == 0

    # A player (logged in from this address) and a plain client of the public folder: 206.
    for path, agent, expected in [(url, "WinampMPEG/5.66", data),
                                  ("/HOSTING/HTTPFS/DIR.GIF", "curl/8", (server["app"] / "HTTPFS" / "DIR.GIF").read_bytes())]:
        start = len(expected) // 3
        status, headers, body = curl(server, path, "-A", agent, "-H", f"Range: bytes={start}-")
        assert status.startswith("HTTP/1.0 206"), (path, status)
        assert f"Content-Range: bytes {start}-{len(expected) - 1}/{len(expected)}" in headers
        assert body == expected[start:]
    # A start at the end: nothing to send.
    status, headers, body = curl(server, url, "-A", OURS, "-H", f"Range: bytes={len(data)}-")
    assert status == "HTTP/1.0 200 OK" and "Content-Length: 0" in headers and body == b""


def test_standard_clients_get_head_ranges_416_and_the_close_said(server, tmp_path):
    gif = (server["app"] / "HTTPFS" / "DIR.GIF").read_bytes()
    size = len(gif)
    path = "/HOSTING/HTTPFS/DIR.GIF"
    status, headers, body = curl(server, path, "-I")
    assert status == "HTTP/1.0 200 OK" and body == b""
    assert f"Content-Length: {size}" in headers.split("\r\n") and "Connection: close" in headers.split("\r\n")
    # What curl gets for each range, against the bytes of the file.
    for asked, first, last in [("0-99", 0, 99), ("-50", size - 50, size - 1), (f"10-{size + 100}", 10, size - 1),
                               (f"{size - 1}-", size - 1, size - 1)]:
        status, headers, body = curl(server, path, "-H", f"Range: bytes={asked}")
        assert status == "HTTP/1.0 206 Partial Content", (asked, status)
        assert f"Content-Range: bytes {first}-{last}/{size}" in headers.split("\r\n"), (asked, headers)
        assert body == gif[first:last + 1], asked
    status, headers, body = curl(server, path, "-H", f"Range: bytes={size}-")
    assert status == "HTTP/1.0 416 Requested Range Not Satisfiable" and body == b""
    assert f"Content-Range: bytes */{size}" in headers.split("\r\n")
    # curl's own resume of a cut file ends byte-identical.
    (tmp_path / "part").write_bytes(gif[:size // 2])
    subprocess.run(["curl", "-s", "--noproxy", "*", "-C", "-", "-o", tmp_path / "part",
                    f"http://127.0.0.1:{server['port']}{path}"], check=True, timeout=40)
    assert (tmp_path / "part").read_bytes() == gif
    # Our own peers keep their answers: no close line.
    assert "Connection: close" not in curl(server, path, "-A", OURS)[1]


def test_refusals_a_browser_can_act_on(server):
    # A refused login names the realm (wget asks for credentials on it); the icon is simply missing.
    status, headers, _ = curl(server, "/D:/x.mp3")
    assert status == "HTTP/1.0 401 Not Allow Requst"
    assert 'WWW-authenticate: basic realm="Sonarix HttpFS"' in headers.split("\r\n")
    login_ours(server)
    status, headers, _ = curl(server, "/RefreshDrive.cmd?User=kim", "-A", OURS)  # kim may not refresh
    assert status == "HTTP/1.0 401 Not Allow Requst" and "WWW-authenticate" not in headers
    assert curl(server, "/favicon.ico")[0] == "HTTP/1.0 404 Object Not Found"


def test_pages_name_the_code_page_tools_read(server, tmp_path):
    lim = ["-u", "lim:limpass", "--interface", "127.0.0.6"]
    assert "Content-Type: text/html; charset=cp949" in curl(server, "/0", *lim)[1].split("\r\n")
    login_ours(server)
    assert "Content-Type: text/html" in curl(server, "/logout.htm?User=kim", "-A", OURS)[1].split("\r\n")
    # wget follows the listing's links in that code page: the file arrives under its own name.
    folder = urllib.parse.quote("똠방".encode("cp949"))
    run = subprocess.run(["wget", "-q", "-r", "-l", "1", "-np", "-nd", "-A", "mp3", "--no-proxy", "--user=lim",
                          "--password=limpass", "--auth-no-challenge", "--bind-address=127.0.0.6", "-P", str(tmp_path),
                          f"http://127.0.0.1:{server['port']}/0/{folder}/"], capture_output=True, timeout=120)
    assert (tmp_path / "똠.mp3").exists(), (run.stderr.decode(errors="replace")[-2000:], list(tmp_path.iterdir()))


def test_the_monthly_quota_counts_downloads_through_the_listing(server):
    lim = ["-u", "lim:limpass", "--interface", "127.0.0.5"]
    codes = [curl(server, f"/0/quota/{name}.mp3", *lim)[0] for name in "abcd"]
    assert codes == ["HTTP/1.0 200 OK"] * 3 + ["HTTP/1.0 401 Not Allow Requst"], codes


def test_keep_alive_answers_two_requests_on_one_connection(server):
    request = b"GET /HOSTING/HTTPFS/DIR.GIF HTTP/1.0\r\nMyConnection: Keep-Alive\r\n\r\n"
    got = raw(server, request + request, answers=2)
    assert got.count(b"HTTP/1.0 200 OK\r\n") == 2
    gif = (server["app"] / "HTTPFS" / "DIR.GIF").read_bytes()
    assert got.count(gif) == 2
    # Without it the server closes after one answer.
    with socket.create_connection(("127.0.0.1", server["port"]), timeout=15) as s:
        s.sendall(b"GET /HOSTING/HTTPFS/DIR.GIF HTTP/1.0\r\n\r\n")
        answer = b""
        while chunk := s.recv(65536):
            answer += chunk
    assert answer.count(b"HTTP/1.0 200 OK") == 1


def test_a_split_head_is_read_to_its_blank_line(server):
    with socket.create_connection(("127.0.0.1", server["port"]), timeout=15) as s:
        s.sendall(b"GET /HOSTING/HTTPFS/DIR.GIF HTTP/1.0\r\n")
        time.sleep(0.5)
        s.sendall(b"Range: bytes=10-\r\nUser-Agent: curl/8\r\n\r\n")
        answer = b""
        while chunk := s.recv(65536):
            answer += chunk
    assert answer.startswith(b"HTTP/1.0 206 ")


def test_a_finished_download_leaves_its_log_line(server):
    login_ours(server)
    log = server["app"] / "sonarix.LOG"
    url = "/" + server["song_path"].replace("\\", "/") + "?User=kim"
    status, _, body = curl(server, url, "-A", OURS)
    assert status == "HTTP/1.0 200 OK" and body == server["song"].read_bytes()
    line = re.escape(server["song_path"].encode("cp949"))
    pattern = rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d kim \(127\.0\.0\.1\) \[U\]" + line + rb"\r\n"
    deadline = time.monotonic() + 10
    while not (log.is_file() and re.search(pattern, log.read_bytes())):
        assert time.monotonic() < deadline, log.read_bytes() if log.is_file() else "no log"
        time.sleep(0.2)
    assert all(re.fullmatch(rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S+ \(127\.0\.0\.1\) \[[UP]\].*", entry)
               for entry in log.read_bytes().split(b"\r\n") if entry), log.read_bytes()


def test_wget_continues_a_cut_download_byte_identical(server, tmp_path):
    data = server["song"].read_bytes()
    target = tmp_path / "hosted.mp3"
    target.write_bytes(data[:12345])
    subprocess.run(["wget", "-q", "-c", "--no-proxy", "-O", str(target),
                    f"http://127.0.0.1:{server['port']}/HOSTING/HTTPFS/hosted.mp3"], check=True, timeout=60)
    assert target.read_bytes() == data


def test_a_web_play_playlist_reads_as_pls(server):
    import configparser
    status, headers, body = curl(server, "/webplay.pls", "-H", f"Host: 127.0.0.1:{server['port']}")
    assert status == "HTTP/1.0 200 OK" and "Content-Type: audio/x-scpls" in headers
    parser = configparser.ConfigParser(interpolation=None)
    parser.read_string(body.decode("cp949"))
    entry = parser["playlist"]
    assert entry["NumberOfEntries"] == "1"
    assert entry["File1"].startswith(f"http://127.0.0.1:{server['port']}/")
    assert curl(server, "/missing.pls")[0].split(" ")[1] == "404"


def test_a_second_download_of_one_account_waits_for_the_first(server):
    login_ours(server)
    big = "/" + server["big_path"].replace("\\", "/") + "?User=kim"
    with socket.create_connection(("127.0.0.1", server["port"]), timeout=15) as first:
        first.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        first.sendall(f"GET {big} HTTP/1.0\r\nUser-Agent: {OURS}\r\n\r\n".encode())
        assert first.recv(4096).startswith(b"HTTP/1.0 200 OK")  # then it stops reading
        status, _, body = curl(server, big, "-A", OURS)
        assert status == "HTTP/1.0 487 UserLimit"
        assert "이미 받고 있는 파일이 있습니다".encode("cp949") in body
        # Playing meanwhile is allowed.
        status, _, _ = curl(server, "/" + server["song_path"].replace("\\", "/") + "?User=kim", "-A", "WinampMPEG/5.66")
        assert status == "HTTP/1.0 200 OK"


def test_a_player_streams_an_mp3_with_the_station_name(server, tmp_path):
    import media_fixtures as mf
    mf.require_tools()
    fixtures = mf.make_fixtures(tmp_path)
    song = server["song"].parent / "real.mp3"
    shutil.copyfile(fixtures["cbr"], song)
    path = "/" + gui.win_path(song).replace("\\", "/") + "?User=kim"
    login_ours(server)
    status, headers, body = curl(server, path, "-A", "WinampMPEG/5.66")
    assert status == "HTTP/1.0 200 OK" and body == song.read_bytes()
    lines = headers.encode("latin-1").split(b"\r\n")
    assert "icy-name:시험방송real".encode("cp949") in lines
    assert b"Content-Type: audio/mpeg" in lines
    probe = run_player(server, ["ffprobe", "-loglevel", "level+debug", "-user_agent", "WinampMPEG/5.66", "-show_entries",
                                "stream=codec_name", "-of", "csv=p=0", f"http://127.0.0.1:{server['port']}{path}"])
    assert probe.stdout.strip().split(",")[0] == "mp3", (probe.stdout, probe.stderr[-3000:])
    # A tagged file is named by its artist and title.
    tagged = server["song"].parent / "tagged.mp3"
    shutil.copyfile(fixtures["v11"], tagged)
    _, headers, _ = curl(server, "/" + gui.win_path(tagged).replace("\\", "/") + "?User=kim", "-A", "WinampMPEG/5.66")
    assert "icy-name:시험방송Artist 1.1 - Version One Point One".encode("cp949") in headers.encode("latin-1").split(b"\r\n")


def test_services_not_in_this_program_say_so(server):
    login_ours(server)
    cases = [
        ("/ViewReqSong.htm?Dir=1", [], "404"),
        ("/GetSongText.htm?No=3", [], "404"),
        ("/GetMyRanking.htm?CJ=1", [], "404"),
        ("/SendSongText.htm", [], "400"),  # no body
        ("/SendSongText.htm", ["--data-binary", "Title=x"], "404"),
        ("/CastSvrKick.cmd?User=kim", ["-A", OURS], "401"),  # without the cast-control right
    ]
    for path, args, code in cases:
        status, _, body = curl(server, path, *args)
        assert status.split(" ")[1] == code, (path, status)
        if code == "404":
            assert "아직 준비되지 않았습니다".encode("cp949") in body, path


def test_chat_bans_are_added_once_and_never_break_the_settings_file(server):
    cast = ["-A", OURS, "--interface", "127.0.0.4"]
    assert curl(server, "/chklogin.htm?User=cast&Psw=castpass", *cast)[0] == "HTTP/1.0 200 OK"
    settings = server["app"] / "sonarix.INI"
    no_chat = "서버에서 세이 방송방과 연결이 되어 있지 않습니다".encode("cp949")
    for value in ["troll%3B%20spam", "TROLL"]:  # the second is the same id
        status, _, body = curl(server, f"/ForbidPerson.cmd?User=cast&ForbidPerson={value}", *cast)
        assert (status, body) == ("HTTP/1.0 489 NotReady", no_chat)
    text = settings.read_bytes().decode("cp949")
    assert "[ForbidPerson]\r\n0=troll; spam\r\n1=\r\n" in text
    status, _, _ = curl(server, "/ForbidPerson.cmd?User=cast&ForbidPerson=evil%0D%0A%5BConfig%5D", *cast)
    assert status.split(" ")[1] == "400"
    assert settings.read_bytes().decode("cp949") == text
    login_ours(server)
    assert curl(server, "/ForbidPerson.cmd?User=kim&ForbidPerson=x", "-A", OURS)[0].split(" ")[1] == "401"


def test_a_login_from_another_address_is_refused_until_taken_over(server):
    login_ours(server)
    song = "/" + server["song_path"].replace("\\", "/") + "?User=kim"
    other = ["-A", OURS, "--interface", "127.0.0.2"]
    assert curl(server, "/chklogin.htm?User=kim&Psw=kimpass", *other)[0] == "HTTP/1.0 483 Already Logined"
    assert curl(server, "/chklogin.htm?User=kim&Psw=wrong", "-A", OURS)[0] == "HTTP/1.0 481 Invalid Password"
    assert curl(server, "/chklogin.htm?User=nobody&Psw=x", "-A", OURS)[0] == "HTTP/1.0 480 Not Registed"
    assert curl(server, song, *other)[0] == "HTTP/1.0 482 Not Logined"
    # "login.htm" takes the login over; the first address then is no longer logged in.
    assert curl(server, "/login.htm?User=kim&Psw=kimpass", *other)[0] == "HTTP/1.0 200 OK"
    assert curl(server, song, *other)[0] == "HTTP/1.0 200 OK"
    assert curl(server, song, "-A", OURS)[0] == "HTTP/1.0 482 Not Logined"
    assert curl(server, "/logout.htm?User=kim", *other)[0] == "HTTP/1.0 200 OK"
    assert curl(server, song, *other)[0] == "HTTP/1.0 482 Not Logined"


def test_the_upload_limit_paces_a_download_at_about_50000_bytes_a_second(server):
    data = (server["app"] / "HTTPFS" / "paced.bin").read_bytes()
    start = time.monotonic()
    status, _, body = curl(server, "/HOSTING/HTTPFS/paced.bin")
    rate = len(data) / (time.monotonic() - start)
    assert status == "HTTP/1.0 200 OK" and body == data
    assert 35000 < rate < 70000, rate


def test_golden_headers_of_a_page_an_mp3_for_a_player_and_a_browser_and_a_text_file(server):
    def head(request: bytes) -> bytes:
        answer = raw(server, request)
        return re.sub(rb"\r\nDate: [^\r]+\r\n", b"\r\nDate: *\r\n", answer.partition(b"\r\n\r\n")[0] + b"\r\n\r\n")

    def file_head(path, content_type, icy=b""):
        modified = http_date(path.stat().st_mtime)
        return (b"HTTP/1.0 200 OK\r\nServer: Sonarix/3.21\r\nDate: *\r\nContent-Type: " + content_type + b"\r\n" + icy +
                b"Accept-Ranges: bytes\r\nLast-Modified: " + modified + b"\r\nFileAttr: A\r\n"
                b"Connection: close\r\nContent-Length: " + str(path.stat().st_size).encode() + b"\r\n\r\n")

    assert http_date(784111777) == b"Sun, 6 Nov 1994 08:49:37 GMT"
    login_ours(server)
    answer = raw(server, b"GET /logout.htm?User=kim HTTP/1.0\r\nUser-Agent: " + OURS.encode() + b"\r\n\r\n")
    assert re.sub(rb"\r\nDate: [^\r]+\r\n", b"\r\nDate: *\r\n", answer) == (
        b"HTTP/1.0 200 OK\r\nServer: Sonarix/3.21\r\nDate: *\r\nContent-Type: text/html\r\n"
        b"Accept-Ranges: bytes\r\nContent-Length: 2\r\n\r\nOK")
    hosted = server["app"] / "HTTPFS" / "hosted.mp3"
    text = server["app"] / "HTTPFS" / "readme.txt"
    get = b"GET /HOSTING/HTTPFS/%s HTTP/1.0\r\nUser-Agent: %s\r\n\r\n"
    assert head(get % (b"hosted.mp3", b"WinampMPEG/5.66")) == file_head(
        hosted, b"audio/mpeg", "icy-name:시험방송hosted\r\n".encode("cp949"))
    assert head(get % (b"hosted.mp3", b"Mozilla/5.0 (X11; Linux x86_64)")) == file_head(
        hosted, b"application/download", "icy-name:시험방송hosted\r\n".encode("cp949"))
    assert head(get % (b"readme.txt", b"curl/8")) == file_head(text, b"text/plain")


def test_a_refresh_asked_for_during_a_list_build_is_answered_busy(server):
    op = ["-A", OURS, "--interface", "127.0.0.3"]
    assert curl(server, "/chklogin.htm?User=op&Psw=oppass", *op)[0] == "HTTP/1.0 200 OK"
    assert curl(server, "/RefreshDrive.cmd?User=op", *op)[0] == "HTTP/1.0 200 OK"
    deadline = time.monotonic() + 20
    while True:
        status, _, body = curl(server, "/RefreshDrive.cmd?User=op", *op)
        if status != "HTTP/1.0 200 OK":
            break
        assert time.monotonic() < deadline, "no answer was busy"
    assert status == "HTTP/1.0 488 Internal Busy"
    assert body == "지금 새로고침 처리중입니다".encode("cp949")
    # Without the refresh right: 401, busy or not.
    login_ours(server)
    assert curl(server, "/RefreshDrive.cmd?User=kim", "-A", OURS)[0].split(" ")[1] == "401"


def test_a_player_plays_the_web_play_list(server, tmp_path):
    import configparser
    import media_fixtures as mf
    mf.require_tools()
    shutil.copyfile(mf.make_fixtures(tmp_path)["cbr"], server["app"] / "tune.mp3")
    address = f"http://127.0.0.1:{server['port']}/tune.pls"
    status, _, body = curl(server, "/tune.pls", "-H", f"Host: 127.0.0.1:{server['port']}")
    parser = configparser.ConfigParser(interpolation=None)
    parser.read_string(body.decode("cp949"))
    entry = parser["playlist"]["File1"]
    assert entry == f"http://127.0.0.1:{server['port']}/WEBPLAY/tune.mp3?User=WebPlayer"
    played = run_player(server, ["mpv", "--no-config", "--ytdl=no", "--no-video", "--ao=null", "--user-agent=WinampMPEG/5.66",
                                 "--term-playing-msg=PLAYING ${path}", "--length=1", "--msg-level=all=v", f"--playlist={address}"])
    assert played.returncode == 0, (played.stdout, played.stderr[-3000:])
    assert f"PLAYING {entry}" in played.stdout, played.stdout


def url_of(path) -> str:
    from urllib.parse import quote
    return "/" + quote(gui.win_path(path).replace("\\", "/"), safe="/:~")


def test_the_programs_own_files_go_out_through_no_branch(server):
    """Settings (and the copy written beside them), logs, lists, catalogues and programs: beside
    the program, which is also the web-play folder, and in the shared folder, through every way
    in, for an account that logs in, one with the play right and the URL password only, and none."""
    app, music = server["app"], server["music"]
    sec = ["--interface", "127.0.0.6"]
    assert curl(server, "/chklogin.htm?User=sec&Psw=secpass", "-A", OURS, *sec)[0] == "HTTP/1.0 200 OK"
    beside = ["sonarix.INI", "sonarix.INI.tmp4242.0", "sonarix.LOG", "sonarix.exe"]
    shared = ["copy.INI", "copy.INI.tmp7.1", "sonarix.LOG", "list.LST", "backup.CDL", "tool.exe"]
    asked = []
    for name in beside:
        asked += [
            (url_of(app / name) + "?User=sec", "WinampMPEG/5.66", sec),          # play mode reaches the web-play folder
            (url_of(app / name) + "?User=plr&Psw=plrpass", "WinampMPEG/5.66", []),
            (url_of(app / name) + "?User=sec", "RMA/1.0", sec),
            ("/WEBPLAY/" + name + "?User=sec", "WinampMPEG/5.66", sec),
            ("/WEBPLAY/" + name + "?User=WebPlayer", "WinampMPEG/5.66", []),
            ("/HOSTING/" + name, "Mozilla/5.0", []),
            ("/HOSTING/" + name, "WinampMPEG/5.66", []),
        ]
    for name in shared:
        asked += [
            (url_of(music / name) + "?User=sec", OURS, sec),
            (url_of(music / name) + "?User=sec", "WinampMPEG/5.66", sec),
            (url_of(music / name) + "?User=plr&Psw=plrpass", "WinampMPEG/5.66", []),
            ("/0/" + name, "Mozilla/5.0", ["-u", "sec:secpass", *sec]),
            ("/0/" + name, "WinampMPEG/5.66", ["-u", "sec:secpass", *sec]),
        ]
    for path, agent, extra in asked:
        status, _, body = curl(server, path, "-A", agent, *extra)
        assert status.split(" ")[1] != "200" and b"[Config]" not in body and b"(127.0.0.1) [" not in body, (path, agent, status)
    # The same ways in still serve a song.
    assert curl(server, url_of(music / "song.mp3") + "?User=plr&Psw=plrpass", "-A", "WinampMPEG/5.66")[0] == "HTTP/1.0 200 OK"
    assert curl(server, "/0/song.mp3", "-u", "sec:secpass", *sec)[0] == "HTTP/1.0 200 OK"


def short_alias(path) -> str:
    """The short name Wine gives an existing entry ("PRIV~4A5"), as "dir /x" shows it."""
    out = subprocess.run(["wine", "cmd", "/c", "dir", "/x", gui.win_path(path.parent)], env=gui.wine_env(),
                         capture_output=True, timeout=60).stdout.decode("cp949", "replace")
    for line in map(str.rstrip, out.splitlines()):
        if line.endswith(" " + path.name):
            return line[:-len(path.name)].split()[-1]
    pytest.fail("no short name in:\n" + out)


def test_a_closed_folder_stays_closed_under_its_short_name(server):
    name = short_alias(server["closed"])
    assert "~" in name, name
    alias = gui.win_path(server["music"]) + "\\" + name
    sec = ["--interface", "127.0.0.6"]
    assert curl(server, "/chklogin.htm?User=sec&Psw=secpass", "-A", OURS, *sec)[0] == "HTTP/1.0 200 OK"
    for path, agent, extra in [
        ("/" + alias.replace("\\", "/") + "/song.mp3?User=sec", OURS, sec),
        ("/" + alias.replace("\\", "/") + "/song.mp3?User=sec", "WinampMPEG/5.66", sec),
        (url_of(server["closed"] / "song.mp3") + "?User=sec", OURS, sec),
        (f"/0/{name}/song.mp3", "Mozilla/5.0", ["-u", "sec:secpass", *sec]),
        (f"/0/{name}/song.mp3", "WinampMPEG/5.66", ["-u", "sec:secpass", *sec]),
    ]:
        assert curl(server, path, "-A", agent, *extra)[0].split(" ")[1] == "401", (path, agent)


def test_a_play_list_of_a_device_name_answers_at_once(server):
    for path in ["/COM1.pls", "/com2.PLS", "/LPT1.pls", "/HOSTING/COM1.pls", "/HOSTING/HTTPFS/AUX.pls"]:
        started = time.monotonic()
        status = curl(server, path, "--max-time", "10")[0]
        assert status.split(" ")[1] in ("400", "404") and time.monotonic() - started < 5, (path, status)
    # The server still answers afterwards.
    assert curl(server, "/webplay.pls")[0] == "HTTP/1.0 200 OK"
