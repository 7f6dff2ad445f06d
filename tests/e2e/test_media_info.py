"""sonarix-cli info --json over files made by real encoders and taggers, checked against what
ffprobe and mutagen report; both the native build and the Windows build under Wine."""
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import media_fixtures as mf  # noqa: E402

FRAMES = ["TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC"]
ORDER = ["cbr", "mpeg2", "vbr", "vbr_walk", "layer2", "v10", "v11", "v23enc0", "v23enc1", "v24", "korean_name", "rm"]


@pytest.fixture(scope="module")
def fixtures(tmp_path_factory):
    return mf.make_fixtures(tmp_path_factory.mktemp("media"))


@pytest.fixture(scope="module", params=["native", "wine"])
def cli(request):
    return mf.Cli(request.param)


@pytest.fixture(scope="module")
def report(cli, fixtures):
    """One run over every fixture: {name: JSON object}, and the exit code."""
    lines, code = cli.info([fixtures[n] for n in ORDER])
    return dict(zip(ORDER, lines)), code


def mutagen_frames(path):
    from mutagen import id3
    tags = id3.ID3(path, translate=False)  # keep the version 2.3 frames (TYER)
    out = {}
    for frame_id in FRAMES:
        frames = tags.getall(frame_id)
        if not frames:
            out[frame_id] = ""
        elif frame_id == "WXXX":
            out[frame_id] = frames[0].url
        else:
            out[frame_id] = str(frames[0].text[0])
    return tags, out


def test_audio_header_matches_ffprobe(report, fixtures):
    lines, _ = report
    for name in ["cbr", "mpeg2", "v10", "v11", "v23enc0", "v23enc1", "v24"]:
        got = lines[name]["audio"]
        stream = mf.ffprobe(fixtures[name])["streams"][0]
        duration = float(mf.ffprobe(fixtures[name])["format"]["duration"])
        assert stream["codec_name"] == "mp3"
        assert got["bitRate"] == int(stream["bit_rate"]) // 1000, name
        assert got["sampleRate"] == int(stream["sample_rate"]), name
        assert got["stereo"] == (stream["channels"] == 2), name
        assert abs(got["duration"] / 100 - duration) <= 0.01 * duration, (name, got["duration"], duration)
        assert lines[name]["ok"] is True
    assert lines["cbr"]["audio"]["summary"] == "128kbps 44100hz Stereo"
    assert lines["cbr"]["audio"]["result"] == 0
    assert lines["mpeg2"]["audio"]["summary"] == "64kbps 22050hz Mono"


def test_variable_bit_rate_play_time(report, fixtures):
    """A variable-bit-rate file's play time comes from its Xing header's frame count, or without
    one from its frames counted; both as long as ffprobe finds."""
    from mutagen.mp3 import MP3, BitrateMode
    for name in ["vbr", "vbr_walk"]:
        got = report[0][name]["audio"]
        info = MP3(fixtures[name]).info
        assert info.bitrate_mode in (BitrateMode.VBR, BitrateMode.UNKNOWN), name
        assert got["bitRate"] == -1, name
        assert got["sampleRate"] == info.sample_rate, name
        assert got["summary"] == "VBR 44100hz Stereo", name
        seconds = mf.ffprobe_frame_seconds(fixtures[name])
        assert abs(got["duration"] / 100 - seconds) <= 0.01 * seconds, (name, got["duration"], seconds)
        assert got["playTime"] == "0:12", (name, got["playTime"])
    xing = float(mf.ffprobe(fixtures["vbr"])["format"]["duration"])
    assert abs(report[0]["vbr"]["audio"]["duration"] / 100 - xing) <= 0.01 * xing


def test_layer2_is_not_found(report, fixtures):
    got = report[0]["layer2"]
    assert mf.ffprobe(fixtures["layer2"])["streams"][0]["codec_name"] == "mp2"
    assert got["audio"]["result"] == -2
    assert got["audio"]["summary"] == "" and got["audio"]["duration"] == 0
    assert got["ok"] is False and got["error"].startswith("not an MP3")
    assert report[1] == 1  # not every file was read


