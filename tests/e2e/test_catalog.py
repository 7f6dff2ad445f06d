"""sonarix-cli refresh over a generated tree, checked with Python and mutagen: the list names, the
line format, the reuse of unchanged folders, the error log and a stopped build. The native build
sees CP949 names on the disk; the Windows build under Wine sees UTF-8 names through the W calls.
Both must write the same CP949 lists."""
import collections
import json
import os
import re
import shutil
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_catalogue_lists as mcl  # noqa: E402
import media_fixtures as mf  # noqa: E402

FRAMES = ["TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON", "TRCK", "TCOM", "TOPE", "TCOP", "WXXX", "TENC"]
HEADER = ("파일명이 너무 길어서 처리하지 못한 파일목록입니다.\r\n폴더이름과 파일명은 공백 포함 최대 259 Byte이어야 합니다.\r\n"
          "한글은 1자에 2Byte이고 영어는 1자에 1Byte입니다.\r\n아래의 파일은 폴더명이나 파일명을 줄이시기 바랍니다.\r\n\r\n")
ROOT = "음악똠"  # 똠 is 8C 63: its trail byte is the letter c


upper_ascii = mcl.upper_ascii


def list_name(location: bytes) -> str:
    return mcl.list_name(location, b"")


def fields(text: str):
    return [m.group(1) if m.group(1) is not None else m.group(2) for m in re.finditer(r'"([^"]*)"|(\S+)', text)]


def entries(list_bytes: bytes):
    """[(main line, continuation line or None)] with every line decoded strictly as CP949."""
    assert list_bytes == b"" or list_bytes.endswith(b"\r\n")
    lines = [line.decode("cp949") for line in list_bytes.split(b"\r\n")[:-1]]
    out = []
    for line in lines:
        assert not any(ord(c) < 32 for c in line), line
        if line.startswith("\\"):
            assert out and out[-1][1] is None, line
            out[-1] = (out[-1][0], line)
        else:
            assert line.startswith('"'), line
            out.append((line, None))
    return out


