"""The search in the main window under Wine: a search of the demo profile fills the current result
list and the counts, the row cap, the second press that stops a running search, the exit during a
search, and the result tab a new label gets."""
import os
import shutil
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import commands  # noqa: E402
import gui  # noqa: E402
import media_fixtures as mf  # noqa: E402
from test_catalog import list_name  # noqa: E402
from test_shell import BASE_CONFIG, MAIN_CLASS, MAIN_TITLE, write_ini  # noqa: E402

SEARCH_TEXT = 98
RESULT_TABS = 102
RESULT_LIST = 104
FOUND_COUNT = 112
SCANNED_COUNT = 115
STATUS_LINE = 116
TCM_GETITEMCOUNT = 0x1304
FIND_TEXT = "찾기(&F)"
STOP_TEXT = "검색중단"
CAP_TEXT = "더 이상은 표시하지 않습니다..."


def group_section(locations):
    return {"0": "기본검색", "1": "", "기본검색": ";".join(locations), "DefaulsGroup": "기본검색"}


def write_list(folder: Path, location: str, lines: int, title="HIT"):
    """A catalogue list of `lines` files under location (a folder text ending with "\\")."""
    body = "".join('"%s%06d.mp3" "%s %d" "" "" "" "" 0 -2 "" "128kbps 44100hz Stereo"\r\n'
                   % (location, n, title, n) for n in range(lines))
    path = folder / list_name(location.encode("cp949") + b"*.mp3")
    path.write_bytes(body.encode("cp949"))
    return path


@pytest.fixture
def profile(tmp_path):
    """profile(locations) -> a folder with sonarix.exe and settings whose default group has them."""
    exe = gui.win_exe("sonarix")

    def make(locations, name="app"):
        folder = tmp_path / name
        folder.mkdir()
        shutil.copy(exe, folder / "sonarix.exe")
        write_ini(folder / "sonarix.INI", {"Config": BASE_CONFIG, "FindGroup": group_section(locations)})
        return folder

    return make


@pytest.fixture(scope="module")
def demo(tmp_path_factory):
    """The demo profile: the generated sample music, its group and its built catalogue."""
    mf.require_tools()
    cli = mf.Cli("wine")
    base = tmp_path_factory.mktemp("demo")
    ini = base / "sonarix.INI"
    write_ini(ini, {"Config": BASE_CONFIG})
    music = base / "music"
    mf.run(["/usr/bin/python3", str(mf.REPO / "tools" / "make_demo_music.py"), str(music), "--ini", str(ini),
            "--location", cli.path(music)])
    code, out, err = cli.run("refresh", "--ini", cli.path(ini))
    assert code == 0, (out, err)
    shutil.copy(gui.win_exe("sonarix"), base / "sonarix.exe")
    return base


class Window:
    """The running program's main window."""

    def __init__(self, folder):
        self.program = gui.start_program(folder / "sonarix.exe", cwd=folder)
        self.hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=self.program.pid)

    def text(self, control):
        return gui.get_text(self.hwnd, control)

    def search(self, text):
        gui.set_text(self.hwnd, SEARCH_TEXT, text)
        gui.post_command(self.hwnd, commands.FIND)

    def wait_idle(self, timeout=60):
        gui.wait_until(lambda: self.text(commands.FIND) == FIND_TEXT, timeout=timeout, interval=0.2)

    def rows(self):
        return gui.list_items(self.hwnd, RESULT_LIST)

    def tab_count(self):
        tabs = [c["hwnd"] for c in gui.list_children(self.hwnd) if c["id"] == RESULT_TABS]
        return gui.send_message(tabs[0], TCM_GETITEMCOUNT)

    def no_message_box(self):
        return gui.list_windows(cls="#32770", title=MAIN_TITLE, pid=self.program.pid) == []

    def close(self):
        gui.close_window(self.hwnd)
        return self.program.wait_exit(timeout=60)


@pytest.fixture
def window():
    opened = []

    def start(folder):
        opened.append(Window(folder))
        return opened[-1]

    yield start
    for w in opened:
        w.program.kill()


