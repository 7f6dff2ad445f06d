"""The account list in the settings file as other programs read it: older line forms come back
in the new form with hashed passwords, and import and export files keep the stored form."""
import base64
import configparser
import datetime
import subprocess

import pytest


def run(tool, *args):
    return subprocess.run([str(tool), *map(str, args)], capture_output=True, text=True, check=True,
                          timeout=60).stdout.strip()


@pytest.fixture
def users_tool(native_tool):
    return native_tool("users_tool")


def write_ini(path, lines):
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp949"))


def read_section(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="cp949")
    return parser["RegistUserList"]


def fields(line):
    head, description = line.split("|", 1)
    return head.split(" "), description


def test_old_forms_come_back_hashed_in_the_new_form(users_tool, tmp_path):
    scrambled = run(users_tool, "-", "scrambled", "lee", "leepass")
    ini = tmp_path / "Sonarix.INI"
    write_ini(ini, [
        "[Config]",
        "IniVer=2",
        "[RegistUserList]",
        # the oldest form: the date of the last access in fields 5 to 7, a plain password
        "0=kim kimpass 3 0 2026 11 5 10 20 30 가요|김씨 계정",
        "0_0=2 3 1|D:\\MP3",
        "0_1=512 0 0|D:\\MP3\\Free\\",
        "0_2=",
        "0_FTP0=15 2026 1 2 3 4 5|노래|D:\\MP3",
        "0_FTP1=",
        # the scrambled form, with an expiry day far ahead
        f"1=lee {scrambled} 16387 0 -1 800000 739000 1 2 3 기본검색|이씨",
        "2=no bar so this line is passed over",
        "3=park parkpass 1 0 -1 0 0 0 0 0 \"내 가요\"|박",
        "3_0=1 0 0|D:\\..\\Windows",  # refused path: the entry is dropped
        "3_1=",
        "4=",
        "5=ghost x 1 0 -1 0 0 0 0 0 g|after the end marker",
    ])
    assert run(users_tool, ini, "resave") == "3"

    section = read_section(ini)
    assert [section[str(i)].split(" ")[0] for i in range(3)] == ["kim", "lee", "park"]
    assert section["3"] == "" and "4" not in section and "5" not in section

    kim, description = fields(section["0"])
    assert description == "김씨 계정"
    assert int(kim[2]) == 3 | 16384 | 32768
    assert kim[3:7] == ["0", "-1", "0", str(datetime.date(2026, 11, 5).toordinal())]
    assert kim[7:] == ["10", "20", "30", '"가요"']
    assert kim[1] != "kimpass" and len(base64.b64decode(kim[1])) == 52
    assert section["0_0"] == "2 3 1|D:\\MP3"
    assert section["0_1"] == "512 0 0|D:\\MP3\\Free"
    assert section["0_2"] == ""
    assert section["0_FTP0"] == "15 2026 1 2 3 4 5|노래|D:\\MP3\\"
    assert section["0_FTP1"] == ""

    lee, _ = fields(section["1"])
    assert lee[1] != scrambled and int(lee[2]) == 3 | 16384 | 32768 and lee[5:7] == ["800000", "739000"]
    park, _ = fields(section["2"])
    assert park[10:] == ['"내', '가요"'] and section["2_0"] == ""

    # The old passwords still log in, now through their hashes; a second save changes nothing.
    before = ini.read_bytes()
    assert run(users_tool, ini, "login", "KIM", "kimpass") == "202"
    assert run(users_tool, ini, "login", "lee", "leepass") == "202"
    assert run(users_tool, ini, "login", "lee", "kimpass") == "481"
    assert run(users_tool, ini, "login", "ghost", "x") == "480"
    run(users_tool, ini, "resave")
    assert ini.read_bytes() == before


def test_export_and_import(users_tool, tmp_path):
    ini = tmp_path / "Sonarix.INI"
    write_ini(ini, [
        "[RegistUserList]",
        "0=kim kimpass 3 0 -1 0 0 0 0 0 가요|김씨",
        "0_0=2 3 1|D:\\MP3",
        "0_1=",
        "1=park parkpass 1 0 -1 0 0 0 0 0 가요|박",
        "2=",
    ])
    out = tmp_path / "export.ini"
    out.write_bytes(b"[Old]\r\nstale=1\r\n")  # the export file is written anew
    run(users_tool, ini, "export", out, "park", "kim")
    exported = configparser.ConfigParser(interpolation=None)
    exported.optionxform = str
    exported.read(out, encoding="cp949")
    assert exported.sections() == ["RegistUserList"]
    section = exported["RegistUserList"]
    assert sorted(section.keys()) == ["0", "1", "1_0"]  # no end markers
    assert section["0"].startswith("park ") and section["1_0"] == "2 3 1|D:\\MP3"
    assert int(section["1"].split(" ")[2]) & 32768  # export files carry the hash

    other = tmp_path / "Other.INI"
    write_ini(other, ["[RegistUserList]", "0=kim otherpass 1 0 -1 0 0 0 0 0 g|다른 김씨", "1="])
    assert run(users_tool, other, "import", out) == "1"  # kim is known: dropped
    assert read_section(other)["0"].endswith("|다른 김씨")
    assert run(users_tool, other, "login", "kim", "otherpass") == "202"
    assert run(users_tool, other, "import", out, "replace") == "0"
    assert read_section(other)["0"].endswith("|김씨")
    assert run(users_tool, other, "login", "kim", "kimpass") == "202"


def test_a_login_outlives_the_program(tmp_path):
    """The exit sequence saves the accounts: the login address and the last access of a login made
    while the program ran are in the settings file after it closed."""
    import shutil
    import sys
    from pathlib import Path
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    import gui
    from test_shell import BASE_CONFIG, MAIN_CLASS, close_and_wait
    from test_shell import write_ini as write_sections

    gui.require_display()
    app = tmp_path / "app"
    app.mkdir()
    shutil.copy(gui.win_exe("sonarix"), app / "sonarix.exe")
    port = gui.free_port()
    ini = app / "sonarix.INI"
    write_sections(ini, {
        "Config": {**BASE_CONFIG, "SupportHttpFg": "1", "UploadPortNo": str(port), "ServerBindAddress": "127.0.0.1"},
        "RegistUserList": {"0": "kim kimpass 3 0 -1 0 0 0 0 0 기본검색|시험 계정", "1": ""},
    })
    program = gui.start_program(app / "sonarix.exe", cwd=app)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=60, pid=program.pid)
        assert gui.wait_listening(port)
        before = datetime.date.today().toordinal()
        login = subprocess.run(["curl", "-s", "-i", "--noproxy", "*", "-A", "Sonarix/3.21",
                                f"http://127.0.0.1:{port}/chklogin.htm?User=kim&Psw=kimpass"],
                               capture_output=True, timeout=30, check=True).stdout
        assert login.startswith(b"HTTP/1.0 200 OK"), login
        assert close_and_wait(program, hwnd) == 0
    finally:
        program.kill()
    kim, _ = fields(read_section(ini)["0"])
    assert kim[3] != "0", "the login address is kept (obscured)"
    assert before <= int(kim[6]) <= datetime.date.today().toordinal()
