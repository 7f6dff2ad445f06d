"""The public address learnt at start-up from the address-echo page: the main window's title and
the FTP server's passive answers show it. The echo page is a stand-in on loopback that names an
address other than the caller's, so only the looked-up text can explain what the program shows."""
import ftplib
import http.server
import random
import shutil
import socket
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gui  # noqa: E402
from test_shell import BASE_CONFIG, MAIN_CLASS, MAIN_TITLE, write_ini  # noqa: E402

ECHOED = "127.0.0.9"


def low_free_port() -> int:
    """A free loopback port below 32768, the highest the FTP settings take."""
    while True:
        port = random.randrange(25000, 32000)
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue


class EchoPage(http.server.BaseHTTPRequestHandler):
    asked = []

    def do_GET(self):
        EchoPage.asked.append((self.path, self.headers.get("User-Agent")))
        body = (ECHOED + "\r\n").encode()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def test_the_echoed_address_fills_the_title_and_the_passive_answer(tmp_path):
    gui.require_display()
    echo = http.server.ThreadingHTTPServer(("127.0.0.1", 0), EchoPage)
    threading.Thread(target=echo.serve_forever, daemon=True).start()
    app = tmp_path / "app"
    app.mkdir()
    shutil.copy(gui.win_exe("sonarix"), app / "sonarix.exe")
    (tmp_path / "share").mkdir()
    ftp_port = low_free_port()
    write_ini(app / "sonarix.INI", {
        "Config": {**BASE_CONFIG, "SupportHttpFg": "1", "UploadPortNo": str(gui.free_port()),
                   "ServerBindAddress": "127.0.0.1", "FtpCtrlPortNo": str(ftp_port),
                   "FtpStartDataPortNo": str(low_free_port()), "AddressEchoHost": f"127.0.0.1:{echo.server_port}"},
        "RegistUserList": {"0": "kim kimpass 64 0 -1 0 0 0 0 0 기본검색|FTP", "0_FTP0": "15 2026 1 1 0 0 0|music|" +
                           gui.win_path(tmp_path / "share"), "0_FTP1": "", "1": ""},
    })
    program = gui.start_program(app / "sonarix.exe", cwd=app)
    try:
        hwnd = gui.wait_window(MAIN_CLASS, timeout=60, pid=program.pid)
        assert gui.get_text(hwnd) == f"{MAIN_TITLE} (내IP={ECHOED})"
        assert EchoPage.asked and EchoPage.asked[0][0] == "/GETIP.PHP" and EchoPage.asked[0][1].startswith("Sonarix")
        assert gui.wait_listening(ftp_port)
        ftp = ftplib.FTP(encoding="cp949")  # the greeting is the Korean server message
        ftp.connect("127.0.0.1", ftp_port, timeout=20)
        ftp.login("kim", "kimpass")
        assert ftp.sendcmd("PASV").startswith("227 Entering Passive Mode (127,0,0,9,")
        ftp.close()
    finally:
        program.kill()
        echo.shutdown()
