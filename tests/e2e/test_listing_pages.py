"""The folder listing pages of the real program under Wine, read by curl and Python's html.parser
as a browser reads them: the root and folder pages, attribute files, sizes, escaped tags, sorting,
and every link of every page leading somewhere; then headless Chromium renders them."""
import base64
import html.parser
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import urllib.parse
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gui  # noqa: E402
from test_shell import BASE_CONFIG, write_ini  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
ARTEFACTS = REPO / "build" / "test-artefacts"


def tagged_song(title: str, artist: str) -> bytes:
    """A short file with a version-1 tag (CP949 fields)."""
    def field(text, size):
        return text.encode("cp949")[:size].ljust(size, b"\0")
    return bytes(256) + b"TAG" + field(title, 30) + field(artist, 30) + field("", 30) + b"2001" + field("", 30) + b"\x0c"


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    gui.require_display()
    base = tmp_path_factory.mktemp("listing")
    app = base / "app"
    app.mkdir()
    shutil.copy(gui.win_exe("sonarix"), app / "sonarix.exe")
    shutil.copytree(REPO / "httpfs" / "site" / "HTTPFS", app / "HTTPFS")
    music = base / "music"
    for name in ["with blank", "a&b", "c+d", "가요", "files only/sub", "hidden/below"]:
        (music / name).mkdir(parents=True)
        for folder in (music / name, (music / name).parent):
            (folder / "song.mp3").write_bytes(tagged_song("노래", "가수"))
    (music / "song.mp3").unlink()
    (music / "tagged.mp3").write_bytes(tagged_song("<script>alert(1)</script>", "가수"))
    (music / "note.___").write_bytes(b"a note")
    with open(music / "huge.bin", "wb") as f:  # sparse: takes no room
        f.seek(5_000_000_000 - 1)
        f.write(b"\0")
    (music / "files only" / "SONARIX.ATT").write_bytes(b"[Config]\r\nFolderAttr=1\r\n")
    (music / "hidden" / "SONARIX.ATT").write_bytes(b"[Config]\r\nFolderAttr=4\r\n")
    port = gui.free_port()
    write_ini(app / "sonarix.INI", {
        "Config": {**BASE_CONFIG, "SupportHttpFg": "1", "UploadPortNo": str(port), "ServerBindAddress": "127.0.0.1"},
        "FindGroup": {"0": "기본검색", "1": "", "기본검색": gui.win_path(music) + "\\*.*", "DefaulsGroup": "기본검색"},
        "RegistUserList": {"0": "kim kimpass 131 0 -1 0 0 0 0 0 기본검색|시험 계정", "1": ""},
    })
    program = gui.start_program(app / "sonarix.exe", cwd=app)
    try:
        if not gui.wait_listening(port):
            pytest.fail("the server did not listen within 60 s")
        yield dict(port=port)
    finally:
        program.kill()


def get(site, path):
    """(status code, body text) of one logged-in request; pages are CP949."""
    path = as_browser(path)
    out = subprocess.run(["curl", "-s", "-u", "kim:kimpass", "--noproxy", "*", "--max-time", "30", "-o", "-",
                          "-w", "\n%{http_code}", f"http://127.0.0.1:{site['port']}{path}"],
                         capture_output=True, timeout=40, check=True).stdout
    body, _, code = out.rpartition(b"\n")
    return int(code), body.decode("cp949", "replace")


def as_browser(path):
    """A page address as a browser sends it from a euc-kr page: its bytes percent-encoded."""
    return urllib.parse.quote(path, safe="/%?&=+", encoding="cp949")


def status_of(site, path):
    """The status code of a request, read from its head only (a file's body is not fetched)."""
    path = as_browser(path)
    auth = base64.b64encode(b"kim:kimpass").decode()
    with socket.create_connection(("127.0.0.1", site["port"]), timeout=30) as s:
        s.sendall(f"GET {path} HTTP/1.0\r\nAuthorization: Basic {auth}\r\n\r\n".encode("latin-1"))
        head = b""
        while b"\r\n" not in head:
            chunk = s.recv(4096)
            if not chunk:
                break
            head += chunk
    return int(head.split(b" ", 2)[1]) if head.startswith(b"HTTP/") else 0


