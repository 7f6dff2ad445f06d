"""The GUI driver against its own small dialog program (tools/driver_target_win.cpp)."""
import os
import struct
import subprocess
import types
import zlib

import pytest

import gui

TITLE = "시험 대상 창"
EDIT, COPY, ECHO, LIST, COMBO = 101, 102, 103, 104, 105
CLOSED_EXIT_CODE = 3
ROWS = [
    ["아리랑", "민요 합창단", "3.2 MB"],
    ["똠방각하", "가수 이름", "4 MB"],
    ["Plain title", "", "512 KB"],
]


def log_lines(path):
    return path.read_text(encoding="utf-8").splitlines() if path.exists() else []


@pytest.fixture
def target(tmp_path):
    log = tmp_path / "commands.log"
    program = gui.start_program(gui.win_exe("driver_target"), cwd=tmp_path, args=[gui.win_path(log)])
    try:
        hwnd = gui.wait_window("#32770", TITLE, timeout=20, pid=program.pid)
        yield types.SimpleNamespace(program=program, hwnd=hwnd, log=log)
    finally:
        program.kill()


def test_texts_buttons_and_commands_reach_the_program(target):
    hwnd = target.hwnd
    assert gui.get_text(hwnd) == TITLE
    assert gui.get_text(hwnd, ECHO) == "대기"

    # UHC syllables, a character outside the BMP, quotes and a leading "--" survive both ways.
    text = '--안녕 똠방각하 𝄞 "따옴표"'
    gui.set_text(hwnd, EDIT, text)
    assert gui.get_text(hwnd, EDIT) == text

    # The program reads the field itself when the button is pressed.
    gui.click(hwnd, COPY)
    assert gui.wait_until(lambda: gui.get_text(hwnd, ECHO) == "받음: " + text)
    gui.post_command(hwnd, 40001, lparam=1234)
    gui.wait_until(lambda: "command 40001 0 1234" in log_lines(target.log))
    assert any(line.startswith(f"command {COPY} 0 ") for line in log_lines(target.log))  # BN_CLICKED

    [record] = gui.list_windows(title_contains="대상", pid=target.program.pid)
    assert record["hwnd"] == hwnd and record["class"] == "#32770" and record["visible"]
    assert gui.foreground()["hwnd"] == hwnd


def test_list_view_rows_and_controls_across_processes(target):
    hwnd = target.hwnd
    rows = gui.list_items(hwnd, LIST)
    assert [r["texts"] for r in rows] == ROWS
    assert [r["selected"] for r in rows] == [False, False, False]

    gui.select_item(hwnd, LIST, 1)
    gui.select_item(hwnd, LIST, 2)  # replaces the selection
    assert [r["selected"] for r in gui.list_items(hwnd, LIST)] == [False, False, True]

    combo = gui.list_items(hwnd, COMBO)
    assert [(r["texts"], r["selected"]) for r in combo] == [(["가요"], False), (["똠얌꿍"], True), (["Pop"], False)]

    controls = {c["id"]: c for c in gui.list_children(hwnd)}
    assert {i: controls[i]["class"] for i in (EDIT, COPY, ECHO, LIST, gui.IDCANCEL)} == {
        EDIT: "Edit", COPY: "Button", ECHO: "Static", LIST: "SysListView32", gui.IDCANCEL: "Button"}
    assert controls[COPY]["text"] == "복사" and controls[gui.IDCANCEL]["text"] == "닫기"
    assert all(controls[i]["visible"] and controls[i]["enabled"] for i in (EDIT, COPY, LIST))
    left, top, right, bottom = controls[LIST]["rect"]
    assert 0 <= left < right and controls[EDIT]["rect"][3] <= top < bottom


def png_pixel_reader(path):
    """pixel(x, y) -> (r, g, b) of an 8-bit RGB PNG, with its width and height."""
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, chunks = 8, {}
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + length])
        pos += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
    assert (depth, colour) == (8, 2)
    raw, stride, rows, prev = zlib.decompress(b"".join(chunks[b"IDAT"])), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a, b, c = line[i - 3] if i >= 3 else 0, prev[i], prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return (lambda x, y: tuple(rows[y][x * 3:x * 3 + 3])), width, height


def test_screenshot_shows_the_window_and_close_ends_the_program(target, tmp_path):
    [record] = gui.list_windows(pid=target.program.pid, cls="#32770")
    shot = gui.screenshot(tmp_path / "target.png")
    pixel, width, height = png_pixel_reader(shot)
    left, top, right, bottom = record["rect"]
    assert 0 <= left < right <= width and 0 <= top < bottom <= height
    # The dialog face is drawn where the window is; the bare root window is not.
    face = pixel((left + right) // 2, bottom - 4)
    assert min(face) > 160 and face != pixel(width - 1, height - 1)

    gui.close_window(target.hwnd)
    assert target.program.wait_exit(timeout=10) == CLOSED_EXIT_CODE
    gui.wait_gone("#32770", TITLE, timeout=5, pid=target.program.pid)
    assert "close" in log_lines(target.log)
    assert gui.list_windows(pid=target.program.pid) == []


def test_failures_give_a_message_and_an_exit_code(target, tmp_path):
    hwnd = f"0x{target.hwnd:x}"
    cases = [  # arguments, exit code, part of the message
        (["get-text", "0x1"], 1, "no window 0x1"),
        (["get-text", hwnd, "--control", "999"], 1, "has no control 999"),
        (["list-items", hwnd, "--control", str(EDIT)], 1, "not a list"),
        (["wait-window", "--class", "NoSuchClass", "--timeout", "200"], 1, "no matching window"),
        (["wait-gone", "--pid", target.program.pid, "--timeout", "200"], 1, "still there"),
        (["start", gui.win_path(tmp_path / "missing.exe")], 1, "cannot start"),
        (["wait-exit", target.program.pid, "--timeout", "100"], 1, "still running"),
        (["frobnicate"], 2, "unknown command"),
        (["click", hwnd], 2, "needs --control"),
        (["post-command", hwnd, "forty"], 2, "needs HWND ID"),
        (["get-text", hwnd, "--colour", "1"], 2, "unknown option --colour"),
    ]
    for args, code, message in cases:
        with pytest.raises(gui.DriverError) as error:
            gui.driver(*args)
        assert (error.value.returncode, message in str(error.value)) == (code, True), args
    assert target.program.running

    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    proc = subprocess.run([str(gui.REPO / "tools" / "screenshot.sh"), str(tmp_path / "x.png")], env=env,
                          capture_output=True, text=True)
    assert proc.returncode == 1 and "DISPLAY" in proc.stderr and not (tmp_path / "x.png").exists()


def test_programs_run_in_a_korean_locale():
    # Wine records the locale it started in for the user.
    result = subprocess.run(
        ["wine", "reg", "query", r"HKCU\Control Panel\International", "/v", "LocaleName"],
        stdin=subprocess.DEVNULL, capture_output=True, env=gui.wine_env(), timeout=60,
    )
    assert "ko-KR" in result.stdout.decode("utf-8", "replace"), "make the locale: tools/install-deps.sh"
