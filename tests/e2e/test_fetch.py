"""sonarix-cli fetch against the stand-in web site on 127.0.0.1: a whole file, a Range request
from an offset, a missing file, a closed port; the Windows console program under Wine, and the
native build's clear refusal (it has no socket layer)."""
import email.utils
import os
import socket
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gui  # noqa: E402
import media_fixtures as mf  # noqa: E402



@pytest.fixture(scope="module")
def site(tmp_path_factory):
    folder = tmp_path_factory.mktemp("site")
    data = bytes(range(256)) * 40 + "한글".encode("cp949")
    (folder / "song.mp3").write_bytes(data)
    os.utime(folder / "song.mp3", (784111777, 784111777))
    log = folder.parent / "requests.log"
    with gui.http_standin(folder, log) as port:
        yield {"port": port, "data": data, "log": log}


def head_lines(out):
    return dict(line.split(" ", 1) for line in out.decode("cp949").splitlines())


@pytest.fixture(scope="module")
def cli():
    return mf.Cli("wine")


def test_whole_file(cli, site, tmp_path):
    target = tmp_path / "whole.bin"
    code, out, err = cli.run("fetch", "-o", cli.path(target), "http://127.0.0.1:%d/song.mp3" % site["port"])
    assert code == 0, (out, err)
    head = head_lines(out)
    assert head["result"] == "200" and head["status"] == "200"
    assert head["content-length"] == str(len(site["data"]))
    assert head["last-modified"] == email.utils.formatdate(784111777, usegmt=True).replace(" 06 ", " 6 ")
    assert head["server"].startswith("StandinSite/1.0")
    assert head["body"] == str(len(site["data"]))
    assert target.read_bytes() == site["data"]


def test_range_from_an_offset(cli, site, tmp_path):
    target = tmp_path / "rest.bin"
    offset = 10000
    code, out, err = cli.run("fetch", "--offset", str(offset), "-o", cli.path(target),
                             "http://127.0.0.1:%d/song.mp3" % site["port"])
    assert code == 0, (out, err)
    head = head_lines(out)
    total = len(site["data"])
    assert head["result"] == "206"
    assert head["content-range"] == "bytes %d-%d/%d" % (offset, total - 1, total)
    assert target.read_bytes() == site["data"][offset:]
    requests = site["log"].read_bytes().decode("latin-1")
    assert ("GET /song.mp3 HTTP/1.0\r\nHost: 127.0.0.1:%d\r\nUser-Agent: Sonarix/3.21\r\nAccept: */*\r\n"
            "Range: bytes=%d-\r\n" % (site["port"], offset)) in requests


def test_failures_exit_non_zero(cli, site):
    code, out, _ = cli.run("fetch", "http://127.0.0.1:%d/missing.mp3" % site["port"])
    assert code == 1 and head_lines(out)["result"] == "404"
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        closed = s.getsockname()[1]
    code, out, _ = cli.run("fetch", "http://127.0.0.1:%d/x" % closed)
    assert code == 1 and head_lines(out)["result"] == "484"
    code, out, _ = cli.run("fetch", "http://127.0.0.1:%d" % site["port"])
    assert code == 1 and head_lines(out)["result"] == "400"
    code, _, err = cli.run("fetch", "--offset", "x", "http://127.0.0.1/")
    assert code == 2 and b"--offset" in err


def test_native_build_says_it_cannot_fetch():
    native = mf.Cli("native")
    code, out, err = native.run("fetch", "http://127.0.0.1:1/x")
    assert code == 1 and out == b""
    assert b"no socket layer" in err
