"""The program's own download list under Wine: a saved list resumes at start-up on the 950 ms
timer against the stand-in site on 127.0.0.1, the status window shows it, and the exit saves what
is left unfinished."""
import re
import time

import pytest

import commands
import gui
from test_shell import MAIN_CLASS, profile, read_ini, start, close_and_wait, write_ini, BASE_CONFIG  # noqa: F401

REPO = gui.REPO


def substitution():
    """The program's self-inverse substitution of the bytes 32 to 127, read from its source."""
    source = (REPO / "core" / "scramble.cpp").read_text()
    table = re.search(r"kSwap = \{(.*?)\};", source, re.S).group(1)
    images = [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]{2}", table)]
    assert len(images) == 96
    return {32 + i: image for i, image in enumerate(images)}


def unscramble(text: bytes) -> bytes:
    swap, out, i = substitution(), bytearray(), 0
    while i < len(text):
        c = text[i]
        if c >= 0x81 and i + 1 < len(text):  # a two-byte character passes whole
            out += text[i:i + 2]
            i += 2
            continue
        out.append(swap.get(c, c))
        i += 1
    return bytes(out)


@pytest.fixture
def site(tmp_path):
    folder = tmp_path / "site"
    (folder / "music").mkdir(parents=True)
    data = bytes(range(256)) * 300
    (folder / "music" / "song.mp3").write_bytes(data)
    log = tmp_path / "requests.log"
    with gui.http_standin(folder, log) as port:
        yield {"port": port, "data": data, "log": log}


def test_saved_list_resumes_and_the_rest_is_saved_at_exit(profile, site, tmp_path):
    gui.require_display()
    down = tmp_path / "down"
    base = "http://127.0.0.1:%d/" % site["port"]
    entries = [("127.0.0.1", base + "music/song.mp3", gui.win_path(down / "music" / "song.mp3")),
               ("127.0.0.1", base + "music/gone.mp3", gui.win_path(down / "music" / "gone.mp3"))]
    folder = profile()
    # Written as the program writes them: a value in quotes gets one more pair, which a read removes.
    saved = {str(i): '"%s"' % unscramble(('"%s" "%s" "%s"' % e).encode("cp949")).decode("cp949")
             for i, e in enumerate(entries)}
    saved[str(len(entries))] = ""
    write_ini(folder / "sonarix.INI", {"Config": BASE_CONFIG, "DownloadList": saved})
    # A working file from an earlier run is continued.
    (down / "music").mkdir(parents=True)
    (down / "music" / "song.mp3.mini").write_bytes(site["data"][:10000])
    program = start(folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        deadline = time.time() + 40
        while not (down / "music" / "song.mp3").exists() and time.time() < deadline:
            time.sleep(0.3)
        assert (down / "music" / "song.mp3").read_bytes() == site["data"]
        assert "Range: bytes=10000-" in site["log"].read_bytes().decode("latin-1")
        # The status window: one row per item, the finished one and the one the server lost.
        gui.post_command(hwnd, commands.DOWNLOAD_STATUS)
        status = gui.wait_window("SonarixDownStatusWnd", pid=program.pid)
        assert gui.get_text(status) == "받고 있는 상황"
        rows = []

        def both_settled():
            rows[:] = [r["texts"] for r in gui.list_items(status, 1001)]
            return [r[5] for r in rows] == ["다운로드 완료", "오류: 서버에서 파일이 없어졌습니다"]

        assert gui.wait_until(both_settled, timeout=20), rows
        assert [r[:2] for r in rows] == [["127.0.0.1", "music/song.mp3"], ["127.0.0.1", "music/gone.mp3"]]
        assert rows[0][3] == "100.00%"
        assert close_and_wait(program, hwnd) == 0
    finally:
        program.kill()
    left = dict(read_ini(folder / "sonarix.INI")["DownloadList"])
    assert left["1"] == ""
    assert unscramble(left["0"][1:-1].encode("cp949")).decode("cp949") == '"%s" "%s" "%s"' % entries[1]


def test_finished_downloads_open_their_folder_once(profile, site, tmp_path):
    gui.require_display()
    down = tmp_path / "down"
    other = bytes(reversed(site["data"]))
    (tmp_path / "site" / "music" / "other.mp3").write_bytes(other)
    base = "http://127.0.0.1:%d/" % site["port"]
    entries = [("127.0.0.1", base + "music/" + name, gui.win_path(down / "music" / name))
               for name in ("song.mp3", "other.mp3")]
    folder = profile()
    saved = {str(i): '"%s"' % unscramble(('"%s" "%s" "%s"' % e).encode("cp949")).decode("cp949")
             for i, e in enumerate(entries)}
    saved[str(len(entries))] = ""
    write_ini(folder / "sonarix.INI", {"Config": {**BASE_CONFIG, "OpenDownFolder": "1"}, "DownloadList": saved})
    program = start(folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        gui.wait_until(lambda: (down / "music" / "song.mp3").exists() and (down / "music" / "other.mp3").exists(),
                       timeout=40)
        assert (down / "music" / "other.mp3").read_bytes() == other
        gui.wait_window(cls="ExplorerWClass", title="music", timeout=20)
        time.sleep(3)  # the second file's pass opens nothing more
        assert len(gui.list_windows(cls="ExplorerWClass", title="music")) == 1
        assert close_and_wait(program, hwnd) == 0
    finally:
        program.kill()
        for browser in gui.list_windows(cls="ExplorerWClass", title="music"):
            gui.close_window(browser["hwnd"])
