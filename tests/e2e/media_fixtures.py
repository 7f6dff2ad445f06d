"""MP3, MP2 and RealMedia fixtures made with Debian's encoders and mutagen, and the two builds of
sonarix-cli that read them (native, and the Windows one under Wine)."""
import json
import os
import shutil
import subprocess
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parents[2]
TOOLS = ("lame", "ffmpeg", "ffprobe", "wine")


def require_tools():
    missing = [t for t in TOOLS if shutil.which(t) is None]
    try:
        import mutagen  # noqa: F401
    except ImportError:
        missing.append("python3-mutagen")
    if missing:
        pytest.fail("media end-to-end tests need: " + ", ".join(missing) +
                    " (apt-get install lame ffmpeg python3-mutagen wine)")


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


def cp949_as_latin1(text):
    """Text whose latin-1 encoding is the CP949 bytes: how mutagen writes an encoding-0 frame
    holding Korean, as Korean taggers did."""
    return text.encode("cp949").decode("latin1")


def v1_tag(title=b"", artist=b"", album=b"", year=b"", comment=b"", track=None, genre=255):
    """A 128-byte version 1 tag; with a track it is version 1.1 (28-byte comment)."""
    def field(data, size):
        assert len(data) <= size
        return data + b"\0" * (size - len(data))
    if track is None:
        tail = field(comment, 30)
    else:
        tail = field(comment, 28) + b"\0" + bytes([track])
    return b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + tail + bytes([genre])


# Frames the catalogue reads, with what each fixture stores in them.
ENC1_TEXTS = {
    "TIT2": "사랑의 노래 (愛) ♥",
    "TPE1": "가수 똠방각하",
    "TALB": "첫 번째 앨범 ①",
    "TYER": "2001",
    "TCON": "Ballad",
    "TRCK": "3/12",
    "TCOM": "작곡가",
    "TOPE": "사랑노래",  # no byte below 32 in its UTF-16 form
    "TCOP": "ⓒ 2001 음반사",
    "TENC": "LAME 인코더",
}
ENC0_TEXTS = {
    "TIT2": cp949_as_latin1("옛날 노래"),
    "TPE1": "Plain Artist",
    "TALB": cp949_as_latin1("앨범 A"),
    "TYER": "1999",
    "TCON": "Rock",
    "TRCK": "7",
    "TCOM": "Composer",
    "TOPE": "Original",
    "TCOP": "(c) 1999",
    "TENC": "lame",
}


def _tag_file(src, dst, version, encoding, texts, comm, wxxx):
    from mutagen import id3
    shutil.copyfile(src, dst)
    tags = id3.ID3()
    for frame_id, text in texts.items():
        tags.add(getattr(id3, frame_id)(encoding=encoding, text=[text]))
    if comm:
        lang, desc, text = comm
        tags.add(id3.COMM(encoding=encoding, lang=lang, desc=desc, text=[text]))
    if wxxx:
        desc, url = wxxx
        tags.add(id3.WXXX(encoding=encoding, desc=desc, url=url))
    tags.save(dst, v2_version=version, v1=0)


