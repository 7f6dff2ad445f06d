#!/usr/bin/python3
"""Makes the demo profile's sample music: about thirty short MP3 files (a second or two of tone or
silence) in a few folders, with Korean and Latin tags of every kind the catalogue reads, and
optionally adds the group that searches them to a settings file.

Usage: make_demo_music.py FOLDER [--ini SETTINGS --location WINDOWS-PATH]

File names are written in UTF-8, as Wine keeps them on the disk. Korean version 1 tags and
encoding-0 frames hold CP949 bytes, as the Korean taggers of the time wrote them."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from mutagen import id3

GROUP = "기본검색"

# (sub-folder, file name, title, artist, album, year, genre, comment, track, tags)
# tags: which tags the file carries; "u16" is version 2.3 in UTF-16, "cp949" version 2.3 with
# encoding 0 holding CP949 bytes, "utf8" version 2.4 in UTF-8 (whose frames the catalogue does not
# read: those files carry a version 1 tag too), "v1" a version 1.1 tag.
SONGS = [
    ("가요", "01 봄날의 노래.mp3", "봄날의 노래", "김하늘", "첫 번째 이야기", "1998", "Ballad", "봄에 듣는 노래", 1, "u16 v1"),
    ("가요", "02 첫사랑.mp3", "첫사랑", "김하늘", "첫 번째 이야기", "1998", "Ballad", "", 2, "u16 v1"),
    ("가요", "03 바람이 분다.mp3", "바람이 분다", "이바다", "바다의 노래", "2004", "Ballad", "명곡", 3, "cp949 v1"),
    ("가요", "04 밤하늘의 별.mp3", "밤하늘의 별", "이바다", "바다의 노래", "2004", "Pop", "", 4, "cp949 v1"),
    ("가요", "05 그대에게.mp3", "그대에게", "박노을", "노을 2집", "1992", "Rock", "대학가요제", 5, "v1"),
    ("가요", "06 비 오는 날.mp3", "비 오는 날", "박노을", "노을 2집", "1992", "Ballad", "", 6, "v1"),
    ("가요", "07 똠방각하.mp3", "똠방각하", "최별", "똠방 모음", "2001", "Pop", "똠은 8C 63", 7, "u16 v1"),
    ("가요", "08 서울의 달.mp3", "서울의 달", "최별", "똠방 모음", "2001", "Ballad", "", 8, "utf8 v1"),
    ("가요/발라드", "09 푸른 바다.mp3", "푸른 바다", "정가람", "가람 베스트", "2007", "Ballad", "", 1, "u16 v1"),
    ("가요/발라드", "10 오래된 편지.mp3", "오래된 편지", "정가람", "가람 베스트", "2007", "Ballad", "편지", 2, "u16"),
    ("가요/발라드", "11 꿈꾸는 소녀.mp3", "꿈꾸는 소녀", "정가람", "가람 베스트", "2008", "Ballad", "", 3, "cp949 v1"),
    ("가요/발라드", "12 아리랑 변주.mp3", "아리랑 변주", "국악 앙상블 소리", "우리 소리", "1995", "Folk", "민요", 4, "v1"),
    ("팝", "Morning Light.mp3", "Morning Light", "The Loopbacks", "Localhost", "2010", "Pop", "", 1, "u16 v1"),
    ("팝", "City Rain.mp3", "City Rain", "The Loopbacks", "Localhost", "2010", "Pop", "remastered", 2, "v1"),
    ("팝", "Paper Plane.mp3", "Paper Plane", "Mira Vale", "Port 80", "2012", "Pop", "", 3, "utf8 v1"),
    ("팝", "Blue Hour.mp3", "Blue Hour", "Mira Vale", "Port 80", "2012", "Jazz", "", 4, "u16 v1"),
    ("팝", "Open Road.mp3", "Open Road", "Jon Alder", "Highway 127", "1999", "Rock", "live", 5, "cp949 v1"),
    ("팝", "Silver Lining.mp3", "Silver Lining", "Jon Alder", "Highway 127", "1999", "Rock", "", 6, "v1"),
    ("팝", "Late Train.mp3", "Late Train", "Mira Vale", "서울 라이브", "2015", "Pop", "서울 공연 실황", 7, "u16 v1"),
    ("팝", "Northern Sky.mp3", "Northern Sky", "The Loopbacks", "서울 라이브", "2015", "Pop", "", 8, "u16"),
    ("팝", "Summer Static.mp3", "Summer Static", "Jon Alder", "Demo Tapes", "1996", "Rock", "", 9, "v1"),
    ("팝", "Quiet Storm.mp3", "Quiet Storm", "Mira Vale", "Demo Tapes", "1996", "Jazz", "", 10, "cp949 v1"),
    ("클래식", "01 교향곡 5번 1악장.mp3", "교향곡 5번 1악장", "서울 필하모닉", "클래식 명곡집", "2003", "Classical", "", 1, "u16 v1"),
    ("클래식", "02 Moonlight Sonata.mp3", "Moonlight Sonata", "Kim Quartet", "클래식 명곡집", "2003", "Classical", "", 2, "u16 v1"),
    ("클래식", "03 사계 - 봄.mp3", "사계 - 봄", "서울 필하모닉", "클래식 명곡집", "2003", "Classical", "봄 1악장", 3, "cp949 v1"),
    ("클래식", "04 G선상의 아리아.mp3", "G선상의 아리아", "Kim Quartet", "클래식 명곡집", "2003", "Classical", "", 4, "v1"),
    ("클래식", "05 Canon in D.mp3", "Canon in D", "Kim Quartet", "Baroque Hours", "2011", "Classical", "", 5, "utf8 v1"),
    ("클래식", "06 백조의 호수.mp3", "백조의 호수", "서울 필하모닉", "발레 음악", "2006", "Classical", "", 6, "u16 v1"),
    ("클래식", "07 Nocturne Op. 9 No. 2.mp3", "Nocturne Op. 9 No. 2", "Kim Quartet", "Baroque Hours", "2011",
     "Classical", "", 7, "v1"),
    ("클래식", "08 월광 소나타 3악장.mp3", "월광 소나타 3악장", "서울 필하모닉", "발레 음악", "2006", "Classical", "", 8, "u16"),
]

# The short recordings the files share: (ffmpeg source, lame options).
AUDIO = [
    ("sine=frequency=440:duration=1", ["-b", "128", "--cbr"]),
    ("sine=frequency=660:duration=2", ["-V", "5"]),
    ("anullsrc=r=44100:cl=mono:d=1", ["-b", "64", "--cbr", "-m", "m", "--resample", "22.05"]),
]


def cp949_as_latin1(text):
    """Text whose latin-1 encoding is the CP949 bytes: how an encoding-0 frame holds Korean."""
    return text.encode("cp949").decode("latin1")


def cut(text, size):
    """The longest start of text whose CP949 form fits in size bytes."""
    while len(text.encode("cp949")) > size:
        text = text[:-1]
    return text


def encode_audio(work):
    out = []
    for n, (source, options) in enumerate(AUDIO):
        wav = os.path.join(work, "a%d.wav" % n)
        mp3 = os.path.join(work, "a%d.mp3" % n)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-ar", "44100", wav],
                       check=True)
        subprocess.run(["lame", "--quiet", "--noreplaygain"] + options + [wav, mp3], check=True)
        out.append(mp3)
    return out


def v2_frames(song, encoding):
    _, _, title, artist, album, year, genre, comment, track, _ = song
    text = cp949_as_latin1 if encoding == 0 else str
    frames = [id3.TIT2(encoding=encoding, text=[text(title)]), id3.TPE1(encoding=encoding, text=[text(artist)]),
              id3.TALB(encoding=encoding, text=[text(album)]), id3.TCON(encoding=encoding, text=[genre]),
              id3.TRCK(encoding=encoding, text=[str(track)])]
    frames.append(id3.TDRC(encoding=encoding, text=[year]) if encoding == 3 else
                  id3.TYER(encoding=encoding, text=[year]))
    if comment:
        frames.append(id3.COMM(encoding=encoding, lang="kor", desc="", text=[text(comment)]))
    return frames


def v1_bytes(song):
    """A version 1.1 tag made by mutagen from CP949 texts, each cut at a character boundary."""
    _, _, title, artist, album, year, genre, comment, track, _ = song
    frames = {"TIT2": id3.TIT2(encoding=0, text=[cp949_as_latin1(cut(title, 30))]),
              "TPE1": id3.TPE1(encoding=0, text=[cp949_as_latin1(cut(artist, 30))]),
              "TALB": id3.TALB(encoding=0, text=[cp949_as_latin1(cut(album, 30))]),
              "TDRC": id3.TDRC(encoding=0, text=[year]), "TCON": id3.TCON(encoding=0, text=[genre]),
              "TRCK": id3.TRCK(encoding=0, text=[str(track)])}
    if comment:
        frames["COMM"] = id3.COMM(encoding=0, lang="kor", desc="", text=[cp949_as_latin1(cut(comment, 28))])
    return id3.MakeID3v1(frames)


def make_song(song, audio, path):
    shutil.copyfile(audio, path)
    kinds = song[9].split()
    v2 = [k for k in kinds if k != "v1"]
    if v2:
        encoding, version = {"u16": (1, 3), "cp949": (0, 3), "utf8": (3, 4)}[v2[0]]
        tags = id3.ID3()
        for frame in v2_frames(song, encoding):
            tags.add(frame)
        tags.save(path, v2_version=version, v1=0)
    if "v1" in kinds:
        with open(path, "ab") as f:
            f.write(v1_bytes(song))


def make_music(folder):
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        audio = encode_audio(work)
        for n, song in enumerate(SONGS):
            sub = os.path.join(os.fsencode(folder), *[p.encode("utf-8") for p in song[0].split("/")])
            os.makedirs(sub, exist_ok=True)
            make_song(song, audio[n % len(audio)], os.path.join(sub, song[1].encode("utf-8")))


def add_group(ini, location):
    """Adds the search group of the sample folder, unless the settings have groups already."""
    data = open(ini, "rb").read() if os.path.exists(ini) else b""
    if b"[FindGroup]" in data:
        return
    if data and not data.endswith(b"\r\n"):
        data += b"\r\n"
    lines = ["[FindGroup]", "0=" + GROUP, "1=", GROUP + "=" + location, "DefaulsGroup=" + GROUP]
    with open(ini, "wb") as f:
        f.write(data + "".join(line + "\r\n" for line in lines).encode("cp949"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--ini")
    parser.add_argument("--location", help="the folder as the program names it (winepath -w)")
    args = parser.parse_args()
    if bool(args.ini) != bool(args.location):
        parser.error("--ini and --location go together")
    make_music(args.folder)
    if args.ini:
        add_group(args.ini, args.location)
    return 0


if __name__ == "__main__":
    sys.exit(main())
