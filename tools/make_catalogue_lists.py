#!/usr/bin/env python3
"""Generates catalogue lists for search tests and benchmarks: one list file per search location
("%08X.LST", CP949, CR LF) and a settings file whose FindGroup section names those locations, so
that `sonarix-cli search --ini <folder>/sonarix.INI` searches them. The same seed gives the same
bytes.

The lines are what a refresh writes: main lines with the -2 marker (an MP3 file's version 1
fields, audio summary and play time), a continuation line ("\\" and twelve frame texts) after
about half of the MP3 lines, path-only lines for files that are not analysed, a few RealMedia
lines and a few lines of the older layout (a genre number instead of the marker). The texts mix
Korean and Latin words, blanks inside words, and Hangul whose trail byte is a letter (똠 is 8C 63),
so that case folding or a search that does not keep to character boundaries gives other counts.

    make_catalogue_lists.py OUT_FOLDER [--lines N] [--locations K] [--seed S] [--group TITLE] [--cd-lines N]

With --cd-lines the folder also gets backup-CD catalogues: "backup01.cdl" (one disc) and
"merged.cds" (three discs, each after its "[title]" section line).
"""
import argparse
import random
import sys
import zlib
from pathlib import Path

INI_NAME = "sonarix.INI"
DEFAULT_GROUP = "기본검색"

# Hangul with a trail byte in a to z (똠 8C 63, 햏 C1 64, 뭥 92 6F, 흝 C5 79) and their
# partners with the trail byte in A to Z (똂 8C 43, 핪 C1 44, 뭀 92 4F, 휷 C5 59).
TRAIL_LOWER = "똠햏뭥흝"
TRAIL_UPPER = "똂핪뭀휷"

KOREAN_WORDS = ["사랑", "이별", "그대", "눈물", "바람", "하늘", "밤", "노래", "기억", "추억", "당신", "우리",
                "꿈", "비", "겨울", "봄날", "첫사랑", "고백", "안녕", "혼자", "행복", "거짓말", "편지", "약속",
                "서울", "바다", "별", "달빛", "가을", "이야기", "미안해", "사랑해", "보고싶다", "잘가요", "그리움"]
# Rarer words with those letters.
TRAIL_WORDS = ["똠양꿍", "햏자", "뭥미", "흝날림", "똂", "핪", "뭀", "휷", "쌰방", "힣", "뢔", "똠"]
LATIN_WORDS = ["Love", "Song", "Night", "Rain", "Dream", "Heart", "Blue", "Summer", "Forever", "Tears",
               "Angel", "Baby", "Sky", "Star", "Fire", "Run", "Dance", "Memory", "Goodbye", "Tonight", "Lady",
               "Moon", "Sweet", "Crazy", "Time", "Way", "Home", "Girl", "Boy", "Magic", "love", "song", "ROCK"]
SURNAMES = ["김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신", "권", "황", "안", "송"]
GIVEN = ["민", "수", "지", "현", "영", "준", "서", "연", "우", "진", "희", "경", "호", "은", "성", "혜", "태"]
BANDS = ["Blue Harbor", "The Night Owls", "Seoul Drive", "Paper Moon", "Neon Garden", "Silver Line", "The Quiet",
         "Mono Tone", "Deep River", "Cold Coffee", "Red Sun", "Jazz Cats", "Hyper Kids", "Moon Walker"]
KOREAN_BANDS = ["봄여름", "노을빛", "햇살밴드", "달빛소년", "바람꽃", "하늘정원", "푸른밤", "뭥밴드", "똠양꿍즈", "파도",
                "소리새", "별무리", "시월", "달콤", "그림자", "한여름밤", "푸른숲", "은하수", "꽃잎", "새벽"]
ALBUM_WORDS = ["1집", "2집", "3집", "4집", "Best", "Vol.1", "Vol.2", "Live", "OST", "Remix", "Greatest Hits",
               "Special", "겨울앨범", "리메이크", "베스트", "Unplugged", "Single", "미니앨범"]
GENRES = ["Ballad", "Pop", "Dance", "Rock", "Jazz", "Classical", "Soundtrack", "Hip-Hop", "R&B", "Folk",
          "Techno", "Other", "Vocal", "Blues", "New Age", "Trance"]