class Page(html.parser.HTMLParser):
    """The rows of the listing table (cell texts) and every link and image address."""

    def __init__(self, text):
        super().__init__()
        self.rows, self.links, self.images = [], [], []
        self._row = None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "tr":
            self._row = []
        elif tag == "td" and self._row is not None:
            self._row.append("")
        elif tag == "a" and attrs.get("href"):
            self.links.append(attrs["href"])
        elif tag == "img" and attrs.get("src"):
            self.images.append(attrs["src"])

    def handle_endtag(self, tag):
        if tag == "tr" and self._row:
            self.rows.append([cell.strip() for cell in self._row])
            self._row = None

    def handle_data(self, data):
        if self._row:
            self._row[-1] += data

    def names(self):
        # A song's cell ends with its M3U link and its play button.
        return [row[0].removesuffix(" M3U ▶") for row in self.rows]


def test_root_and_folder_pages(site):
    code, text = get(site, "/")
    assert code == 200
    root = Page(text)
    assert "/0" in root.links and root.names() == ["music"]
    assert "폴더 1개" in text

    code, text = get(site, "/0")
    assert code == 200
    page = Page(text)
    names = page.names()
    assert {"with blank", "a&b", "c+d", "가요", "files only", "hidden"} <= set(names)
    assert {"tagged.mp3", "note.___", "huge.bin"} <= set(names)
    row = dict(zip(page.names(), page.rows))
    assert row["huge.bin"][1] == "5,000 M 4.7 GB"  # the byte count and the size for a reader
    assert row["tagged.mp3"][4] == "<script>alert(1)</script>"  # shown as text ...
    assert "<script>alert" not in text  # ... never as markup
    assert ('<a target=_blank href=/0/note.___><img src=/HOSTING/HTTPFS/TXT.GIF alt="글" title="글"> note.___</a>'
            in text)
    assert "폴더 6개, 파일 3개, 합계 5,000,000," in text
    # Every icon says what it stands for.
    icons = re.findall(r"<img [^>]*>", text)
    assert icons and all(re.search(r' alt="[^"]+" title="[^"]+"', tag) for tag in icons), icons
    assert "Sonarix HttpFS Ver 3.21" in text


def test_attribute_files(site):
    files_only = Page(get(site, "/0/files%20only")[1])
    assert files_only.names() == ["song.mp3"], "FolderAttr 1: files, no subfolders"
    assert Page(get(site, "/0/hidden")[1]).names() == [], "its own FolderAttr 4 sets neither 1 nor 2"
    assert Page(get(site, "/0/hidden/below")[1]).names() == [], "a parent's 4 hides everything below it"


def test_sorting_by_name_flips_its_direction(site):
    get(site, "/0")  # without Sort: the state starts again
    first = [n for n in Page(get(site, "/0?Sort=N")[1]).names() if n.endswith((".mp3", ".bin", ".___"))]
    second = [n for n in Page(get(site, "/0?Sort=N")[1]).names() if n.endswith((".mp3", ".bin", ".___"))]
    assert first == sorted(first, key=str.lower, reverse=True)
    assert second == sorted(second, key=str.lower)


def test_no_link_of_any_page_is_dead(site):
    seen, queue, pages = set(), ["/"], 0
    while queue:
        address = queue.pop(0)
        if address in seen:
            continue
        seen.add(address)
        if address.upper().endswith((".GIF", ".PLS", ".MP3", ".BIN", ".___")):
            assert status_of(site, address) == 200, address
            continue
        code, text = get(site, address)
        assert code == 200, f"{address} answered {code}"
        pages += 1
        page = Page(text)
        for link in page.links + page.images:
            target = urllib.parse.urljoin(address, link)
            if urllib.parse.urlsplit(target).query or "LOGOUT" in target.upper():
                continue  # the sort links and the logout
            queue.append(target)
    assert pages >= 9, seen