class Tree:
    """The tree on the disk and as the program names it."""

    def __init__(self, cli, base: Path):
        self.cli, self.base = cli, base
        self.native = cli.label == "native"

    def host(self, rel: str) -> bytes:
        """The host path of a relative path ("/" separated)."""
        enc = "cp949" if self.native else "utf-8"
        return os.fsencode(self.base) + (b"/" + rel.encode(enc) if rel else b"")

    def program(self, rel: str) -> bytes:
        """The CP949 path the program uses ("\\" separated)."""
        prefix = str(self.base).replace("/", "\\")
        if not self.native:
            prefix = "Z:" + prefix
        return (prefix + ("\\" + rel.replace("/", "\\") if rel else "")).encode("cp949")

    def host_of_program(self, path: bytes, location: str) -> bytes:
        """Where a listed path is on the host: the location's folder, which the list has
        upper-cased, back in its own case."""
        root = self.program(location)
        assert upper_ascii(path[:len(root)]) == upper_ascii(root)
        rest = path[len(root):].decode("cp949").replace("\\", "/").lstrip("/")
        return self.host(location + "/" + rest)

    def put(self, rel: str, source=None, data=b"x"):
        path = self.host(rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if source is not None:
            shutil.copyfile(source, path)
        else:
            with open(path, "wb") as f:
                f.write(data)


@pytest.fixture(scope="module")
def media(tmp_path_factory):
    return mf.make_fixtures(tmp_path_factory.mktemp("media"))


@pytest.fixture(scope="module", params=["native", "wine"])
def cli(request):
    return mf.Cli(request.param)


@pytest.fixture(scope="module")
def scene(cli, media, tmp_path_factory):
    """The tree, the settings file and the result of the first refresh."""
    base = tmp_path_factory.mktemp("catalog_" + cli.label)
    t = Tree(cli, base)
    # Files and folders of the root are made in turn, so that the walk meets the root's files
    # before and after its sub-folders whatever order the file system lists them in.
    songs = [("cbr", "f01.mp3"), ("v11", "f02.mp3"), ("v23enc1", "노래 f03.mp3"), ("cbr", "f04.mp3")]
    folders = ["가요", "팝", "Recycled", "long", "빈폴더"]
    for i in range(12):
        if i < len(songs):
            t.put(f"{ROOT}/{songs[i][1]}", media[songs[i][0]])
        else:
            t.put(f"{ROOT}/t{i:02d}.txt", data=b"text %d" % i)
        if i < len(folders):
            os.makedirs(t.host(f"{ROOT}/{folders[i]}"), exist_ok=True)
    t.put(f"{ROOT}/가요/노래.mp3", media["v23enc1"])
    t.put(f"{ROOT}/가요/옛날.mp3", media["v23enc0"])
    t.put(f"{ROOT}/가요/자주변경.TXT", data=b"")
    t.put(f"{ROOT}/팝/deep/c.mp3", media["v10"])
    t.put(f"{ROOT}/팝/deep/vbr.mp3", media["vbr"])
    t.put(f"{ROOT}/팝/deep/layer2.mp3", media["layer2"])
    t.put(f"{ROOT}/팝/clip.rm", media["rm"])
    t.put(f"{ROOT}/팝/변경", data=b"")
    t.put(f"{ROOT}/Recycled/junk.mp3", media["cbr"])  # skipped: FindRecycleFolderFg=0
    folder = len(t.program(f"{ROOT}/long/"))
    fits = "a" * (259 - folder - 4) + ".mp3"
    too_long = "b" * (260 - folder - 4) + ".mp3"
    long_dir = "d" * (256 - folder)  # folder + name + 4 reaches 260
    t.put(f"{ROOT}/long/{fits}", media["cbr"])
    t.put(f"{ROOT}/long/{too_long}", media["cbr"])
    t.put(f"{ROOT}/long/{long_dir}/x.mp3", media["cbr"])
    assert len(t.program(f"{ROOT}/long/{fits}")) == 259
    t.put("second/x.mp3", media["v11"])
    t.put("second/y.txt", data=b"not listed: the filter is *.mp3")

    loc0 = t.program(ROOT) + b"\\*.*"
    loc1 = t.program("second")  # no "\" and no wildcard: a folder, filter *.mp3
    ini = ("[Config]\r\nFindRecycleFolderFg=0\r\n[FindGroup]\r\n0=기본검색\r\n1=Other|다른 그룹\r\n2=\r\n".encode("cp949")
           + "기본검색=".encode("cp949") + loc0 + b";" + loc1 + b"\r\nOther=" + loc1 + b"\r\n")
    (base / "sx.INI").write_bytes(ini)
    code, out, err = cli.run("refresh", "--ini", cli.path(base / "sx.INI"))
    assert code == 0, (out, err)
    lists = {"root": base / list_name(t.program(ROOT) + b"\\*.*"),
             "second": base / list_name(t.program("second") + b"\\*.mp3")}
    group = Path(os.fsdecode(os.fsencode(base) + b"/" + "기본검색.lst".encode("cp949" if t.native else "utf-8")))
    return dict(t=t, base=base, out=out, lists=lists, fits=fits, too_long=too_long, long_dir=long_dir, group=group)


def read_entries(path):
    return entries(Path(path).read_bytes())


def expected_main(media_name, media):
    """The main line's fields after the path, as mutagen reads the file."""
    from mutagen.id3 import ParseID3v1
    from mutagen.mp3 import MP3
    src = media[media_name]
    data = Path(src).read_bytes()
    v1 = ParseID3v1(data[-128:]) if data[-128:-125] == b"TAG" else None

    def text(frame):
        if not v1 or frame not in v1:
            return ""
        return str(v1[frame].text[0]).encode("latin1").decode("cp949")
    comm = text("COMM")[:28]
    track = str(int(text("TRCK"))) if v1 and "TRCK" in v1 else "0"
    genre = v1["TCON"].genres[0] if v1 and "TCON" in v1 else ""
    row = [text("TIT2"), text("TPE1"), text("TALB"), text("TDRC"), comm, track, "-2", genre]
    if media_name == "layer2":
        return row + [""]  # no Layer III frame: no summary, no play time
    info = MP3(src).info
    mode = "VBR" if media_name == "vbr" else "%dkbps" % (info.bitrate // 1000)
    row.append("%s %dhz %s" % (mode, info.sample_rate, "Stereo" if info.channels == 2 else "Mono"))
    seconds = round(info.length)  # a variable bit rate too, from its frame count
    row.append("%d:%02d" % (seconds // 60, seconds % 60))
    return row


def expected_frames(src):
    from mutagen import id3
    try:
        tags = id3.ID3(src, translate=False)
    except id3.ID3NoHeaderError:
        return None
    if tags.version < (2, 2, 0):  # mutagen falls back to the version 1 tag
        return None
    out = []
    for frame_id in FRAMES:
        found = tags.getall(frame_id)
        value = "" if not found else found[0].url if frame_id == "WXXX" else str(found[0].text[0])
        if found and found[0].encoding == 0:
            value = value.encode("latin1").decode("cp949")
        if frame_id == "COMM":
            value = value.replace("\r\n", "\\n")
        if frame_id == "TCON":
            value = re.sub(r"^\([^)]*\)", "", value)
        out.append(value.replace('"', "'"))
    return out


SOURCES = {"f01.mp3": "cbr", "f02.mp3": "v11", "노래 f03.mp3": "v23enc1", "f04.mp3": "cbr", "노래.mp3": "v23enc1",
           "옛날.mp3": "v23enc0", "c.mp3": "v10", "vbr.mp3": "vbr", "layer2.mp3": "layer2", "clip.rm": "rm",
           "x.mp3": "v11"}


def test_list_names_and_group_list(scene):
    base, lists = scene["base"], scene["lists"]
    assert sorted(p.name for p in base.iterdir() if p.name.endswith(".LST")) == sorted(p.name for p in lists.values())
    assert not [p for p in base.iterdir() if p.name.upper().endswith(".TMP")]
    group = Path(scene["group"])
    assert group.read_bytes() == lists["root"].read_bytes() + lists["second"].read_bytes()
    assert b"result=done" in scene["out"] and b"written" in scene["out"]


def test_every_line_decodes_and_every_path_exists(scene):
    t = scene["t"]
    listed = collections.Counter()
    for key, prefix in [("root", ROOT + "/"), ("second", "second/")]:
        for main, cont in read_entries(scene["lists"][key]):
            path = fields(main)[0].encode("cp949")
            upper_root = upper_ascii(t.program(prefix.rstrip("/")))
            assert path.startswith(upper_root + b"\\"), path  # the location's folder upper-cased
            assert os.path.isfile(t.host_of_program(path, prefix.rstrip("/"))), path
            listed[prefix + path[len(upper_root) + 1:].decode("cp949").replace("\\", "/")] += 1
    expected = {f"{ROOT}/{n}" for n in ["f01.mp3", "f02.mp3", "노래 f03.mp3", "f04.mp3"]}
    expected |= {f"{ROOT}/t{i:02d}.txt" for i in range(4, 12)}
    expected |= {f"{ROOT}/가요/노래.mp3", f"{ROOT}/가요/옛날.mp3", f"{ROOT}/가요/자주변경.TXT", f"{ROOT}/팝/clip.rm",
                 f"{ROOT}/팝/deep/c.mp3", f"{ROOT}/팝/deep/vbr.mp3", f"{ROOT}/팝/deep/layer2.mp3",
                 f"{ROOT}/long/{scene['fits']}", "second/x.mp3"}
    assert set(listed) == expected
    assert max(listed.values()) == 1
    assert not os.path.exists(t.host(f"{ROOT}/팝/변경"))  # used up, never listed


def test_fields_match_mutagen(scene, media):
    sources = dict(SOURCES, **{scene["fits"]: "cbr"})
    checked = 0
    for key in ["root", "second"]:
        for main, cont in read_entries(scene["lists"][key]):
            f = fields(main)
            name = f[0].split("\\")[-1]
            if name not in sources:
                assert len(f) == 1, main  # other files: the path alone
                assert cont is None
                continue
            got = f[1:]
            if sources[name] == "rm":
                tags = mf.ffprobe(media["rm"])["format"]["tags"]
                assert got[:3] == [tags["title"], tags["author"], tags["copyright"]], main
                assert got[3] == "" and got[5:7] == ["0", "-2"] and got[9] == "" and len(got) == 10, main
                assert cont is None
                checked += 1
                continue
            want = expected_main(sources[name], media)
            if len(want) == 10:
                ours, theirs = got[9].split(":"), want[9].split(":")
                assert abs(int(ours[0]) * 60 + int(ours[1]) - int(theirs[0]) * 60 - int(theirs[1])) <= 1, main
                got, want = got[:9], want[:9]
            assert got == want, main
            frames = expected_frames(media[sources[name]])
            if frames is None:
                assert cont is None, main
            else:
                assert fields(cont[1:]) == frames, cont
            checked += 1
    assert checked == len(sources)


def test_lines_command_matches_the_file(scene, cli):
    code, out, err = cli.run("lines", files=[scene["lists"]["root"]])
    assert code == 0, err
    objects = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    raw = read_entries(scene["lists"]["root"])
    assert len(objects) == len(raw)
    for obj, (main, cont) in zip(objects, raw):
        f = fields(main)
        assert obj["path"] == f[0]
        if len(f) > 1:
            assert [obj["title"], obj["artist"], obj["album"], obj["year"], obj["comment"], str(obj["track"]),
                    obj["genre"], obj["summary"]] == f[1:6] + [f[6], f[8], f[9]]
            assert obj["playTime"] == (f[10] if len(f) > 10 else None)
        assert ("frames" in obj) == (cont is not None)
        if cont:
            assert list(obj["frames"].values()) == fields(cont[1:])
    code, _, err = cli.run("lines", files=[scene["base"] / "missing.LST"])
    assert code == 1 and b"cannot open" in err


def test_error_log_names_the_long_paths(scene):
    t = scene["t"]
    log = (scene["base"] / "MakeListErr.log").read_bytes().decode("cp949")
    assert log.startswith(HEADER)
    folder = upper_ascii(t.program(ROOT)).decode("cp949") + "\\long\\"
    logged = log[len(HEADER):].split("\r\n")
    assert logged[-1] == ""
    assert sorted(logged[:-1]) == sorted([folder + scene["too_long"], folder + scene["long_dir"]])
    assert b"error log=" in scene["out"]


def test_incremental_refresh_and_stop(scene, cli):
    t, base, lists = scene["t"], scene["base"], scene["lists"]
    ini = cli.path(base / "sx.INI")
    before = read_entries(lists["root"])
    # The root is listed in several runs around its sub-folders.
    folders = [fields(m)[0].rsplit("\\", 1)[0] for m, _ in before]
    runs = [f for i, f in enumerate(folders) if i == 0 or folders[i - 1] != f]
    root = upper_ascii(t.program(ROOT)).decode("cp949")
    assert runs.count(root) >= 2, runs

    # Unchanged: every folder but the one with "자주변경.TXT" is copied.
    code, out, err = cli.run("refresh", "--ini", ini)
    assert code == 0, err
    assert collections.Counter(read_entries(lists["root"])) == collections.Counter(before)
    assert re.search(rb"reused-folders=[1-9]", out)

    # A new file and a marker in the interleaved root: the list gains exactly that file.
    t.put(f"{ROOT}/new.mp3", scene["t"].host(f"{ROOT}/f02.mp3"))
    t.put(f"{ROOT}/변경", data=b"")
    code, out, err = cli.run("refresh", "--ini", ini)
    assert code == 0, err
    after = read_entries(lists["root"])
    gained = collections.Counter(after) - collections.Counter(before)
    assert not collections.Counter(before) - collections.Counter(after)
    assert [fields(m)[0] for m, _ in gained] == [root + "\\new.mp3"]
    assert not os.path.exists(t.host(f"{ROOT}/변경"))
    assert Path(scene["group"]).read_bytes() == lists["root"].read_bytes() + lists["second"].read_bytes()

    # Stopped midway: the old lists and the group list stay as they were, and so does the marker.
    t.put(f"{ROOT}/later.mp3", scene["t"].host(f"{ROOT}/f02.mp3"))
    t.put(f"{ROOT}/변경", data=b"")
    saved = {k: p.read_bytes() for k, p in lists.items()}
    group = Path(scene["group"]).read_bytes()
    code, out, err = cli.run("refresh", "--ini", ini, "--stop-after", "3")
    assert code == 1 and b"stopped" in out, (out, err)
    assert {k: p.read_bytes() for k, p in lists.items()} == saved
    assert Path(scene["group"]).read_bytes() == group
    assert not [p for p in base.iterdir() if p.name.upper().endswith(".TMP")]
    assert os.path.exists(t.host(f"{ROOT}/변경"))

    # The next refresh still sees the new file; a full one gives the same list.
    code, out, err = cli.run("refresh", "--ini", ini)
    assert code == 0, err
    assert root + "\\later.mp3" in [fields(m)[0] for m, _ in read_entries(lists["root"])]
    incremental = collections.Counter(read_entries(lists["root"]))
    code, out, err = cli.run("refresh", "--ini", ini, "--full")
    assert code == 0 and b"reused-folders=0" in out, err
    assert collections.Counter(read_entries(lists["root"])) == incremental


def test_other_group_and_usage(scene, cli):
    base = scene["base"]
    code, out, err = cli.run("refresh", "--ini", cli.path(base / "sx.INI"), "--group", "Other")
    assert code == 0, err
    assert (base / "Other.lst").read_bytes() == scene["lists"]["second"].read_bytes()
    code, out, err = cli.run("refresh", "--ini", cli.path(base / "sx.INI"), "--group", "None")
    assert code == 1 and "찾을 디렉토리를 설정해야 합니다".encode("utf-8") in err
    code, out, err = cli.run("refresh", "--bogus")
    assert code == 2 and b"usage" in err
