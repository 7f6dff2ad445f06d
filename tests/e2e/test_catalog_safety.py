"""Refreshes that are stopped, killed or run twice at once, through real sonarix-cli processes of
both builds: a list on the disk is always whole, and no file goes missing for good."""
import fcntl
import json
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_catalogue_lists as mcl  # noqa: E402
import media_fixtures as mf  # noqa: E402
from test_catalog import entries, fields  # noqa: E402

F_SETPIPE_SZ = 1031


@pytest.fixture(scope="module", params=["native", "wine"])
def cli(request):
    return mf.Cli(request.param)


class Profile:
    """A settings file with one location of plain files (filter *.*) and its list."""

    def __init__(self, cli, base: Path):
        self.cli, self.base = cli, base
        self.tree = base / "tree"
        self.tree.mkdir()
        self.ini = base / "sx.INI"
        prefix = str(self.tree).replace("/", "\\")
        if cli.label != "native":
            prefix = "Z:" + prefix
        self.location = prefix.encode("cp949") + b"\\*.*"
        self.ini.write_bytes("[FindGroup]\r\n0=기본검색\r\n1=\r\n기본검색=".encode("cp949") + self.location + b"\r\n")
        self.list = base / mcl.list_name(self.location, b"")
        self.temporary = self.list.with_suffix(".TMP")

    def put_files(self, folders: int, per_folder: int):
        names = set()
        for d in range(folders):
            folder = self.tree / ("d%04d" % d)
            folder.mkdir()
            for f in range(per_folder):
                name = "file_number_%04d_with_a_long_padded_name.txt" % f
                (folder / name).write_bytes(b"x")
                names.add("d%04d/%s" % (d, name))
        return names

    def refresh(self, *args):
        return self.cli.run("refresh", "--ini", self.cli.path(self.ini), *args)

    def listed(self):
        """The relative paths in the list ("/" separated)."""
        out = []
        root = len(mcl.upper_ascii(self.location[:-4])) + 1
        for main, _ in entries(self.list.read_bytes()):
            out.append(fields(main)[0].encode("cp949")[root:].decode("cp949").replace("\\", "/"))
        return out

    def start_held(self):
        """A refresh whose output pipe is not read: it stops at its next full pipe and holds there
        (the pipe is cut to one page), as long as the caller reads nothing."""
        cmd = self.cli.prefix + ["refresh", "--ini", self.cli.path(self.ini)]
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.cli.env)
        fcntl.fcntl(proc.stdout.fileno(), F_SETPIPE_SZ, 4096)
        return proc


def wait_for(predicate, proc, timeout=120):
    """Lets proc run a page of output at a time until predicate holds."""
    deadline = time.monotonic() + timeout
    while not predicate():
        assert proc.poll() is None, "the refresh ended before it was caught"
        assert time.monotonic() < deadline, "the refresh never got there"
        os.read(proc.stdout.fileno(), 4096)
    return True


@pytest.fixture
def profile(cli, tmp_path):
    return Profile(cli, tmp_path)


def test_stopped_first_build_loses_nothing(profile):
    names = profile.put_files(1, 12)
    code, out, _ = profile.refresh("--stop-after", "3")
    assert code == 1 and b"stopped" in out
    assert not profile.list.exists() and not profile.temporary.exists()
    for _ in range(2):
        code, out, err = profile.refresh()
        assert code == 0, (out, err)
    assert sorted(profile.listed()) == sorted(names)


def test_killed_first_build_loses_nothing(profile):
    names = profile.put_files(600, 10)
    proc = profile.start_held()
    try:
        # Caught once the list writer has put its first block on the disk, whatever its name.
        wait_for(lambda: any(p.exists() and p.stat().st_size > 0 for p in (profile.list, profile.temporary)), proc)
    finally:
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        proc.stdout.close()
        proc.stderr.close()
    assert not profile.list.exists(), "a partial list under the list's own name"
    for _ in range(2):
        code, out, err = profile.refresh()
        assert code == 0, (out, err)
    listed = profile.listed()
    assert len(listed) == len(set(listed))
    assert set(listed) == names
    assert not profile.temporary.exists()


