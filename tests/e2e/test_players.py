"""Ordinary players and the browser's own player against the real program: with AnyPlayerFg set,
mpv under its own name plays the PLS and the M3U lists as Winamp does (403 without the setting);
the listing's in-page player gets the file as audio/mpeg with ranges, under the play right, and
headless Chromium plays it in the page and seeks in it."""
import json
import os
import shutil
import subprocess
import time
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gui  # noqa: E402
import media_fixtures as mf  # noqa: E402
from test_shell import BASE_CONFIG, write_ini  # noqa: E402


def start_server(base, any_player):
    app = base / "app"
    app.mkdir()
    shutil.copy(gui.win_exe("sonarix"), app / "sonarix.exe")
    music = base / "music"
    music.mkdir()
    (base / "made").mkdir()
    song = mf.make_fixtures(base / "made")["cbr"]
    shutil.copyfile(song, app / "tune.mp3")  # the web-play folder is the program's own
    shutil.copyfile(song, music / "song.mp3")
    port = gui.free_port()
    write_ini(app / "sonarix.INI", {
        "Config": {**BASE_CONFIG, "SupportHttpFg": "1", "UploadPortNo": str(port), "ServerBindAddress": "127.0.0.1",
                   "AnyPlayerFg": "1" if any_player else "0"},
        "FindGroup": {"0": "기본검색", "1": "", "기본검색": gui.win_path(music), "DefaulsGroup": "기본검색"},
        # the web listing with play and download; the web listing with download only
        "RegistUserList": {"0": "kim kimpass 131 0 -1 0 0 0 0 0 기본검색|재생 계정",
                           "1": "lee leepass 130 0 -1 0 0 0 0 0 기본검색|받기 계정", "2": ""},
    })
    program = gui.start_program(app / "sonarix.exe", cwd=app)
    if not gui.wait_listening(port):
        program.kill()
        pytest.fail("the server did not listen within 60 s")
    return program, port, song.read_bytes()


@pytest.fixture(scope="module", params=[True, False], ids=["any player", "winamp only"])
def server(request, tmp_path_factory):
    gui.require_display()
    mf.require_tools()
    base = tmp_path_factory.mktemp("players")
    program, port, data = start_server(base, request.param)
    yield dict(port=port, any_player=request.param, data=data, app=base / "app")
    program.kill()


def mpv(port, listing):
    return subprocess.run(["mpv", "--no-config", "--ytdl=no", "--no-video", "--ao=null", "--length=1",
                           "--term-playing-msg=PLAYING ${path}", f"--playlist=http://127.0.0.1:{port}/{listing}"],
                          capture_output=True, text=True, timeout=60)


def test_mpv_under_its_own_name_plays_the_lists_only_with_the_setting(server):
    for listing in ["tune.pls", "tune.m3u"]:
        played = mpv(server["port"], listing)
        entry = f"http://127.0.0.1:{server['port']}/WEBPLAY/tune.mp3?User=WebPlayer"
        if server["any_player"]:
            assert played.returncode == 0 and f"PLAYING {entry}" in played.stdout, (listing, played.stderr[-2000:])
        else:
            assert played.returncode != 0 and "PLAYING" not in played.stdout, (listing, played.stdout[-2000:])
            assert "403 Forbidden" in played.stdout + played.stderr, (listing, played.stdout[-2000:])


def curl(port, path, *args):
    out = subprocess.run(["curl", "-s", "-i", "--noproxy", "*", "--max-time", "30", *args, f"http://127.0.0.1:{port}{path}"],
                         capture_output=True, timeout=40, check=True).stdout
    head, _, body = out.partition(b"\r\n\r\n")
    return head.decode("latin-1").split("\r\n"), body