def test_version1_tags_match_mutagen(report, fixtures):
    from mutagen import id3
    lines, _ = report
    for name, korean in [("v10", True), ("v11", False)]:
        got = lines[name]["v1"]
        tags = id3.ID3(fixtures[name])  # no version 2 tag: mutagen reads the version 1 tag
        assert lines[name]["v2"] is None
        title = str(tags["TIT2"])
        if korean:
            title = title.encode("latin1").decode("cp949")
        assert got["title"] == title
        assert got["artist"] == str(tags["TPE1"])
        assert got["album"] == str(tags["TALB"])
        assert got["year"] == str(tags.get("TDRC", tags.get("TYER")))
        # The comment keeps 28 characters: byte 126 is always the track.
        comments = tags.getall("COMM")
        assert got["comment"] == (str(comments[0])[:28] if comments else "")
        assert got["track"] == int(str(tags["TRCK"]))
        assert got["genreName"] == tags["TCON"].genres[0]
    assert lines["v10"]["v1"]["comment"] == "A comment of thirty characte"
    assert lines["v10"]["v1"]["track"] == ord("s")
    assert lines["v11"]["v1"]["genre"] == 13 and lines["v11"]["v1"]["track"] == 9


def test_version2_frames_match_mutagen(report, fixtures):
    lines, _ = report
    for name, encoding0 in [("v23enc0", True), ("v23enc1", False), ("korean_name", False)]:
        got = lines[name]["v2"]
        tags, expected = mutagen_frames(fixtures[name])
        assert got["version"] == "2.3.0"
        assert got["size"] == tags.size
        if encoding0:  # CP949 bytes in latin-1 frames, as Korean taggers wrote them
            expected = {k: v.encode("latin1").decode("cp949") for k, v in expected.items()}
        assert got["frames"] == expected, name
        assert lines[name]["audio"]["result"] == tags.size
    comm = lines["v23enc1"]["v2"]["frames"]["COMM"]
    assert comm == "코멘트 ♥ 漢字"  # language and description skipped
    assert lines["v23enc0"]["v2"]["frames"]["TIT2"] == "옛날 노래"


def test_version24_header_known_frames_not(report, fixtures):
    from mutagen import id3
    got = report[0]["v24"]
    tags = id3.ID3(fixtures["v24"])
    assert tags.version == (2, 4, 0) and str(tags["TIT2"]) == "Version 2.4 title"
    assert got["v2"]["version"] == "2.4.0"
    assert set(got["v2"]["frames"].values()) == {""}
    assert got["audio"]["result"] == tags.size  # the audio scan still skips the tag


def test_korean_file_name(report, fixtures, cli):
    got = report[0]["korean_name"]
    assert got["ok"] is True
    assert got["file"] == cli.path(fixtures["korean_name"])


def test_realmedia_matches_ffprobe(report, fixtures):
    got = report[0]["rm"]
    tags = mf.ffprobe(fixtures["rm"])["format"]["tags"]
    assert got["ok"] is True and "audio" not in got
    rm = got["realMedia"]
    assert (rm["title"], rm["author"], rm["copyright"]) == (tags["title"], tags["author"], tags["copyright"])


def test_exit_codes_and_errors(cli, fixtures, tmp_path):
    lines, code = cli.info([fixtures["cbr"], fixtures["v24"]])
    assert code == 0 and all(line["ok"] for line in lines)
    missing = tmp_path / "missing.mp3"
    lines, code = cli.info([missing, fixtures["cbr"]])
    assert code == 1
    assert lines[0] == {"file": cli.path(missing), "ok": False, "error": "cannot open"}
    assert lines[1]["ok"] is True
    code, out, err = cli.run("frobnicate")
    assert code == 2 and out == b""
    assert b'unknown command "frobnicate"' in err
    code, out, err = cli.run("info")
    assert code == 2 and b"usage" in err


def test_text_output(cli, fixtures):
    code, out, _ = cli.run("info", files=[fixtures["mpeg2"]])
    assert code == 0
    fields = out.decode("cp949").rstrip("\n").split("\t")
    assert fields[0] == cli.path(fixtures["mpeg2"])
    assert "audio.summary=64kbps 22050hz Mono" in fields
