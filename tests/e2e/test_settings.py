"""The settings file as other programs see it, and what a crash in the middle of a write leaves."""
import configparser
import signal
import subprocess

import pytest

VALUES = [
    ("Config", "DefCDListFile", "내CD목록"),
    ("Config", "FindGroup", "기본검색"),
    ("FindGroup", "기본검색", "C:\\음악\\가요"),
    ("SayMsgHistory", "0", "안녕하세요 똠방각하"),
    ("DlgPos", "Sonarix", "10 20 640 480"),
]


def run(tool, *args, check=True):
    return subprocess.run([str(tool), *map(str, args)], capture_output=True, text=True, check=check, timeout=30)


@pytest.fixture
def ini_tool(native_tool):
    return native_tool("ini_tool")


def test_values_read_back_by_configparser(ini_tool, tmp_path):
    path = tmp_path / "Sonarix.INI"
    for section, key, value in VALUES:
        run(ini_tool, path, "set", section, key, value)
    run(ini_tool, path, "setlist", "UserGenre", "발라드", "트로트", "락")

    raw = path.read_bytes()
    assert "내CD목록".encode("cp949") in raw  # stored as CP949, not UTF-8
    assert b"\r\n" in raw and raw.count(b"\n") == raw.count(b"\r\n")

    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keep the keys' case
    parser.read(path, encoding="cp949")
    for section, key, value in VALUES:
        assert parser[section][key] == value
    assert [parser["UserGenre"][str(i)] for i in range(4)] == ["발라드", "트로트", "락", ""]

    # And our own reader agrees, with keys in another case.
    assert run(ini_tool, path, "get", "config", "deFCDlistfile").stdout == "내CD목록\n"
    assert run(ini_tool, path, "getlist", "usergenre").stdout == "발라드\n트로트\n락\n"
    assert run(ini_tool, path, "get", "Config", "Missing", check=False).returncode == 1


def test_kill_while_replacing_keeps_the_old_file(ini_tool, tmp_path):
    path = tmp_path / "Sonarix.INI"
    for section, key, value in VALUES:
        run(ini_tool, path, "set", section, key, value)
    before = path.read_bytes()

    proc = subprocess.Popen(
        [str(ini_tool), str(path), "set", "Config", "DefCDListFile", "새목록", "--pause-before-replace"],
        stdout=subprocess.PIPE,
        text=True,
    )
    try:
        assert proc.stdout.readline() == "paused\n"
        temps = [p for p in tmp_path.iterdir() if p != path]
        assert len(temps) == 1 and "새목록".encode("cp949") in temps[0].read_bytes()
        proc.send_signal(signal.SIGKILL)
    finally:
        proc.wait(timeout=10)
        proc.stdout.close()
    assert proc.returncode == -signal.SIGKILL
    assert path.read_bytes() == before

    # The store goes on from the old file; the stale temporary file does not get in the way.
    assert run(ini_tool, path, "get", "Config", "DefCDListFile").stdout == "내CD목록\n"
    run(ini_tool, path, "set", "Config", "DefCDListFile", "새목록")
    assert run(ini_tool, path, "get", "Config", "DefCDListFile").stdout == "새목록\n"
    assert run(ini_tool, path, "get", "Config", "FindGroup").stdout == "기본검색\n"
