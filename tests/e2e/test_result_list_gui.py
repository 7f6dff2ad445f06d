"""The result list of the main window under Wine, as a user meets it: a column click sorts and a
second one reverses, with the header's arrow; deleted rows leave the found count right; a copy
of the selected files says in the status line what went where."""
import os
import shutil
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import commands  # noqa: E402
import gui  # noqa: E402
from test_search_gui import FOUND_COUNT, RESULT_LIST, STATUS_LINE, Window, demo, window  # noqa: E402,F401
from test_shell import read_ini, write_ini  # noqa: E402

WM_KEYDOWN = 0x0100
VK_DELETE = 0x2E
NAMES = ["Blue Hour.mp3", "Late Train.mp3", "Paper Plane.mp3", "Quiet Storm.mp3"]


def names(w):
    return [r["texts"][2] for r in w.rows()]


def arrows(w):
    return {c["column"]: c["sort"] for c in gui.list_columns(w.hwnd, RESULT_LIST) if c["sort"]}


def test_column_click_sorts_and_a_second_click_reverses(demo, window):
    w = window(demo)
    w.search("mira vale")
    w.wait_idle()
    assert sorted(names(w)) == NAMES and arrows(w) == {}
    gui.click_column(w.hwnd, RESULT_LIST, 2)
    assert names(w) == NAMES and arrows(w) == {2: "up"}
    gui.click_column(w.hwnd, RESULT_LIST, 2)
    assert names(w) == NAMES[::-1] and arrows(w) == {2: "down"}
    # Another column starts ascending again, and only it shows the arrow.
    gui.click_column(w.hwnd, RESULT_LIST, 4)
    assert [r["texts"][4] for r in w.rows()] == sorted(r["texts"][4] for r in w.rows())
    assert arrows(w) == {4: "up"}
    # A new search fills the list in no column's order.
    w.search("mira vale")
    w.wait_idle()
    assert arrows(w) == {}
    assert w.close() == 0


def test_deleted_rows_leave_the_found_count_right(demo, window):
    w = window(demo)
    w.search("mira vale")
    w.wait_idle()
    assert w.text(FOUND_COUNT) == "4"
    gui.select_item(w.hwnd, RESULT_LIST, 1)
    lists = [c["hwnd"] for c in gui.list_children(w.hwnd) if c["id"] == RESULT_LIST]
    gui.send_message(lists[0], WM_KEYDOWN, VK_DELETE, 0)  # the rows only: the files stay
    gui.wait_until(lambda: len(w.rows()) == 3)
    assert w.text(FOUND_COUNT) == "3"
    assert all((demo / "music").rglob(name) for name in NAMES)
    assert w.close() == 0


@pytest.fixture
def copy_target():
    """An empty folder on drive C: of the prefix (Wine's folder box selects no folder of Z: at
    its start), removed afterwards: (the folder, its Windows path)."""
    name = f"받은 곡 {os.getpid()}"
    folder = gui.wine_prefix() / "drive_c" / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    yield folder, f"C:\\{name}\\"
    shutil.rmtree(folder, ignore_errors=True)


def test_copy_of_the_selected_files_says_what_went_where(demo, window, tmp_path, copy_target):
    target, windows_path = copy_target
    app = tmp_path / "app"
    shutil.copytree(demo, app, ignore=shutil.ignore_patterns("music"))
    ini = read_ini(app / "sonarix.INI")
    sections = {name: dict(ini[name]) for name in ini.sections()}
    sections["Config"]["DefDownloadPath"] = windows_path
    write_ini(app / "sonarix.INI", sections)

    w = window(app)
    w.search("mira vale")
    w.wait_idle()
    gui.select_item(w.hwnd, RESULT_LIST, 0)
    name = w.rows()[0]["texts"][2]
    gui.post_command(w.hwnd, commands.DOWNLOAD_FILES)
    # The folder box opens at the folder of the last copy; its OK takes it.
    box = gui.wait_window(cls="#32770", pid=w.program.pid, timeout=30)
    gui.click(box, 1)
    gui.wait_until(lambda: "복사했습니다" in w.text(STATUS_LINE), timeout=30)
    assert w.text(STATUS_LINE) == f"파일 1개를 {windows_path}에 복사했습니다"
    assert [p.name for p in target.rglob("*.mp3")] == [name]
    assert w.no_message_box()
    assert w.close() == 0


def test_a_file_without_a_version_1_tag_shows_version_2_in_the_list_only(demo, window):
    """Northern Sky carries only a version-2 tag: the list's main columns show its values, the
    tag view's version-1 fields stay empty; every demo song, variable bit rate too, has a play
    time."""
    w = window(demo)
    w.search("the loopbacks")
    w.wait_idle()
    rows = {r["texts"][2]: r for r in w.rows()}
    assert sorted(rows) == ["City Rain.mp3", "Morning Light.mp3", "Northern Sky.mp3"]
    texts = rows["Northern Sky.mp3"]["texts"]
    assert texts[3:9] == ["8", "Northern Sky", "The Loopbacks", "서울 라이브", "2015", "Pop"], texts
    assert all(r["texts"][11] for r in rows.values()), [r["texts"][11] for r in rows.values()]

    gui.select_item(w.hwnd, RESULT_LIST, rows["Northern Sky.mp3"]["row"])
    gui.post_command(w.hwnd, commands.TAG_VIEW)
    view = gui.wait_window(cls="#32770", title="MP3 태그 보기", pid=w.program.pid, timeout=30)
    assert [gui.get_text(view, c) for c in range(100, 107)] == [""] * 7  # the version-1 fields
    assert [gui.get_text(view, c) for c in range(107, 112)] == ["8", "Northern Sky", "The Loopbacks", "서울 라이브",
                                                                "2015"]
    # A file with both tags shows its version-1 fields.
    gui.select_item(w.hwnd, RESULT_LIST, rows["City Rain.mp3"]["row"])
    gui.wait_until(lambda: gui.get_text(view, 101) == "City Rain")
    assert w.close() == 0