def test_the_in_page_player_gets_a_seekable_stream_under_the_play_right(server):
    browser = ["-A", "Mozilla/5.0 (X11; Linux x86_64) Chrome/120"]
    data = server["data"]
    head, body = curl(server["port"], "/0/song.mp3?Play=1", "-u", "kim:kimpass", "--interface", "127.0.0.2", *browser,
                      "-H", "Range: bytes=1000-1999")
    assert head[0] == "HTTP/1.0 206 Partial Content", head
    assert "Content-Type: audio/mpeg" in head and f"Content-Range: bytes 1000-1999/{len(data)}" in head
    assert body == data[1000:2000]
    # The download link keeps its download type; an account without the play right gets no stream.
    head, _ = curl(server["port"], "/0/song.mp3", "-u", "kim:kimpass", "--interface", "127.0.0.2", *browser)
    assert "Content-Type: application/download" in head
    head, _ = curl(server["port"], "/0/song.mp3?Play=1", "-u", "lee:leepass", "--interface", "127.0.0.3", *browser)
    assert head[0].split(" ")[1] == "401", head


PROBE = """<html><body><pre id=out>waiting</pre><iframe id=f src="/0" width=900 height=300></iframe><script>
var out = document.getElementById("out");
document.getElementById("f").onload = function () {
  var page = this.contentDocument, button = page.querySelector("button.play");
  if (!button) { out.textContent = "no play button"; return; }
  var player = page.getElementById("player");
  player.addEventListener("error", function () { out.textContent = "error " + player.error.code; });
  player.addEventListener("playing", function first() {
    player.removeEventListener("playing", first);
    player.currentTime = 8;  // a seek: the browser asks for a range from there
  });
  player.addEventListener("seeked", function () {
    out.textContent = "playing " + !player.paused + " at " + player.currentTime.toFixed(1);
  });
  button.click();
};
</script></body></html>"""


class Chromium:
    """Headless Chromium driven over its debugging pipe (file descriptors 3 and 4), in real time:
    the page's player has to really play before it can be seen playing."""

    def __init__(self, profile):
        # Chromium reads commands from its descriptor 3 and writes replies to its descriptor 4.
        command_read, self.commands = os.pipe()
        self.replies, reply_write = os.pipe()
        self.process = subprocess.Popen(
            ["bash", "-c", f'exec "$@" 3<&{command_read} 4>&{reply_write}', "chromium",
             "chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--mute-audio",
             "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
             "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "--proxy-server=direct://",
             f"--user-data-dir={profile}", "--remote-debugging-pipe", "about:blank"],
            pass_fds=(command_read, reply_write), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env={**os.environ, "HOME": str(profile)})
        os.close(command_read)
        os.close(reply_write)
        self.next_id, self.pending = 0, b""

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.replies, 65536)
                assert chunk, "chromium closed its pipe"
                self.pending += chunk
            text, _, self.pending = self.pending.partition(b"\0")
            reply = json.loads(text)
            if reply.get("id") == self.next_id:
                assert "error" not in reply, reply
                return reply["result"]

    def close(self):
        self.process.kill()
        self.process.wait(timeout=30)
        os.close(self.commands)
        os.close(self.replies)


def test_chromium_plays_and_seeks_in_the_page(server, tmp_path):
    if not server["any_player"]:
        pytest.skip("one browser run is enough")
    (server["app"] / "HTTPFS" / "probe.htm").write_text(PROBE)
    # Logged in from this address first: the listing then needs no credentials.
    curl(server["port"], "/0", "-u", "kim:kimpass")
    browser = Chromium(tmp_path)
    try:
        target = browser.call("Target.createTarget", url=f"http://127.0.0.1:{server['port']}/HOSTING/HTTPFS/probe.htm")
        session = browser.call("Target.attachToTarget", targetId=target["targetId"], flatten=True)["sessionId"]
        deadline, shown = time.monotonic() + 30, ""
        while time.monotonic() < deadline:
            shown = browser.call("Runtime.evaluate", session, expression="document.getElementById('out').textContent")
            shown = shown["result"].get("value", "")
            if shown.startswith(("playing", "error", "no ")):
                break
            time.sleep(0.3)
    finally:
        browser.close()
    words = shown.split()
    assert words[:2] == ["playing", "true"] and float(words[3]) >= 8.0, shown