V2_GENRES = ["가요", "발라드", "Ballad", "Pop", "(13)Pop", "댄스", "Rock", "OST", "재즈", ""]
SUMMARIES = ["128kbps 44100hz Stereo", "192kbps 44100hz Stereo", "320kbps 44100hz Stereo",
             "160kbps 44100hz Stereo", "VBR 44100hz Stereo", "64kbps 22050hz Mono", "VBR 22050hz Mono", "96kbps 32000hz Stereo"]
ENCODERS = ["LAME 3.90", "LAME 3.96", "iTunes", "Xing", "FhG", ""]
OTHER_FILES = [("txt", "가사"), ("jpg", "cover"), ("m3u", "목록"), ("zip", "자료"), ("wma", "노래"), ("avi", "뮤직비디오")]

# The locations: (text as the settings hold it, folder as the lines begin, filter). The first is
# given without its "\" and in lower case, as a user types it.
LOCATIONS = [
    ("D:\\Mp3", "D:\\MP3\\", "*.mp3"),
    ("E:\\음악\\*.*", "E:\\음악\\", "*.*"),
    ("\\\\MusicBox\\share\\팝\\", "\\\\MUSICBOX\\SHARE\\팝\\", "*.mp3"),
    ("F:\\Backup\\똠\\*.*", "F:\\BACKUP\\똠\\", "*.*"),
    ("G:\\songs\\", "G:\\SONGS\\", "*.mp3"),
    ("C:\\Documents\\내 음악\\", "C:\\DOCUMENTS\\내 음악\\", "*.mp3"),
]


def upper_ascii(data: bytes) -> bytes:
    """a to z upper-cased; the trail byte of a two-byte character is left as it is."""
    out, i = bytearray(), 0
    while i < len(data):
        if data[i] >= 0x80 and i + 1 < len(data):
            out += data[i:i + 2]
            i += 2
        else:
            out.append(data[i] - 32 if 0x61 <= data[i] <= 0x7A else data[i])
            i += 1
    return bytes(out)


def list_name(folder: bytes, filter_: bytes) -> str:
    """The list file of a location: the CRC-32 register (all bits set at the start, no final
    inversion) over the upper-cased folder and filter."""
    return "%08X.LST" % (zlib.crc32(upper_ascii(folder + filter_)) ^ 0xFFFFFFFF)


def cut(text: bytes, limit: int) -> bytes:
    """At most limit bytes, cut at a character boundary."""
    if len(text) <= limit:
        return text
    i = 0
    while i < len(text):
        step = 2 if text[i] >= 0x80 else 1
        if i + step > limit:
            break
        i += step
    return text[:i]


def enc(text: str) -> bytes:
    return text.encode("cp949")


