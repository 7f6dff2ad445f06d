"""The program's shell under Wine: single instance, the offline start, remembered places, a clean exit."""
import configparser
import pathlib
import shutil
import time

import pytest

import commands
import gui

MAIN_CLASS = "SonarixPlayToWinAmp"
MAIN_TITLE = "MP3 파일 검색 프로그램 Ver 3.21"
WAIT_TEXT = "인터넷이 연결되기를 기다리고 있습니다"
OFFLINE_BUTTON = 2  # "오프라인 모드로 동작"
DIALOG_TEXT = 100

BASE_CONFIG = {
    "IniVer": "2",
    "ViewStartLogHelp": "0",
    # Tests find their windows by pid; a second instance of someone else's (make run in the same
    # prefix) must not swallow theirs. The single-instance test sets 0 itself.
    "DupExecSonarix": "1",
    **{f"ProbeAddress{i}": "127.0.0.1" for i in range(1, 5)},
}


def write_ini(path: pathlib.Path, sections: dict):
    lines = []
    for section, values in sections.items():
        lines.append(f"[{section}]")
        lines += [f"{key}={value}" for key, value in values.items()]
        lines.append("")
    path.write_bytes("\r\n".join(lines).encode("cp949"))


def read_ini(path: pathlib.Path) -> configparser.ConfigParser:
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read_string(path.read_bytes().decode("cp949"))
    return parser


@pytest.fixture
def profile(tmp_path):
    """profile(**config) -> a folder with sonarix.exe and its settings file (Config values added)."""
    exe = gui.win_exe("sonarix")

    def make(name="app", **config):
        folder = tmp_path / name
        folder.mkdir()
        shutil.copy(exe, folder / "sonarix.exe")
        write_ini(folder / "sonarix.INI", {"Config": {**BASE_CONFIG, **{k: str(v) for k, v in config.items()}}})
        return folder

    return make


def start(folder):
    return gui.start_program(folder / "sonarix.exe", cwd=folder)


def main_windows(program):
    return gui.list_windows(cls=MAIN_CLASS, pid=program.pid)


def close_and_wait(program, hwnd):
    gui.close_window(hwnd)
    return program.wait_exit(timeout=20)


def test_second_start_brings_the_first_to_the_front(profile):
    folder = profile(DupExecSonarix=0)
    first = start(folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=first.pid)
        # Minimised (a minimised window sits far off the screen), then the second start.
        gui.send_message(hwnd, 0x0112, 0xF020, 0)  # WM_SYSCOMMAND SC_MINIMIZE
        gui.wait_until(lambda: main_windows(first)[0]["rect"][0] < -1000)
        second = start(folder)
        try:
            assert second.wait_exit(timeout=30) == 0
        finally:
            second.kill()
        # The second start says so to whoever started it (a console, make run).
        assert "Sonarix가 이미 실행 중이어서 그 창을 앞으로 가져왔습니다" in second.stderr, second.stderr
        assert [w["hwnd"] for w in main_windows(first)] == [hwnd]
        assert main_windows(second) == []
        # Shown normally again, in front.
        left, top, right, bottom = main_windows(first)[0]["rect"]
        assert left > -1000 and top > -1000 and right - left > 300
        assert gui.foreground()["hwnd"] == hwnd
        assert first.running
        assert close_and_wait(first, hwnd) == 0
    finally:
        first.kill()


def test_duplicates_allowed_run_side_by_side(profile):
    folder = profile(DupExecSonarix=1)
    first = start(folder)
    second = None
    try:
        one = gui.wait_window(MAIN_CLASS, timeout=30, pid=first.pid)
        second = start(folder)
        two = gui.wait_window(MAIN_CLASS, timeout=30, pid=second.pid)
        assert one != two and first.pid != second.pid
        assert first.running and second.running
        assert close_and_wait(second, two) == 0
        assert first.running
        assert close_and_wait(first, one) == 0
    finally:
        first.kill()
        if second:
            second.kill()


def test_offline_start_after_the_button(profile):
    folder = profile(**{f"ProbeAddress{i}": "none" for i in range(1, 5)})
    program = start(folder)
    try:
        dialog = gui.wait_window("#32770", "Sonarix", timeout=30, pid=program.pid)
        assert gui.get_text(dialog, DIALOG_TEXT) == WAIT_TEXT
        assert gui.get_text(dialog, OFFLINE_BUTTON) == "오프라인 모드로 동작"
        time.sleep(1.5)  # a retry or two: still no answer, still waiting
        assert main_windows(program) == [] and program.running
        gui.click(dialog, OFFLINE_BUTTON)
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        assert gui.get_text(hwnd) == MAIN_TITLE
        gui.wait_gone("#32770", "Sonarix", timeout=10, pid=program.pid)
        assert close_and_wait(program, hwnd) == 0
    finally:
        program.kill()


