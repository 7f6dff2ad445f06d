"""A program folder holding nothing but the executable and its settings: the server writes its
default templates and icons and serves the listing pages with them, and a template the operator
edited is never overwritten."""
import subprocess
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gui  # noqa: E402
from test_shell import BASE_CONFIG, write_ini  # noqa: E402

REPO = Path(__file__).resolve().parents[2]


def listing(port):
    out = subprocess.run(["curl", "-s", "-u", "kim:kimpass", "--noproxy", "*", "--max-time", "30", "-w", "\n%{http_code}",
                          f"http://127.0.0.1:{port}/0"], capture_output=True, timeout=40, check=True).stdout
    body, _, code = out.rpartition(b"\n")
    return int(code), body


def test_only_the_executable_copied_still_serves_pages(tmp_path):
    gui.require_display()
    app = tmp_path / "app"
    app.mkdir()
    shutil.copy(gui.win_exe("sonarix"), app / "sonarix.exe")
    music = tmp_path / "music"
    music.mkdir()
    (music / "song.mp3").write_bytes(b"\xff\xfb\x90\x00" * 256)
    port = gui.free_port()
    write_ini(app / "sonarix.INI", {
        "Config": {**BASE_CONFIG, "SupportHttpFg": "1", "UploadPortNo": str(port), "ServerBindAddress": "127.0.0.1"},
        "FindGroup": {"0": "기본검색", "1": "", "기본검색": gui.win_path(music), "DefaulsGroup": "기본검색"},
        "RegistUserList": {"0": "kim kimpass 131 0 -1 0 0 0 0 0 기본검색|시험 계정", "1": ""},
    })

    def run_once():
        program = gui.start_program(app / "sonarix.exe", cwd=app)
        try:
            assert gui.wait_listening(port), "the server did not listen within 60 s"
            return listing(port)
        finally:
            program.kill()

    code, body = run_once()
    assert code == 200 and b"song.mp3" in body, body[:500]
    for source in (REPO / "httpfs" / "site" / "HTTPFS").iterdir():
        assert (app / "HTTPFS" / source.name).read_bytes() == source.read_bytes(), source.name
    # The operator's own template stays, and the pages are made from it.
    (app / "HTTPFS" / "FileList.frm").write_bytes(b"<html>own page</html>")
    (app / "HTTPFS" / "DIR.GIF").unlink()
    code, body = run_once()
    assert code == 200 and body == b"<html>own page</html>"
    assert (app / "HTTPFS" / "DIR.GIF").read_bytes() == (REPO / "httpfs" / "site" / "HTTPFS" / "DIR.GIF").read_bytes()