def test_general_search_of_the_demo_fills_the_list_and_new_labels_get_tabs(demo, window):
    w = window(demo)
    assert w.tab_count() == 1
    w.search("mira vale")  # both words, case ignored (the default method)
    w.wait_idle()
    rows = w.rows()
    assert sorted(r["texts"][2] for r in rows) == ["Blue Hour.mp3", "Late Train.mp3", "Paper Plane.mp3",
                                                   "Quiet Storm.mp3"]
    for r in rows:
        assert r["texts"][0].startswith("[HDD] ") and r["texts"][5] == "Mira Vale", r
        assert r["texts"][1].endswith("\\팝\\"), r
        assert int(r["texts"][24]) == len(r["texts"][1].encode("cp949")) - len("팝\\".encode("cp949")), r
    assert w.text(FOUND_COUNT) == "4"
    assert w.text(SCANNED_COUNT) == "30"
    # (The status line is left alone: once the search is over the timers may show a player there.)
    assert w.tab_count() == 1  # the empty first tab took the label
    assert w.no_message_box()

    # A new label while the only tab holds rows: a second tab, current, with its own rows.
    w.search("jon alder")
    w.wait_idle()
    assert w.tab_count() == 2
    assert sorted(r["texts"][2] for r in w.rows()) == ["Open Road.mp3", "Silver Lining.mp3", "Summer Static.mp3"]
    # The first label again: its tab is reused and refilled.
    w.search("mira vale")
    w.wait_idle()
    assert w.tab_count() == 2
    assert len(w.rows()) == 4
    assert w.close() == 0


def test_row_cap_keeps_counting(profile, window):
    location = "Y:\\CAP\\"
    folder = profile([location])
    write_list(folder, location, 1500)
    w = window(folder)
    w.search("hit")
    w.wait_idle()
    rows = w.rows()
    assert len(rows) == 1001
    assert rows[-1]["texts"][0] == "^^" and rows[-1]["texts"][2] == CAP_TEXT
    assert rows[0]["texts"][2] == "000000.mp3" and rows[999]["texts"][2] == "000999.mp3"
    assert w.text(FOUND_COUNT) == "1,500"
    assert w.text(SCANNED_COUNT) == "1,500"
    assert w.close() == 0


# A search long enough to be caught running: many locations whose lists are links to one big list.
BIG_LINES = 400_000
BIG_LISTS = 60  # their locations text stays within the 520 bytes a group holds


def big_profile(profile):
    locations = ["Y:\\B%02d\\" % n for n in range(BIG_LISTS)]
    folder = profile(locations)
    first = write_list(folder, locations[0], BIG_LINES)
    for location in locations[1:]:
        os.link(first, folder / list_name(location.encode("cp949") + b"*.mp3"))
    return folder


def scanned(w):
    return int(w.text(SCANNED_COUNT).replace(",", "") or 0)


def test_second_press_stops_a_running_search(profile, window):
    w = window(big_profile(profile))
    w.search("hit")
    gui.wait_until(lambda: w.text(commands.FIND) == STOP_TEXT and w.text(STATUS_LINE) == "검색중입니다...")
    gui.post_command(w.hwnd, commands.FIND)
    w.wait_idle(timeout=60)
    assert 0 <= scanned(w) < BIG_LINES * BIG_LISTS
    assert len(w.rows()) == 1001  # the rows found so far stay
    assert w.no_message_box()  # a stopped search says nothing
    assert w.close() == 0


def test_exit_during_a_search_waits_for_it_and_ends_cleanly(profile, window):
    w = window(big_profile(profile))
    w.search("hit")
    gui.wait_until(lambda: w.text(commands.FIND) == STOP_TEXT)
    assert w.close() == 0
    assert "MemLeak" not in w.program.stderr


def answer_box(w):
    """The text of the message box over the main window, answered with OK."""
    box = gui.wait_window("#32770", MAIN_TITLE, timeout=20, pid=w.program.pid)
    text = gui.get_text(box, 0xFFFF)
    gui.send_message(box, gui.WM_COMMAND, gui.IDOK, 0)
    gui.wait_gone("#32770", MAIN_TITLE, timeout=10, pid=w.program.pid)
    return text


