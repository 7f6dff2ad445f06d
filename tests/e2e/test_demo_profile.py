"""The demo profile's sample music and catalogue: tools/make_demo_music.py makes the files and the
group, the Windows sonarix-cli under Wine builds the catalogue as `make run` does, and the list
must hold every sample with the Korean tags the generator wrote."""
import json
import os
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import media_fixtures as mf  # noqa: E402
from test_catalog import entries, fields, list_name  # noqa: E402

mf.require_tools()
import make_demo_music as demo  # noqa: E402

CONFIG = b"[Config]\r\nIniVer=2\r\nViewStartLogHelp=1\r\n"


@pytest.fixture(scope="module")
def built(tmp_path_factory):
    cli = mf.Cli("wine")
    base = tmp_path_factory.mktemp("demo")
    ini = base / "sonarix.INI"
    ini.write_bytes(CONFIG)
    music = base / "music"
    location = cli.path(music)
    mf.run(["/usr/bin/python3", str(mf.REPO / "tools" / "make_demo_music.py"), str(music), "--ini", str(ini),
            "--location", location])
    code, out, err = cli.run("refresh", "--ini", cli.path(ini))
    assert code == 0, (out, err)
    listed = base / list_name(location.upper().encode("cp949") + b"\\*.mp3")
    return dict(cli=cli, base=base, ini=ini, music=music, location=location, listed=listed, out=out)


def test_settings_hold_the_group_once(built):
    group = "[FindGroup]\r\n0=기본검색\r\n1=\r\n기본검색=%s\r\nDefaulsGroup=기본검색\r\n" % built["location"]
    assert built["ini"].read_bytes() == CONFIG + group.encode("cp949")
    demo.add_group(str(built["ini"]), "Z:\\elsewhere")  # a second run leaves the groups alone
    assert built["ini"].read_bytes() == CONFIG + group.encode("cp949")


def test_list_holds_every_sample_with_its_tags(built):
    cli, listed = built["cli"], built["listed"]
    assert listed.is_file(), sorted(p.name for p in built["base"].iterdir())
    raw = entries(listed.read_bytes())  # every line decodes strictly as CP949
    group = Path(os.fsdecode(os.fsencode(built["base"]) + "/기본검색.lst".encode("utf-8")))
    assert group.read_bytes() == listed.read_bytes()

    code, out, err = cli.run("lines", files=[listed])
    assert code == 0, err
    objects = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    assert len(objects) == len(raw) == len(demo.SONGS)
    by_path = {obj["path"]: obj for obj in objects}
    assert [fields(main)[0] for main, _ in raw] == [obj["path"] for obj in objects]

    folder = built["location"].upper()
    for sub, name, title, artist, album, year, genre, comment, track, kinds in demo.SONGS:
        path = folder + "\\" + sub.replace("/", "\\") + "\\" + name
        assert path in by_path, path
        obj = by_path[path]
        kinds = kinds.split()
        if "v1" in kinds:
            main = [obj["title"], obj["artist"], obj["album"], obj["year"], obj["comment"], obj["track"], obj["genre"]]
            assert main == [demo.cut(title, 30), demo.cut(artist, 30), demo.cut(album, 30), year,
                            demo.cut(comment, 28), track, genre], path
        else:
            assert obj["title"] == obj["artist"] == "" and obj["track"] == 0, path
        assert obj["summary"].endswith("Mono") and obj["playTime"] in ("0:01", "0:02", None), path
        v2 = [k for k in kinds if k != "v1"]
        if not v2:
            assert "frames" not in obj, path
            continue
        frames = obj["frames"]
        if v2 == ["utf8"]:  # a version 2.4 tag is recognised but yields no frames
            assert set(frames.values()) == {""}, path
            continue
        assert [frames["TIT2"], frames["TPE1"], frames["TALB"], frames["TYER"], frames["TCON"], frames["TRCK"],
                frames["COMM"]] == [title, artist, album, year, genre, str(track), comment], path


def test_refresh_of_the_unchanged_samples_reuses_them(built):
    before = built["listed"].read_bytes()
    code, out, err = built["cli"].run("refresh", "--ini", built["cli"].path(built["ini"]))
    assert code == 0, (out, err)
    assert b"analysed=0" in out and b"reused-folders=4" in out, out
    assert built["listed"].read_bytes() == before


@pytest.fixture(scope="module")
def demo_program(tmp_path_factory):
    """The demo profile as `make run` makes it (in a folder of its own), with the program running
    on it; yields the profile folder and the FTP port it printed."""
    import re
    import subprocess

    import commands
    import gui

    gui.require_display()
    folder = tmp_path_factory.mktemp("demo_run") / "demo"
    env = dict(gui.wine_env(), SX_DEMO_DIR=str(folder))
    made = subprocess.run([str(mf.REPO / "tools" / "run-demo.sh"), "--prepare"], env=env, capture_output=True,
                          timeout=600)
    assert made.returncode == 0, made.stderr
    printed = made.stdout.decode()
    found = re.search(r"ftp://127\.0\.0\.1:(\d+)/ \(account demo, password demo", printed)
    assert found and "http://127.0.0.1:" in printed, printed
    ini = folder / "sonarix.INI"
    ini.write_bytes(ini.read_bytes().replace(b"ViewStartLogHelp=1", b"ViewStartLogHelp=0"))
    program = gui.start_program(folder / "sonarix.exe", cwd=folder)
    try:
        hwnd = gui.wait_window("SonarixPlayToWinAmp", timeout=30, pid=program.pid)
        yield folder, int(found.group(1))
        gui.click(hwnd, commands.CLOSE_BUTTON)
        assert program.wait_exit(timeout=30) == 0
    finally:
        program.kill()


# The demo account reaches the sample music (list and download, no upload) and an upload folder.
def test_the_demo_account_lists_downloads_and_uploads_over_ftp(demo_program):
    import ftplib
    import io
    import time

    folder, port = demo_program
    ftp = ftplib.FTP(encoding="cp949")  # the greeting and the names as the server sends them
    deadline = time.monotonic() + 20
    while True:
        try:
            ftp.connect("127.0.0.1", port, timeout=20)
            break
        except OSError:
            assert time.monotonic() < deadline
            time.sleep(0.5)
    with ftp:
        ftp.login("demo", "demo")
        assert sorted(ftp.nlst("/")) == ["music", "upload"]
        assert {p.name for p in (folder / "music").iterdir() if p.is_dir()} <= set(ftp.nlst("/music"))
        sample = sorted((folder / "music").rglob("*.mp3"))[0]
        remote = "/" + sample.relative_to(folder).as_posix()
        got = io.BytesIO()
        ftp.retrbinary(f"RETR {remote}", got.write)
        assert got.getvalue() == sample.read_bytes()
        with pytest.raises(ftplib.error_perm, match="^550"):
            ftp.storbinary("STOR /music/up.bin", io.BytesIO(b"x"))
        ftp.storbinary("STOR /upload/up.bin", io.BytesIO(b"uploaded"))
    assert (folder / "upload" / "up.bin").read_bytes() == b"uploaded"
