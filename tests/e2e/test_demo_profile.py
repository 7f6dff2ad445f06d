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
