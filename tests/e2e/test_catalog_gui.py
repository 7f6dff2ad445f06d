"""A search group made through the real dialogs under Wine and refreshed from the refresh dialog:
the settings it leaves, the catalogue list and the group list the build writes, and a double click
on a location acting as "작성"."""
import json
import shutil
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import commands  # noqa: E402
import gui  # noqa: E402
import media_fixtures as mf  # noqa: E402
from test_catalog import list_name, upper_ascii  # noqa: E402
from test_shell import BASE_CONFIG, MAIN_CLASS, read_ini, write_ini  # noqa: E402

MANAGER = "검색 위치 관리"
GROUP_ADD = "검색 위치 추가"
FOLDER_ADD = "검색폴더 추가"
REFRESH = "드라이브(또는 폴더) 새로고침"
DEFAULT_GROUP = "기본검색"
DESCRIPTION = "시험 음악"

LOCATION_FIELD = 97
LOCATION_COMBO = 99
WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK = 0x0201, 0x0202, 0x0203
MK_LBUTTON = 1


@pytest.fixture(scope="module")
def media(tmp_path_factory):
    return mf.make_fixtures(tmp_path_factory.mktemp("gui_media"))


def dialog(title, pid):
    return gui.wait_window("#32770", title, timeout=15, pid=pid)


def list_entries(path: Path) -> list:
    """The entries of a list file as `sonarix-cli lines` gives them."""
    cli = mf.Cli("native")
    code, out, err = cli.run("lines", str(path))
    assert code == 0, err
    return [json.loads(line) for line in out.decode("utf-8").splitlines() if line.strip()]


def listed_names(path: Path, folder: str) -> list:
    """The listed paths below folder (as the program wrote it), sorted."""
    paths = [e["path"] for e in list_entries(path)]
    assert all(p.startswith(folder) for p in paths), paths
    return sorted(p[len(folder):] for p in paths)


def test_group_made_in_the_dialogs_is_refreshed(tmp_path, media):
    app = tmp_path / "app"
    app.mkdir()
    shutil.copy(gui.win_exe("sonarix"), app / "sonarix.exe")
    write_ini(app / "sonarix.INI", {"Config": dict(BASE_CONFIG)})
    music = tmp_path / "music"
    (music / "가요").mkdir(parents=True)
    shutil.copyfile(media["v23enc1"], music / "봄날.mp3")
    shutil.copyfile(media["v11"], music / "second.mp3")
    shutil.copyfile(media["cbr"], music / "가요" / "셋째.mp3")
    (music / "notes.txt").write_bytes(b"not an mp3")
    folder = gui.win_path(music) + "\\"

    program = gui.start_program(app / "sonarix.exe", cwd=app)
    try:
        main = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        assert gui.list_items(main, LOCATION_COMBO) == []

        # The manager, "추가": a first group proposes the default title.
        gui.post_command(main, commands.LOCATION_MANAGER)
        manager = dialog(MANAGER, program.pid)
        gui.click(manager, 101)
        group = dialog(GROUP_ADD, program.pid)
        assert gui.get_text(group, 101) == DEFAULT_GROUP
        gui.set_text(group, 102, DESCRIPTION)
        # Its "추가" opens the folder dialog; the MP3 filter is the one chosen at first.
        gui.click(group, 104)
        folder_dialog = dialog(FOLDER_ADD, program.pid)
        gui.set_text(folder_dialog, 100, gui.win_path(music))
        gui.click(folder_dialog, gui.IDOK)
        gui.wait_gone("#32770", FOLDER_ADD, pid=program.pid)
        assert [r["texts"] for r in gui.list_items(group, 103)] == [[folder, "*.mp3"]]
        gui.click(group, gui.IDOK)
        gui.wait_gone("#32770", GROUP_ADD, pid=program.pid)
        assert [r["texts"] for r in gui.list_items(manager, 100)] == [[DEFAULT_GROUP, DESCRIPTION, folder]]
        gui.click(manager, gui.IDOK)
        gui.wait_gone("#32770", MANAGER, pid=program.pid)

        # Stored as the location codec writes it ("*.mp3" left out); the main window shows it.
        groups = read_ini(app / "sonarix.INI")["FindGroup"]
        assert groups["0"] == f"{DEFAULT_GROUP}|{DESCRIPTION}"
        assert groups[DEFAULT_GROUP] == folder
        assert [r["texts"] for r in gui.list_items(main, LOCATION_COMBO)] == [[DEFAULT_GROUP]]
        assert gui.get_text(main, LOCATION_FIELD) == DESCRIPTION

        # The refresh dialog lists the group's location; "모두선택", then "작성".
        gui.post_command(main, commands.REFRESH)
        refresh = dialog(REFRESH, program.pid)
        assert [r["texts"] for r in gui.list_items(refresh, 100)] == [[folder]]
        gui.click(refresh, 101)
        gui.wait_until(lambda: all(r["selected"] for r in gui.list_items(refresh, 100)), timeout=5)
        gui.click(refresh, gui.IDOK)
        gui.wait_gone("#32770", REFRESH, pid=program.pid)

        upper = upper_ascii(folder.encode("cp949")).decode("cp949")
        list_file = app / list_name(upper.encode("cp949") + b"*.MP3")
        group_list = app / f"{DEFAULT_GROUP}.lst"
        first = ["second.mp3", "가요\\셋째.mp3", "봄날.mp3"]
        gui.wait_until(lambda: group_list.exists() and listed_names(group_list, upper) == sorted(first), timeout=30)
        assert group_list.read_bytes() == list_file.read_bytes()
        by_name = {e["path"][len(upper):]: e for e in list_entries(list_file)}
        assert by_name["second.mp3"]["title"] == "Version One Point One"  # analysed, not only listed
        assert not (app / "MakeListErr.log").exists()

        # A new file and the marker that makes the next refresh look at the folder again; a double
        # click on the location (the mouse messages the list box gets) starts the build at once.
        shutil.copyfile(media["cbr"], music / "넷째.mp3")
        (music / "변경").write_bytes(b"")
        gui.post_command(main, commands.REFRESH)
        refresh = dialog(REFRESH, program.pid)
        box = next(c["hwnd"] for c in gui.list_children(refresh) if c["id"] == 100)
        at = (8 << 16) | 8  # inside the first row
        gui.send_message(box, WM_LBUTTONDOWN, MK_LBUTTON, at)
        gui.send_message(box, WM_LBUTTONUP, 0, at)
        gui.send_message(box, WM_LBUTTONDBLCLK, MK_LBUTTON, at)  # the dialog is gone before the button is up
        gui.wait_gone("#32770", REFRESH, timeout=10, pid=program.pid)
        second = sorted(first + ["넷째.mp3"])
        gui.wait_until(lambda: listed_names(group_list, upper) == second, timeout=30)
        assert listed_names(list_file, upper) == second
        assert not (music / "변경").exists()  # used up by the build that saw it

        gui.close_window(main)
        assert program.wait_exit(timeout=20) == 0
    finally:
        program.kill()