class Maker:
    def __init__(self, seed: int):
        self.r = random.Random(seed)

    def pick(self, seq):
        return seq[self.r.randrange(len(seq))]

    def word(self):
        x = self.r.random()
        return self.pick(TRAIL_WORDS) if x < 0.02 else self.pick(KOREAN_WORDS) if x < 0.6 else self.pick(LATIN_WORDS)

    def spaced(self, text):
        """Now and then a word typed with blanks between its letters."""
        if self.r.random() < 0.04 and len(text) > 1:
            return " ".join(text)
        return text

    def artist(self):
        x = self.r.random()
        if x < 0.45:
            given = GIVEN if self.r.random() < 0.97 else TRAIL_LOWER
            return self.pick(SURNAMES) + self.pick(given) + self.pick(GIVEN)
        if x < 0.7:
            return self.pick(KOREAN_BANDS)
        if x < 0.95:
            return self.pick(BANDS)
        return self.pick(SURNAMES) + self.pick(GIVEN) + self.pick(GIVEN) + " & " + self.pick(BANDS)

    def title(self):
        n = self.r.choice((1, 1, 2, 2, 2, 3, 4))
        words = [self.spaced(self.word()) for _ in range(n)]
        if self.r.random() < 0.05:
            words.append("(Remix)")
        return " ".join(words)

    def album(self):
        x = self.r.random()
        if x < 0.15:
            return ""
        if x < 0.6:
            return self.pick(ALBUM_WORDS)
        return self.word() + " " + self.pick(ALBUM_WORDS)

    def year(self):
        return "" if self.r.random() < 0.25 else str(self.r.randint(1985, 2004))

    def comment(self):
        x = self.r.random()
        if x < 0.6:
            return ""
        if x < 0.8:
            return "ripped by " + self.pick(["mp3man", "똠이", "hong", "KIM", "park", "soribada", "choi", "MP3 Club"])
        return self.word() + " " + self.word()

    def play_time(self):
        seconds = self.r.randint(90, 420) if self.r.random() < 0.98 else self.r.randint(3600, 5400)
        if seconds >= 3600:
            return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)
        return "%d:%02d" % (seconds // 60, seconds % 60)


def sanitise(text: bytes) -> bytes:
    return bytes(32 if b < 32 else 0x27 if b == 0x22 else b for b in text)


def q(text: bytes) -> bytes:
    return b'"' + text + b'"'


def mp3_lines(m: Maker, path: bytes, title: str, artist: str, album: str, track: int):
    """The main line of an MP3 file and, for about half of them, its continuation line."""
    r = m.r
    year = m.year()
    comment = m.comment()
    genre = m.pick(GENRES) if r.random() < 0.8 else ""
    v2 = r.random() < 0.5
    if v2 and r.random() < 0.1:
        title_v1 = ""  # only the version 2 tag names the song
    else:
        title_v1 = title
    fields = [cut(enc(t), limit) for t, limit in
              ((title_v1, 30), (artist, 30), (album, 30), (year, 4), (comment, 28))]
    if r.random() < 0.01:  # an unreadable file: empty fields, no summary
        fields = [b""] * 5
        summary, tail, track, genre, v2 = b"", b"", 0, "", False
    else:
        summary = enc(m.pick(SUMMARIES)) if r.random() < 0.97 else b""
        tail = b" " + q(enc(m.play_time())) if summary and not summary.startswith(b"VBR") else b""
    line = b" ".join([q(path)] + [q(f) for f in fields] + [b"%d" % track, b"-2", q(enc(genre)), q(summary)]) + tail
    out = [line]
    if v2:
        comm = comment
        if r.random() < 0.1:
            comm = m.word() + "\\n" + m.word()  # a two-line comment as the writer stores it
        tcon = m.pick(V2_GENRES)
        if tcon.startswith("(") and ")" in tcon:
            tcon = tcon[tcon.index(")") + 1:]
        frames = [title if r.random() < 0.9 else title + " " + m.word(),
                  artist if r.random() < 0.9 else m.artist(),
                  album, year, comm, tcon,
                  "%d/%d" % (track, 12) if track and r.random() < 0.5 else (str(track) if track else ""),
                  m.artist() if r.random() < 0.3 else "",
                  m.artist() if r.random() < 0.1 else "",
                  "(C) " + m.pick(["2001", "2003", "SM", "YG", "똠레코드", "서울음반", "도레미", "KBS"]) if r.random() < 0.2 else "",
                  "http://music.example.com/" + m.pick(LATIN_WORDS).lower() if r.random() < 0.1 else "",
                  m.pick(ENCODERS)]
        out.append(b"\\" + b" ".join(q(sanitise(enc(f))) for f in frames))
    return out


def location_lines(m: Maker, folder: bytes, all_files: bool, count: int):
    """About count main lines of one location, folder by folder as a walk writes them."""
    r = m.r
    out = []
    made = 0
    while made < count:
        artist = m.artist()
        album = m.album()
        top = m.pick(["가요", "팝", "OST", "Jazz", "최신곡", "옛날노래", "똠", "발라드", "댄스", "Rock", "mp3", "새 폴더"])
        sub = enc(top + "\\" + artist.replace("&", "and") + "\\" + (album or "기타") + "\\")
        if r.random() < 0.3:
            sub = enc(top + "\\")
        for track in range(1, min(r.randint(5, 14), count - made) + 1):
            x = r.random()
            if all_files and x < 0.1:
                ext, base = m.pick(OTHER_FILES)
                out.append(q(folder + sub + enc("%s %02d.%s" % (base, track, ext))))
            elif x < 0.012:
                # RealMedia: author in the artist field, copyright in the album field, an empty
                # year, the keywords as genre, the audience as summary and an empty play time.
                path = folder + sub + enc("%02d %s.rm" % (track, m.title()))
                out.append(b" ".join([q(path), q(enc(m.title())), q(enc(artist)), q(enc("(C) " + m.artist())), q(b""),
                                      q(enc(m.comment())), b"0", b"-2", q(enc(m.word())), q(b"28.8K"), q(b"")]))
            elif x < 0.03:
                # The older layout: the genre by its number, nothing after it.
                path = folder + sub + enc("%02d %s.mp3" % (track, m.title()))
                fields = [cut(enc(t), n) for t, n in ((m.title(), 30), (artist, 30), (album, 30), (m.year(), 4), ("", 28))]
                out.append(b" ".join([q(path)] + [q(f) for f in fields] + [b"%d" % track, b"%d" % r.choice((0, 13, 24, 115, 255))]))
            else:
                title = m.title()
                name = artist + " - " + title if r.random() < 0.3 else title
                if r.random() < 0.1:
                    name = m.title()  # a name that has nothing to do with the tag
                numbered = "%02d %s.mp3" % (track, name) if r.random() < 0.6 else "%s.mp3" % name
                path = folder + sub + enc(numbered)
                out.extend(mp3_lines(m, path, title, artist, album, track))
            made += 1
    return out


# Backup-CD catalogues: a disc's catalogue (its label is the file name) and a merged one whose
# section lines name each disc. ASCII file names, so that both builds find them by the same name.
CD_FILES = [("backup01.cdl", [None]), ("merged.cds", ["여름 가요 모음", "Jazz 똠 CD", "Disc3"])]


def make_cds(m: Maker, out_folder: Path, lines: int):
    """Writes the CD catalogues with about lines main lines in all; returns [(file path, main lines)]."""
    made = []
    discs = sum(len(titles) for _, titles in CD_FILES)
    for name, titles in CD_FILES:
        body, count = [], 0
        for title in titles:
            if title is not None:
                body.append(b"[" + enc(title) + b"]")
            part = location_lines(m, enc(m.pick("DEFG") + ":\\"), True, max(1, lines // discs))
            body += part
            count += sum(1 for line in part if not line.startswith(b"\\"))
        (out_folder / name).write_bytes(b"".join(line + b"\r\n" for line in body))
        made.append((out_folder / name, count))
    return made


def make(out_folder: Path, lines: int, locations: int, seed: int = 1, group: str = DEFAULT_GROUP, cd_lines: int = 0):
    """Writes the lists, the settings file and, when cd_lines is not 0, the CD catalogues; returns
    [(location text, list path, main lines)]."""
    if not 1 <= locations <= len(LOCATIONS):
        raise ValueError("locations must be 1 to %d" % len(LOCATIONS))
    out_folder.mkdir(parents=True, exist_ok=True)
    m = Maker(seed)
    made = []
    for i in range(locations):
        text, folder, filter_ = LOCATIONS[i]
        count = lines // locations + (1 if i < lines % locations else 0)
        body = location_lines(m, enc(folder), filter_ == "*.*", count)
        path = out_folder / list_name(enc(folder), enc(filter_))
        path.write_bytes(b"".join(line + b"\r\n" for line in body))
        made.append((text, path, count))
    if cd_lines:
        make_cds(m, out_folder, cd_lines)
    texts = ";".join(text for text, _, _ in made)
    ini = ("[Config]\r\n[FindGroup]\r\n0=%s\r\n1=\r\n%s=%s\r\nDefaulsGroup=%s\r\n" % (group, group, texts, group))
    (out_folder / INI_NAME).write_bytes(ini.encode("cp949"))
    return made


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("out", type=Path)
    p.add_argument("--lines", type=int, default=100000, help="main lines in all (default 100000)")
    p.add_argument("--locations", type=int, default=3, help="locations, one list file each (1 to %d)" % len(LOCATIONS))
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--group", default=DEFAULT_GROUP)
    p.add_argument("--cd-lines", type=int, default=0, help="main lines of the backup-CD catalogues (default none)")
    a = p.parse_args(argv)
    for text, path, count in make(a.out, a.lines, a.locations, a.seed, a.group, a.cd_lines):
        print("%s\t%s\t%d" % (path.name, text, count))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