def test_waiting_ends_by_itself_when_an_address_answers(profile):
    folder = profile(**{f"ProbeAddress{i}": "none" for i in range(1, 5)})
    program = start(folder)
    try:
        gui.wait_window("#32770", "Sonarix", timeout=30, pid=program.pid)
        # "The network comes back": the next retry reads the addresses again.
        ini = read_ini(folder / "sonarix.INI")
        config = dict(ini["Config"])
        config["ProbeAddress3"] = "127.0.0.1"
        write_ini(folder / "sonarix.INI", {"Config": config})
        hwnd = gui.wait_window(MAIN_CLASS, timeout=15, pid=program.pid)
        assert gui.list_windows(cls="#32770", title="Sonarix", pid=program.pid) == []
        assert close_and_wait(program, hwnd) == 0
    finally:
        program.kill()


def test_main_window_place_is_saved_and_restored(profile):
    folder = profile()
    ini = folder / "sonarix.INI"
    program = start(folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        width, height = 760, 470
        gui.move_window(hwnd, 37, 41, width, height)
        # Saved on the move itself, not only at the exit.
        gui.wait_until(lambda: read_ini(ini).get("DlgPos", "Sonarix", fallback="") == f"37 41 {width} {height}")
        assert close_and_wait(program, hwnd) == 0
    finally:
        program.kill()
    assert read_ini(ini)["DlgPos"]["Sonarix"] == f"37 41 {width} {height}"

    again = start(folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=again.pid)
        assert main_windows(again)[0]["rect"] == [37, 41, 37 + width, 41 + height]
        assert close_and_wait(again, hwnd) == 0
    finally:
        again.kill()


def processes_running(exe: pathlib.Path) -> list:
    """Pids of processes that have this executable mapped (a Wine process shows only its name as
    its command line)."""
    found = []
    needle = str(exe.resolve()).encode()
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            maps = (entry / "maps").read_bytes()
        except OSError:
            continue
        if needle in maps:
            found.append(int(entry.name))
    return found


def test_exit_leaves_no_leak_and_no_process(profile):
    folder = profile(ViewStartLogHelp=1)
    program = start(folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        # The start help opened by itself; the help window and a not-yet function's notice too.
        gui.wait_window("#32770", "시작 도움말", timeout=10, pid=program.pid)
        gui.post_command(hwnd, commands.HELP)
        gui.wait_window("#32770", "도움말", timeout=10, pid=program.pid)
        gui.post_command(hwnd, commands.OPTIONS)
        notice = gui.wait_window("#32770", MAIN_TITLE, timeout=10, pid=program.pid)
        assert "이 기능은 아직 준비되지 않았습니다" in gui.get_text(notice, 0xFFFF)
        gui.send_message(notice, gui.WM_COMMAND, gui.IDOK, 0)
        gui.wait_gone("#32770", MAIN_TITLE, timeout=10, pid=program.pid)
        assert len(processes_running(folder / "sonarix.exe")) == 1
        # The close button ends the program; the open help windows go with it.
        gui.click(hwnd, commands.CLOSE_BUTTON)
        assert program.wait_exit(timeout=30) == 0
    finally:
        program.kill()
    # The leak report goes to standard error as well as to the screen.
    assert "MemLeak" not in program.stderr
    assert gui.list_windows(pid=program.pid) == []
    assert processes_running(folder / "sonarix.exe") == []


def test_tray_mode_hides_instead_of_closing(profile):
    folder = profile(UseTrayIconFg=1)
    program = start(folder)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)

        def visible():
            return main_windows(program)[0]["visible"]

        tray_click = (0x8000 + 100, 0, 0x0201)  # MSG_TRAY_NOTIFY with WM_LBUTTONDOWN
        gui.close_window(hwnd)  # the close box only hides
        gui.wait_until(lambda: not visible())
        assert program.running
        gui.send_message(hwnd, *tray_click)
        gui.wait_until(visible)
        gui.send_message(hwnd, 0x0112, 0xF020, 0)  # minimising hides as well
        gui.wait_until(lambda: not visible())
        gui.send_message(hwnd, *tray_click)
        gui.wait_until(visible)
        gui.post_command(hwnd, commands.ESCAPE)
        gui.wait_until(lambda: not visible())
        assert program.running
        gui.post_command(hwnd, commands.EXIT)  # the tray menu's "종료(&X)"
        assert program.wait_exit(timeout=20) == 0
    finally:
        program.kill()


def test_error_log_opens_in_notepad_with_a_quoted_path(profile):
    folder = profile(name="목록 폴더")  # a blank and Hangul in the path
    (folder / "MakeListErr.log").write_bytes("파일명이 너무 길어서 처리하지 못한 파일목록입니다.\r\n".encode("cp949"))
    program = start(folder)
    notepad = None
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=30, pid=program.pid)
        gui.post_command(hwnd, commands.OPEN_ERROR_LOG)
        notepad = gui.wait_window("Notepad", timeout=20, title_contains="MakeListErr.log")
        assert close_and_wait(program, hwnd) == 0
    finally:
        if notepad:
            for record in gui.list_windows(cls="Notepad", title_contains="MakeListErr.log"):
                gui.close_window(record["hwnd"])
            gui.wait_gone("Notepad", timeout=10, title_contains="MakeListErr.log")
        program.kill()
