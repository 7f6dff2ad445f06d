"""sonarix-cli download against the stand-in web site on 127.0.0.1: whole and length-less files,
cut downloads resumed by a later run with servers of three kinds, a remote copy that changed,
failures (404 tried once, more bytes than announced, redirects), twenty files of one host, a stop
with Ctrl+C, and URL paths that try to leave the download folder."""
import os
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gui  # noqa: E402
import media_fixtures as mf  # noqa: E402

SIZE = 100000


def content(seed):
    return bytes((i * 7 + seed) % 251 for i in range(SIZE))


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    folder = tmp_path_factory.mktemp("site")
    for name in ["music/song.mp3", "music/other.mp3", "long/song.mp3", "r3/song.mp3", "r9/song.mp3",
                 "changed/song.mp3", "stop/song.mp3"] + ["many/f%02d.mp3" % i for i in range(20)] + \
            ["style%d/song.mp3" % i for i in range(3)]:
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(content(len(name)))
    log = folder.parent / "requests.log"
    with gui.http_standin(folder, log) as port:
        yield {"port": port, "folder": folder, "log": log}


@pytest.fixture(scope="module")
def cli():
    return mf.Cli("wine")


def url(site, path):
    return "http://127.0.0.1:%d/%s" % (site["port"], path)


def requests_for(site, path):
    """The request heads the site logged for a path (query left out), in order."""
    text = site["log"].read_bytes().decode("latin-1")
    heads = re.split(r"(?=GET )", text)
    return [h for h in heads if h.startswith("GET /%s" % path) and h[len("GET /%s" % path)] in " ?"]


def download(cli, down, *urls, tries=3):
    code, out, err = cli.run("download", "--folder", cli.path(down), "--tries", str(tries), *urls)
    return code, out.decode("utf-8"), err.decode("utf-8")


def test_whole_and_lengthless_files(cli, site, tmp_path):
    code, out, err = download(cli, tmp_path, url(site, "music/song.mp3"), url(site, "music/other.mp3?nolength=1"))
    assert code == 0, (out, err)
    assert (tmp_path / "music" / "song.mp3").read_bytes() == (site["folder"] / "music/song.mp3").read_bytes()
    assert (tmp_path / "music" / "other.mp3").read_bytes() == (site["folder"] / "music/other.mp3").read_bytes()
    assert not list(tmp_path.rglob("*.mini"))
    assert "다운로드 완료" in out


@pytest.mark.parametrize("style", ["", "ours", "norange"])
def test_cut_download_resumed_by_a_later_run(cli, site, tmp_path, style):
    path = "style%d/song.mp3" % ["", "ours", "norange"].index(style)
    whole = (site["folder"] / path).read_bytes()
    code, out, _ = download(cli, tmp_path, url(site, path + "?cut=30000&style=" + style), tries=1)
    assert code == 1 and "오류: 연결이 끊어졌습니다" in out
    working = tmp_path / (path + ".mini")
    assert working.read_bytes() == whole[:30000]
    code, out, err = download(cli, tmp_path, url(site, path + "?style=" + style))
    assert code == 0, (out, err)
    assert (tmp_path / path).read_bytes() == whole
    assert not working.exists()
    assert "Range: bytes=30000-\r\n" in requests_for(site, path)[-1]


def test_a_changed_remote_copy_starts_again(cli, site, tmp_path):
    path = "changed/song.mp3"
    download(cli, tmp_path, url(site, path + "?cut=30000"), tries=1)
    assert (tmp_path / (path + ".mini")).stat().st_size == 30000
    fresh = content(99)
    (site["folder"] / path).write_bytes(fresh)
    os.utime(site["folder"] / path, (time.time() + 3600, time.time() + 3600))
    code, out, err = download(cli, tmp_path, url(site, path))
    assert code == 0, (out, err)
    assert (tmp_path / path).read_bytes() == fresh
    ranged, again = requests_for(site, path)[-2:]
    assert "Range: bytes=30000-" in ranged and "Range:" not in again


