#!/usr/bin/python3
"""Makes the benchmark's MP3 files: a few real encodings (lame), each copied with different
version 1 and 2.3 tags written as bytes, so that thousands of files take seconds.
Usage: make_mp3_set.py FOLDER COUNT"""
import os
import struct
import subprocess
import sys


def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame(frame_id, text, encoding):
    if encoding == 0:
        data = b"\0" + text.encode("cp949")
    else:
        data = b"\1" + text.encode("utf-16")  # with its byte-order mark
    if frame_id == "COMM":
        data = data[:1] + b"kor" + (b"\0" if encoding == 0 else b"\xff\xfe\0\0") + data[1:]
    return frame_id.encode() + struct.pack(">I", len(data)) + b"\0\0" + data


def v2_tag(i, encoding):
    frames = b"".join([
        frame("TIT2", "노래 제목 %d" % i, encoding),
        frame("TPE1", "가수 %d" % (i % 97), encoding),
        frame("TALB", "앨범 %d" % (i % 31), encoding),
        frame("TRCK", str(i % 20 + 1), 0),
        frame("TYER", str(1990 + i % 30), 0),
        frame("TCON", "Ballad", 0),
        frame("COMM", "설명 %d" % i, encoding),
    ])
    padding = b"\0" * (256 + i % 512)
    body = frames + padding
    return b"ID3\3\0\0" + synchsafe(len(body)) + body


def v1_tag(i):
    def field(text, size):
        data = text.encode("cp949")[:size]
        return data + b"\0" * (size - len(data))
    return (b"TAG" + field("제목 %d" % i, 30) + field("Artist %d" % (i % 97), 30) + field("Album", 30) +
            field(str(1990 + i % 30), 4) + field("comment", 28) + b"\0" + bytes([i % 20 + 1, i % 148]))


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    wav = os.path.join(folder, "tone.wav")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                    "-ac", "2", "-ar", "44100", wav], check=True)
    encodings = [["-b", "128", "--cbr"], ["-b", "192", "--cbr"], ["-V", "2"], ["-V", "5"],
                 ["-b", "64", "--cbr", "-m", "m", "--resample", "22.05"]]
    audio = []
    for n, options in enumerate(encodings):
        out = os.path.join(folder, "base%d.mp3" % n)
        subprocess.run(["lame", "--quiet", "--noreplaygain"] + options + [wav, out], check=True)
        with open(out, "rb") as f:
            audio.append(f.read())
        os.remove(out)
    os.remove(wav)
    for i in range(count):
        kind = i % 4  # v1 only, v2 only, both, v2 in UTF-16 and v1
        head = b"" if kind == 0 else v2_tag(i, 1 if kind == 3 else 0)
        tail = v1_tag(i) if kind in (0, 2, 3) else b""
        with open(os.path.join(folder, "s%05d.mp3" % i), "wb") as f:
            f.write(head + audio[i % len(audio)] + tail)


if __name__ == "__main__":
    main()