def test_second_refresh_of_one_settings_file_does_nothing(profile):
    names = profile.put_files(600, 10)
    first = profile.start_held()
    try:
        wait_for(lambda: profile.temporary.exists() and profile.temporary.stat().st_size > 0, first)
        held = profile.temporary.read_bytes()
        code, out, err = profile.refresh()
        assert code == 1, (out, err)
        assert "다른 곳에서 목록 파일을 만들고 있습니다" in err.decode("utf-8")
        assert not profile.list.exists()
        assert profile.temporary.read_bytes() == held  # the second one wrote nothing
        rest, _ = first.communicate(timeout=120)
    finally:
        if first.poll() is None:
            first.kill()
            first.wait()
    assert first.returncode == 0
    listed = profile.listed()
    assert len(listed) == len(set(listed)) and set(listed) == names
    # Once the first has ended the folder is free again.
    code, out, err = profile.refresh()
    assert code == 0, (out, err)


# Names CP949 cannot hold, or that the path rules would change, each with a version 1 title that
# tells which file a listed path opens.
ODD_NAMES = ["Café.mp3", "Cafe.mp3", "😀.mp3", "🎵.mp3", "เพลง.mp3", "丂.mp3", "乗 x.mp3", "노래.mp3",
             "Café/in.mp3", "Café/🎵/deep.mp3", "dots./d.mp3", "ends.", "blank "]


def test_names_the_code_page_cannot_hold(tmp_path):
    """Under Windows every name comes through the W calls: each file is listed once by a path that
    opens it (its short name where CP949 cannot write the long one), or named in the error log."""
    cli = mf.Cli("wine")
    profile = Profile(cli, tmp_path)
    titles = {}
    for i, rel in enumerate(ODD_NAMES):
        path = profile.tree / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        titles[b"title %02d" % i] = rel
        path.write_bytes(b"\0" * 64 + mf.v1_tag(title=b"title %02d" % i))
    code, out, err = profile.refresh()
    assert code == 0, (out, err)
    paths = [fields(main)[0] for main, _ in entries(profile.list.read_bytes())]
    assert not [p for p in paths if "?" in p], paths
    assert len({p.upper() for p in paths}) == len(paths), paths
    log = profile.base / "MakeListErr.log"
    logged = log.read_bytes().decode("cp949").splitlines() if log.exists() else []
    assert len(paths) + len(logged) == len(ODD_NAMES), (paths, logged)
    code, out, err = cli.run("info", "--json", *paths)
    infos = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    assert all("v1" in info for info in infos), infos
    opened = [titles[info["v1"]["title"].encode()] for info in infos]
    assert len(set(opened)) == len(opened) == len(paths), (paths, infos)
    # Wine's volumes give every long name a short one: here nothing needs to be logged.
    assert sorted(opened) == sorted(ODD_NAMES)
    assert ("Z:" + str(profile.tree).upper().replace("/", "\\") + "\\노래.mp3") in paths


def test_device_names_are_skipped_and_reported(profile):
    """A song "CON.mp3" and a CD catalogue "nul.cdl" are never opened as the devices they name."""
    for name in ["CON.mp3", "ok.mp3"]:
        (profile.tree / name).write_bytes(mf.v1_tag(title=b"love " + name.encode()))
    (profile.base / "nul.cdl").write_bytes(b'"F:\\love nul.mp3"\r\n')
    (profile.base / "b.cdl").write_bytes(b'"F:\\love b.mp3"\r\n')
    code, out, err = profile.refresh()
    assert code == 0, (out, err)
    assert profile.listed() == ["ok.mp3"]
    log = (profile.base / "MakeListErr.log").read_bytes().decode("cp949")
    assert "장치 이름" in log and log.rstrip().endswith("\\CON.mp3"), log
    code, out, err = profile.cli.run("search", "--ini", profile.cli.path(profile.ini), "--general", "love", "--cd")
    assert code == 0, (out, err)
    lines = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    assert [row[2] for row in lines[:-1]] == ["ok.mp3", "love b.mp3"]
    assert "nul.cdl" in lines[-1]["message"] and "장치 이름" in lines[-1]["message"]


def test_text_output_is_utf8(profile):
    """Progress lines and errors come out in UTF-8, like the JSON of the other commands."""
    # The native build takes the host's bytes as CP949; under Wine they are UTF-8.
    folder = os.fsencode(profile.tree) + b"/" + "노래 똠".encode("cp949" if profile.cli.label == "native" else "utf-8")
    os.mkdir(folder)
    with open(folder + b"/a.mp3", "wb") as f:
        f.write(b"x")
    code, out, err = profile.refresh()
    assert code == 0, (out, err)
    assert "\\노래 똠\\ (0)" in out.decode("utf-8")
    code, out, err = profile.refresh("--group", "없는 그룹")
    assert code == 1
    assert err.decode("utf-8") == "없는 그룹: 찾을 디렉토리를 설정해야 합니다\n"