def test_failures_redirects_and_retries(cli, site, tmp_path):
    code, out, err = download(cli, tmp_path, url(site, "music/missing.mp3"), url(site, "long/song.mp3?overlong=10"),
                              url(site, "r3/song.mp3?redirect=3"), url(site, "r9/song.mp3?redirect=9"),
                              url(site, "busy/song.mp3?status=487"), tries=2)
    assert code == 1, (out, err)
    results = {u: status for status, u in re.findall(r"^result (\d+) (\S+)", out, re.M)}
    assert results[url(site, "busy/song.mp3?status=487")] == "487"
    assert len(requests_for(site, "busy/song.mp3")) == 2  # retried, unlike 404
    assert results[url(site, "music/missing.mp3")] == "404"
    assert len(requests_for(site, "music/missing.mp3")) == 1  # never retried
    assert results[url(site, "long/song.mp3?overlong=10")] == "107"
    assert not (tmp_path / "long").exists() or not list((tmp_path / "long").iterdir())  # the bytes are discarded
    assert len(requests_for(site, "long/song.mp3")) == 2  # retried
    assert results[url(site, "r3/song.mp3?redirect=3")] == "4"
    assert (tmp_path / "r3/song.mp3").read_bytes() == (site["folder"] / "r3/song.mp3").read_bytes()
    assert results[url(site, "r9/song.mp3?redirect=9")] == "302"
    assert "오류: 서버에서 파일이 없어졌습니다" in out


def test_twenty_files_of_one_host_start_one_per_pass(cli, site, tmp_path):
    urls = [url(site, "many/missing.mp3")] + [url(site, "many/f%02d.mp3" % i) for i in range(20)]
    code, out, err = download(cli, tmp_path, *urls, tries=1)
    assert code == 1, (out, err)  # the missing one
    passes = re.findall(r"^pass (\d+) start ", out, re.M)
    assert len(passes) == 21 and len(set(passes)) == 21, out
    for i in range(20):
        name = "many/f%02d.mp3" % i
        assert (tmp_path / name).read_bytes() == (site["folder"] / name).read_bytes()


def test_stop_keeps_the_working_file_for_a_later_run(cli, site, tmp_path):
    path = "stop/song.mp3"
    proc = subprocess.Popen(cli.prefix + ["download", "--folder", cli.path(tmp_path), url(site, path + "?stall=20000")],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=cli.env)
    working = tmp_path / (path + ".mini")
    deadline = time.time() + 60
    while not (working.exists() and working.stat().st_size == 20000) and time.time() < deadline:
        time.sleep(0.2)
    proc.send_signal(signal.SIGINT)
    out, _ = proc.communicate(timeout=60)
    assert proc.returncode == 1 and re.search(r"^result 6 ", out.decode("utf-8"), re.M), out
    assert working.read_bytes() == (site["folder"] / path).read_bytes()[:20000]
    code, out, err = download(cli, tmp_path, url(site, path))
    assert code == 0, (out, err)
    assert (tmp_path / path).read_bytes() == (site["folder"] / path).read_bytes()
    assert "Range: bytes=20000-" in requests_for(site, path)[-1]


def test_hostile_paths_stay_inside_the_folder(cli, site, tmp_path):
    down = tmp_path / "box" / "down"
    down.mkdir(parents=True)
    hostile = ["../../escape.mp3", "a/..%2F..%2F..%2Fevil.mp3", "a/%2e%2e%5c%2e%2e%5cevil2.mp3", "a/C:%5Cevil3.mp3",
               "a/con.mp3", "a/x%3A.mp3", "a/", "music%5C..%5C..%5C..%5Cevil4.mp3"]
    code, out, err = download(cli, down, *[url(site, p) for p in hostile], tries=1)
    assert code == 1
    assert "받을 파일 이름을 주소에서 만들 수 없어 받지 않습니다" in err
    for made in tmp_path.rglob("*"):
        assert made == tmp_path / "box" or down == made or down in made.parents, made


def test_native_build_says_it_cannot_download(tmp_path):
    code, out, err = mf.Cli("native").run("download", "--folder", str(tmp_path), "http://127.0.0.1:1/a/b.mp3")
    assert code == 1 and out == b""
    assert b"no socket layer" in err