def make_fixtures(folder):
    """Makes every fixture in folder; returns {name: path}."""
    require_tools()
    from mutagen import id3
    folder = Path(folder)
    f = {}
    wav = folder / "tone.wav"
    run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=12",
         "-f", "lavfi", "-i", "sine=frequency=660:duration=12", "-filter_complex", "amerge", "-ar", "44100",
         str(wav)])
    f["cbr"] = folder / "cbr128.mp3"
    run(["lame", "--quiet", "-b", "128", "--cbr", str(wav), str(f["cbr"])])
    f["mpeg2"] = folder / "mpeg2_64_mono.mp3"
    run(["lame", "--quiet", "-b", "64", "--cbr", "-m", "m", "--resample", "22.05", str(wav), str(f["mpeg2"])])
    f["vbr"] = folder / "vbr.mp3"
    run(["lame", "--quiet", "-V", "2", str(wav), str(f["vbr"])])
    # Variable bit rate without a Xing or VBRI header: its play time needs the frames counted.
    f["vbr_walk"] = folder / "vbr_no_xing.mp3"
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", str(wav), "-c:a", "libmp3lame", "-q:a", "2",
         "-write_xing", "0", "-id3v2_version", "0", str(f["vbr_walk"])])
    f["layer2"] = folder / "layer2.mp3"
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", str(wav), "-c:a", "mp2", "-b:a", "192k", "-f", "mp2",
         str(f["layer2"])])

    audio = f["cbr"].read_bytes()
    # Version 1.0: a 30-character comment whose last two bytes the reader takes as the track.
    f["v10"] = folder / "v10.mp3"
    f["v10"].write_bytes(audio + v1_tag("옛 노래 제목".encode("cp949"), b"Old Artist", b"Album 1.0", b"1998",
                                        b"A comment of thirty characters", None, 17))
    f["v11"] = folder / "v11.mp3"
    shutil.copyfile(f["cbr"], f["v11"])
    tags = id3.ID3()
    tags.add(id3.TIT2(encoding=0, text=["Version One Point One"]))
    tags.add(id3.TPE1(encoding=0, text=["Artist 1.1"]))
    tags.add(id3.TALB(encoding=0, text=["Album 1.1"]))
    tags.add(id3.TDRC(encoding=0, text=["2003"]))
    tags.add(id3.TRCK(encoding=0, text=["9"]))
    tags.add(id3.TCON(encoding=0, text=["Pop"]))
    tags.save(f["v11"], v1=2)
    id3.delete(f["v11"], delete_v1=False, delete_v2=True)  # leave the version 1 tag alone

    f["v23enc0"] = folder / "v23_enc0.mp3"
    _tag_file(f["cbr"], f["v23enc0"], 3, 0, ENC0_TEXTS, ("eng", "desc", "comment text"),
              ("home", "http://127.0.0.1/enc0"))
    f["v23enc1"] = folder / "v23_enc1.mp3"
    _tag_file(f["cbr"], f["v23enc1"], 3, 1, ENC1_TEXTS, ("kor", "설명", "코멘트 ♥ 漢字"),
              ("누리집", "http://127.0.0.1/enc1"))
    f["v24"] = folder / "v24.mp3"
    _tag_file(f["cbr"], f["v24"], 4, 3, {"TIT2": "Version 2.4 title", "TPE1": "Artist"}, None, None)
    f["korean_name"] = folder / "한글 이름 똠.mp3"
    shutil.copyfile(f["v23enc1"], f["korean_name"])

    f["rm"] = folder / "clip.rm"
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", str(wav), "-t", "1", "-c:a", "ac3", "-metadata",
         "title=Real Title", "-metadata", "author=Real Author", "-metadata", "copyright=(c) 2002 Maker",
         "-metadata", "comment=a comment", "-f", "rm", str(f["rm"])])
    return f


def ffprobe(path):
    out = run(["ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json", str(path)]).stdout
    return json.loads(out)


def ffprobe_frame_seconds(path):
    """The play time from every frame decoded by ffprobe (samples per frame x frames / rate)."""
    out = run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "a:0", "-show_entries",
               "stream=nb_read_frames,sample_rate", "-of", "json", str(path)]).stdout
    stream = json.loads(out)["streams"][0]
    return int(stream["nb_read_frames"]) * 1152 / int(stream["sample_rate"])


class Cli:
    """One build of sonarix-cli: how to start it and how it names files."""

    def __init__(self, label):
        self.label = label
        if label == "native":
            build = Path(os.environ.get("SX_NATIVE_BUILD", REPO / "build" / "native"))
            self.exe = build / "sonarix-cli"
            self.prefix = [str(self.exe)]
            self.env = dict(os.environ)
        else:
            build = Path(os.environ.get("SX_WIN_BUILD", REPO / "build" / "win"))
            self.exe = build / "sonarix-cli.exe"
            self.prefix = ["wine", str(self.exe)]
            self.env = dict(os.environ, WINEDEBUG="-all",
                            WINEPREFIX=os.environ.get("WINEPREFIX", str(REPO / "build" / "wineprefix")))
        if not self.exe.exists():
            pytest.fail("%s build of sonarix-cli is missing: %s (make %s)" %
                        (label, self.exe, "native" if label == "native" else "win"))

    def path(self, p):
        return str(p) if self.label == "native" else "Z:" + str(p).replace("/", "\\")

    def run(self, *args, files=()):
        cmd = self.prefix + list(args) + [self.path(p) for p in files]
        done = subprocess.run(cmd, capture_output=True, env=self.env, timeout=120)
        return done.returncode, done.stdout, done.stderr

    def info(self, files):
        """The JSON line of each file, in order, and the exit code."""
        code, out, err = self.run("info", "--json", files=files)
        lines = out.decode("utf-8").splitlines()
        assert len(lines) == len(files), (out, err)
        return [json.loads(line) for line in lines], code