# Headless, and kept off every network but loopback: no name is resolved, no proxy is asked (its
# IPv6 reachability probe only connects a UDP socket, which sends nothing).
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps", "--no-default-browser-check",
    "--metrics-recording-only", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
    "--proxy-server=direct://", "--window-size=1024,768",
]


def chromium(profile, *args):
    """Chromium's standard output for one run; its profile, and all else it writes, in PROFILE."""
    if not shutil.which("chromium"):
        pytest.fail("chromium is missing: run tools/install-deps.sh")
    run = subprocess.run(["chromium", *CHROMIUM_FLAGS, f"--user-data-dir={profile}", *args],
                         capture_output=True, timeout=90, env={**os.environ, "HOME": str(profile)})
    assert run.returncode == 0, run.stderr.decode("utf-8", "replace")[-2000:]
    return run.stdout.decode("utf-8")


def image_sizes(profile, addresses):
    """{address: [natural width, height]} of images as Chromium decodes them ([0, 0]: broken)."""
    probe = profile / "probe.html"
    probe.write_text("<body>" + "".join(f'<img src="{a}">' for a in addresses) +
                     "<script>onload = () => document.body.insertAdjacentHTML('beforeend', '<pre id=sizes>' +"
                     " JSON.stringify([...document.images].map(i => [i.src, i.naturalWidth, i.naturalHeight]))"
                     " + '</pre>')</script>", encoding="utf-8")
    dom = chromium(profile, "--virtual-time-budget=10000", "--dump-dom", probe.as_uri())
    sizes = dom.split("<pre id=\"sizes\">", 1)[1].split("</pre>", 1)[0]
    return {src: [w, h] for src, w, h in json.loads(html.unescape(sizes))}


PHONE = 360  # CSS pixels across a small phone


def test_folder_page_fits_a_phone_width(site, tmp_path):
    """At a phone's width the folder page is as wide as the screen (its table scrolls inside it,
    names wrap) and says so to a phone's browser with its viewport line."""
    origin = f"http://127.0.0.1:{site['port']}"
    code, text = get(site, "/0")
    assert code == 200
    assert '<meta name="viewport" content="width=device-width, initial-scale=1">' in text
    # The page as served, with its address for the icons, in a frame a phone's width wide (a
    # headless window is no narrower than 500 pixels); the probe writes the page's width.
    (tmp_path / "page.html").write_bytes(text.replace("<head>", f'<head><base href="{origin}/0/">', 1)
                                         .encode("cp949"))
    probe = tmp_path / "phone.html"
    probe.write_text(f'<body style="margin:0"><iframe id=f src="page.html" style="width:{PHONE}px;height:800px;'
                     'border:0"></iframe><script>f.onload = () => document.body.insertAdjacentHTML("beforeend",'
                     ' "<pre id=widths>" + f.contentDocument.documentElement.scrollWidth + " " +'
                     ' f.contentWindow.innerWidth + "</pre>")</script>', encoding="utf-8")
    dom = chromium(tmp_path, "--allow-file-access-from-files", "--virtual-time-budget=10000", "--dump-dom",
                   probe.as_uri())
    page_width, viewport = map(int, dom.split('<pre id="widths">', 1)[1].split("</pre>", 1)[0].split())
    assert viewport == PHONE and page_width == viewport, (page_width, viewport)

    ARTEFACTS.mkdir(parents=True, exist_ok=True)
    shot = ARTEFACTS / "listing-folder-phone.png"
    shot.unlink(missing_ok=True)
    chromium(tmp_path, "--allow-file-access-from-files", "--window-size=500,844", f"--screenshot={shot}",
             probe.as_uri())
    print(f"screenshot of the folder page at a phone's width: {shot}")