def test_messages_history_and_user_genre(profile, window):
    built, missing = "Y:\\HAS\\", "Y:\\NONE\\"
    folder = profile([built, missing])
    write_list(folder, built, 3, title="발라드 HIT")
    w = window(folder)
    refresh = "찾을 위치 Y:\\NONE\\*.mp3는 새로고침을 해야 검색이 됩니다"

    w.search("")  # refused before any search starts
    assert answer_box(w) == "찾을 문자열을 입력해야 합니다"
    assert w.text(commands.FIND) == FIND_TEXT

    # The list that was never built is reported once, after the other location was searched.
    w.search("hit")
    assert answer_box(w) == refresh
    w.wait_idle()
    assert len(w.rows()) == 3
    history = [r["texts"][0] for r in gui.list_items(w.hwnd, SEARCH_TEXT)]
    assert history[0] == "hit"
    # Nothing found: the missing list's message is the one pending, and the string is not kept.
    w.search("nowhere")
    assert answer_box(w) == refresh
    w.wait_idle()
    assert [r["texts"][0] for r in gui.list_items(w.hwnd, SEARCH_TEXT)] == history

    # Item search with a typed genre of the user's own: it joins the genre list.
    gui.post_command(w.hwnd, commands.ITEM_SEARCH)
    gui.set_text(w.hwnd, 95, "내장르")
    gui.post_command(w.hwnd, commands.FIND)
    assert answer_box(w) == refresh
    w.wait_idle()
    genres = [r["texts"][0] for r in gui.list_items(w.hwnd, 95)]
    assert genres[:2] == ["", "내장르"] and genres.count("내장르") == 1
    assert w.close() == 0
    ini = (folder / "sonarix.INI").read_bytes().decode("cp949")
    assert "[UserGenre]\r\n0=내장르\r\n" in ini
    assert "[FindStrHistory]\r\n0=hit\r\n" in ini


def test_search_as_you_type(profile, window):
    """"입력하면서 찾기": off by default; on, the general search runs a moment after typing stops,
    a key during a search stops it and searches the new text, and a typed search shows no box."""
    location = "Y:\\TYPE\\"
    plain = profile([location], name="plain")
    write_list(plain, location, 30)
    w = window(plain)
    gui.type_text(w.hwnd, SEARCH_TEXT, "hit")
    gui.wait_until(lambda: w.text(SEARCH_TEXT) == "hit")
    time.sleep(1.5)
    assert w.text(FOUND_COUNT) == "0" and w.text(commands.FIND) == FIND_TEXT, "off: typing alone searches nothing"
    assert w.close() == 0

    typing = profile([location], name="typing")
    write_list(typing, location, 30)
    write_ini(typing / "sonarix.INI", {"Config": {**BASE_CONFIG, "SearchAsYouType": "1"},
                                       "FindGroup": group_section([location])})
    w = window(typing)
    gui.type_text(w.hwnd, SEARCH_TEXT, "hit")
    gui.wait_until(lambda: w.text(FOUND_COUNT) == "30" and w.text(commands.FIND) == FIND_TEXT)
    assert len(w.rows()) == 30
    gui.type_text(w.hwnd, SEARCH_TEXT, "x")  # "hitx" finds nothing, and says nothing
    gui.wait_until(lambda: w.text(FOUND_COUNT) == "0" and w.text(commands.FIND) == FIND_TEXT)
    time.sleep(0.5)
    assert w.no_message_box()
    assert w.close() == 0

    # A long search: the next key stops it and the new text is searched instead.
    big = big_profile(profile)
    ini = (big / "sonarix.INI").read_bytes().decode("cp949").replace("[Config]\r\n", "[Config]\r\nSearchAsYouType=1\r\n")
    (big / "sonarix.INI").write_bytes(ini.encode("cp949"))
    w = window(big)
    gui.type_text(w.hwnd, SEARCH_TEXT, "hit")
    gui.wait_until(lambda: w.text(commands.FIND) == STOP_TEXT and scanned(w) > 0)
    gui.type_text(w.hwnd, SEARCH_TEXT, "x")
    # The new search finds nothing, however long it runs; the button still stops it.
    gui.wait_until(lambda: w.text(commands.FIND) == STOP_TEXT and w.text(FOUND_COUNT) == "0", timeout=20)
    gui.post_command(w.hwnd, commands.FIND)
    w.wait_idle(timeout=60)
    assert w.text(FOUND_COUNT) == "0" and w.text(SEARCH_TEXT) == "hitx"
    assert w.no_message_box()
    assert w.close() == 0