def png_colours(path):
    """(width, height, distinct colours) of a PNG, by ImageMagick."""
    out = subprocess.run(["identify", "-format", "%w %h %k", str(path)], capture_output=True, text=True,
                         timeout=60, check=True).stdout
    return tuple(int(n) for n in out.split())


def test_chromium_renders_the_listing(site, tmp_path):
    """A browser logs in with the account in the address, answering the server's log-in demand,
    and renders the root and folder pages with their rows, Korean names, links and icons."""
    assert get(site, "/0/LOGOUT.CMD")[0] == 200  # the address login comes from the browser itself
    origin = f"http://127.0.0.1:{site['port']}"
    logged_in = f"http://kim:kimpass@127.0.0.1:{site['port']}"
    root = Page(chromium(tmp_path, "--dump-dom", logged_in + "/"))
    assert root.names() == ["music"] and "/0" in root.links

    folder = Page(chromium(tmp_path, "--dump-dom", logged_in + "/0"))
    assert {"with blank", "a&b", "c+d", "가요", "files only", "hidden", "tagged.mp3", "huge.bin"} <= set(folder.names())
    assert len(folder.images) > len(folder.rows), "an icon in every row, and the up and listen-all icons"
    korean = next(link for link in folder.links if urllib.parse.unquote(link, encoding="cp949").endswith("/가요"))
    below = Page(chromium(tmp_path, "--dump-dom", origin + urllib.parse.urljoin("/0", korean)))
    assert below.names() == ["song.mp3"]

    icons = sorted({origin + urllib.parse.urljoin("/0", src) for src in folder.images})
    sizes = image_sizes(tmp_path, icons)
    assert sorted(sizes) == icons and all(w > 0 and h > 0 for w, h in sizes.values()), sizes

    ARTEFACTS.mkdir(parents=True, exist_ok=True)
    shot = ARTEFACTS / "listing-folder.png"
    shot.unlink(missing_ok=True)
    chromium(tmp_path, f"--screenshot={shot}", origin + "/0")
    print(f"screenshot of the folder page: {shot}")
    width, height, colours = png_colours(shot)
    assert (width, height) == (1024, 768) and colours > 16, f"{shot}: {width}x{height}, {colours} colours"


def test_a_folder_address_ending_in_a_slash_is_that_folder(site):
    for path in ["/0/가요", "/0/files only/sub", "/0/with blank"]:
        code, text = get(site, path)
        assert code == 200, path
        assert get(site, path + "/") == (code, text), path


def test_wget_mirrors_a_folder_without_a_retry(site, tmp_path):
    # The server says it closes each answer, so wget never waits on or retries a kept connection.
    log = tmp_path / "wget.log"
    run = subprocess.run(["wget", "-r", "-np", "-l", "3", "-nH", "--no-proxy", "--user=kim", "--password=kimpass",
                          "--auth-no-challenge", "--tries=1", "-P", str(tmp_path / "got"), "-o", str(log),
                          f"http://127.0.0.1:{site['port']}/0/{as_browser('가요')}/"], timeout=120)
    text = log.read_text("utf-8", "replace")
    assert run.returncode == 0, text[-3000:]
    assert "Retrying" not in text and "No data received" not in text, text[-3000:]
    assert list((tmp_path / "got").rglob("song.mp3")), text[-3000:]


def test_the_up_and_path_links_lead_to_pages_at_every_depth(site):
    # Folder links end with "/": the UP link, the path's links and the subfolders.
    for path in ["/0/가요", "/0/files only/sub", "/0/hidden/below"]:
        code, text = get(site, path)
        assert code == 200, path
        folders = [link for link in Page(text).links if link.endswith("/")]
        assert len(folders) >= path.count("/"), (path, folders)
        for link in folders:
            assert status_of(site, urllib.parse.urljoin(as_browser(path), link)) == 200, (path, link)
