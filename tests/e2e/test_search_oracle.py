"""sonarix-cli search against a Python model of the search rules, over generated catalogue lists of
500,000 entries and, in every other query, backup-CD catalogues: the query rewriting of both forms,
the term matcher ("*", "@", "|", "&", "!"), the case and blank options, the compared path text
(below the location's folder; behind the CD's title), the general search's value per target bit
and the item search's second chance on the version 2 fields. In the prefix and whole modes the
item terms are quoted like general-search words and compared against their field in quotes (the
search's choice where the rules leave it open). For every query the found and scanned counts must
agree, and the rows printed before the cap must be the model's first matches in list order.

The model is written from the rules, not from the program: it parses the lists itself and folds
case and searches bytes keeping to CP949 character boundaries, so that a trail byte that is a
letter (똠 is 8C 63) is neither upper-cased nor found by a Latin term."""
import bisect
import itertools
import json
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tools"))
sys.path.insert(0, str(HERE))
import make_catalogue_lists as mcl  # noqa: E402
import media_fixtures as mf  # noqa: E402

LINES = 500_000
LOCATIONS = 3
SEED = 7
CD_LINES = 20_000  # in the backup-CD catalogues
CAP = 6  # rows printed before the cap row

CONTAINS, PREFIX, WHOLE = 0, 1, 2
CASE, BLANKS, AND, OR = 0x10, 0x20, 0x200, 0x400
DEFAULT_METHOD, DEFAULT_TARGETS, ALL_TARGETS = 560, 8319, 0x7FFF
ITEMS = ["file", "title", "artist", "album", "year", "comment", "genre"]
OLD_GENRES = {0: "Blues", 13: "Pop", 24: "Soundtrack", 115: "Folklore", 255: ""}  # the generator's numbers


# ---- CP949 byte text ----

def aligned(blob: bytes, start: int, pos: int) -> bool:
    """Whether pos starts a character of the line that starts at start."""
    if pos == start or blob[pos - 1] < 0x80 and (pos - 1 == start or blob[pos - 2] < 0x80):
        return True
    j = pos - 1
    while j >= start and blob[j] >= 0x41:  # a byte below 0x41 is never part of a pair
        j -= 1
    k = j + 1
    while k < pos:
        k += 2 if blob[k] >= 0x80 else 1
    return k == pos


_LOWER_TRAIL = re.compile(rb"[\x81-\xfe][a-z]")
# The text in pieces that start at character boundaries: runs of characters, and apart the pairs
# whose trail byte is a lower-case letter.
_PIECES = re.compile(rb"(?:[\x00-\x7f]|[\x80-\xff][^a-z])+|[\x80-\xff][a-z]|[\x80-\xff]")


def upper(text: bytes) -> bytes:
    """a to z upper-cased, trail bytes left as they are."""
    if not _LOWER_TRAIL.search(text):
        return text.upper()
    return b"".join(p if len(p) == 2 and p[0] >= 0x80 and 0x61 <= p[1] <= 0x7A else p.upper()
                    for p in _PIECES.findall(text))


def prepare(text: bytes, method: int) -> bytes:
    if method & BLANKS:
        text = text.replace(b" ", b"")
    if method & CASE:
        text = upper(text)
    return text


class Values:
    """One compared value per entry, joined by line feeds (which no value holds), with the
    method's options applied, so that a term is looked for in all of them at once."""

    def __init__(self, raw: bytes, method, quoted=False):
        self.raw = raw
        self.blob = prepare(raw, method)
        if quoted:  # each value in its quotes
            self.blob = b'"' + self.blob.replace(b"\n", b'"\n"') + b'"'
        self.starts = [0]
        self.starts.extend(itertools.accumulate(len(v) + 1 for v in self.blob.split(b"\n")))
        self.found = {}

    def lines_with(self, needle: bytes):
        """The entries whose value holds needle at a character boundary."""
        if needle in self.found:
            return self.found[needle]
        blob, starts, out = self.blob, self.starts, set()
        any_pos = needle[:1] < b"\x41"  # a needle starting below 0x41 cannot start inside a pair
        pos = blob.find(needle)
        while pos >= 0:
            line = bisect.bisect_right(starts, pos) - 1
            if any_pos or aligned(blob, starts[line], pos):
                out.add(line)
                pos = blob.find(needle, starts[line + 1])
            else:
                pos = blob.find(needle, pos + 1)
        self.found[needle] = out
        return out

    def matching(self, term: bytes):
        """matchTerm over every value: the set of entries it matches."""
        if term in (b"*", b"@"):  # on the value as it is, without quotes
            want = term == b"*"
            return {i for i, v in enumerate(self.raw.split(b"\n")) if bool(v) == want}
        every = range(len(self.starts) - 1)

        def part(p):
            return set(every) - self.lines_with(p[1:]) if p.startswith(b"!") else self.lines_with(p)
        if b"|" in term:
            return set().union(*(part(p) for p in term.split(b"|")))
        return set.intersection(*(part(p) for p in term.split(b"&")))


# ---- the lists ----

CD_KIND = -1


class Lists:
    """Every entry of the lists in search order, field by field."""

    def __init__(self):
        self.path, self.rel, self.name = [], [], []
        self.kind, self.label = [], []  # column 24 and, for CD catalogues, column 0
        self.v1 = [[] for _ in range(6)]       # title, artist, album, year, comment, genre
        self.frames = [[] for _ in range(12)]  # b"" when there is no continuation line
        self.has_frames, self.summary, self.play = [], [], []

    def __len__(self):
        return len(self.path)

    def read(self, path: Path, folder: bytes):
        """A location's list: the compared path is the part below the location's folder."""
        self._read(path, len(folder), b"", lambda p, label: p[len(folder):] if p.startswith(folder) else p)

    def read_cd(self, path: Path, label: bytes):
        """A CD catalogue: the compared path is the label's text behind "] " (a section line
        replaces what follows "] ") and the path without its drive."""
        def rel(p, label):
            return label[label.index(b"] ") + 2:] + (p[2:] if p[1:2] == b":" else p)
        self._read(path, CD_KIND, label, rel)

    def _read(self, path: Path, kind: int, label: bytes, rel_of):
        for line in path.read_bytes().split(b"\r\n")[:-1]:
            f = line.split(b'"')  # no text of a list holds a double quote
            if line.startswith(b"\\"):
                self.has_frames[-1] = True
                for i in range(12):
                    self.frames[i][-1] = f[2 * i + 1]
                continue
            if line.startswith(b"[") and line.endswith(b"]"):  # a CD of a merged catalogue
                label = label[:label.index(b"] ") + 2] + line[1:-1]
                continue
            p = f[1]
            rel = rel_of(p, label)
            self.path.append(p)
            self.rel.append(rel)
            self.name.append(rel[rel.rfind(b"\\") + 1:])
            self.kind.append(kind)
            self.label.append(label)
            self.has_frames.append(False)
            for col in self.frames:
                col.append(b"")
            numbers = f[12].split() if len(f) > 12 else []
            if len(f) == 3:  # only the path
                texts, summary, play = [b""] * 6, b"", None
            elif numbers[1] == b"-2":
                texts = [f[3], f[5], f[7], f[9], f[11], f[13]]
                summary, play = f[15], (f[17] if len(f) > 17 else None)
            else:  # the older layout: the genre by its number
                texts = [f[3], f[5], f[7], f[9], f[11], OLD_GENRES[int(numbers[1])].encode()]
                summary, play = b"", None
            for col, t in zip(self.v1, texts):
                col.append(t)
            self.summary.append(summary)
            self.play.append(play)


# ---- the rules ----

def rewrite(t: bytes, mode: int) -> bytes:
    """The match mode's form of a prepared term: each word between "&" and "|" trimmed, with an
    opening quote (prefix) or between quotes (whole), a leading "!" kept in front; a term that is
    just "*" or "@" stays as it is."""
    if mode != CONTAINS and t.strip(b" ") in (b"*", b"@"):
        return t.strip(b" ")
    out = b""
    for word in re.split(rb"([&|])", t):  # the separators at the odd places
        if word in (b"&", b"|"):
            out += word
            continue
        word = word.strip(b" ")
        neg = b""
        if mode != CONTAINS and word.startswith(b"!"):
            neg, word = b"!", word[1:]
        out += neg + (word if mode == CONTAINS else b'"' + word + (b'"' if mode == WHOLE else b""))
    return out


def build_general(text: str, method: int) -> bytes:
    t = text.encode("cp949")
    if method & (AND | OR):
        t = re.sub(rb" +", b"&" if method & AND else b"|", t.strip(b" "))
    return rewrite(prepare(t, method), method & 0x0F)


def build_item(text: str, method: int) -> bytes:
    """Prepared; in the prefix and whole modes also rewritten like a general search's words (and
    then compared against the field in quotes)."""
    t = prepare(text.encode("cp949"), method)
    return t if method & 0x0F == CONTAINS or not t else rewrite(t, method & 0x0F)


def q(texts):
    return [b'"' + t + b'"' for t in texts]


def general_values(lists: Lists, targets: int, file_only: bool) -> bytes:
    """What a general search compares, one line per entry: the chosen texts in bit order, each in
    its quotes; a version 2 frame only when the file has a continuation line. With every target
    chosen: the path and the main line's texts in their order, then the twelve frames."""
    def frames(i):
        return [b'"' + t + b'"' if h else b"" for t, h in zip(lists.frames[i], lists.has_frames)]
    path = q(lists.name if file_only else lists.rel)
    play = [b'""' if t is None else b'"' + t + b'"' for t in lists.play]
    if targets & ALL_TARGETS == ALL_TARGETS:
        cols = [path] + [q(c) for c in lists.v1] + [q(lists.summary), play] + [frames(i) for i in range(12)]
        return b"\n".join(map(b"".join, zip(*cols)))
    cols = []
    if targets & 1:
        cols.append(path)
    for bit in range(1, 7):
        if targets & (1 << bit):
            cols += [q(lists.v1[bit - 1]), frames(bit - 1)]
    for bit in range(7, 13):
        if targets & (1 << bit):
            cols.append(frames(bit - 1))
    if targets & (1 << 13):
        cols.append(q(lists.summary))
    if targets & (1 << 14):
        cols.append(play)
    return b"\n".join(map(b"".join, zip(*cols)))


def cached(cache, key, make):
    if key not in cache:
        cache[key] = make()
    return cache[key]


def model_general(lists: Lists, text: str, method: int, targets: int, cache):
    file_only = method & 0x0F in (PREFIX, WHOLE)
    opts = method & (CASE | BLANKS)
    raw = cached(cache["raw"], ("general", targets, file_only), lambda: general_values(lists, targets, file_only))
    values = cached(cache["values"], ("general", targets, file_only, opts), lambda: Values(raw, method))
    return values.matching(build_general(text, method))


def model_item(lists: Lists, items, method: int, cache):
    file_only = method & 0x0F in (PREFIX, WHOLE)
    opts = method & (CASE | BLANKS)

    def values(name, col):
        raw = cached(cache["raw"], ("item", name), lambda: b"\n".join(col))
        return cached(cache["values"], ("item", name, opts, file_only), lambda: Values(raw, method, quoted=file_only))
    with_frames = {i for i, h in enumerate(lists.has_frames) if h}
    found = None
    for k, v in items.items():
        term = build_item(v, method)
        i = ITEMS.index(k)
        if i == 0:
            hits = values("name" if file_only else "rel", lists.name if file_only else lists.rel).matching(term)
        else:  # the version 2 field is the second chance
            hits = values(i, lists.v1[i - 1]).matching(term)
            hits |= with_frames & values(-i, lists.frames[i - 1]).matching(term)
        found = hits if found is None else found & hits
    return found


# ---- the queries ----

# Chosen cases: each shows a rule that a plausible fault would break.
FIXED = [
    # Hangul whose trail byte is a letter: 똠 is 8C 63, 똂 8C 43 (what 똠 becomes if its trail
    # byte is upper-cased), 쌰 9B 58 (an X).
    ("general", "똂", CASE, DEFAULT_TARGETS),
    ("item", {"title": "X|Baby"}, 0, 0),
    ("general", "똠", DEFAULT_METHOD, DEFAULT_TARGETS),
    ("general", "love song", DEFAULT_METHOD, DEFAULT_TARGETS),            # both words, any fields
    ("general", "love song", 0, DEFAULT_TARGETS),                         # the phrase, case kept
    ("general", "사랑해", DEFAULT_METHOD, 2),                               # "사 랑 해" too
    ("general", "Love", PREFIX | CASE, 1),                                # file names that begin with it
    ("general", "blue harbor", WHOLE | CASE, 4),                          # a whole artist field
    ("general", "vbr !stereo", DEFAULT_METHOD, DEFAULT_TARGETS),
    ("general", "love !song", PREFIX | BLANKS | CASE | AND, 2 | 8),       # '"LOVE&!"SONG'
    ("item", {"title": "!love"}, PREFIX | CASE, 0),                       # titles not beginning with it
    ("general", "Rain|눈물", CASE, ALL_TARGETS),                          # "|" inside a term
    ("general", "LAME", CASE, 1 << 12),                                  # encoder frame only
    ("general", "5:", DEFAULT_METHOD, 1 << 14),                           # play time only
    ("general", "2", DEFAULT_METHOD, ALL_TARGETS),
    ("item", {"album": "*"}, DEFAULT_METHOD, 0),
    ("item", {"album": "@"}, DEFAULT_METHOD, 0),
    ("item", {"title": "!사랑"}, DEFAULT_METHOD, 0),
    ("item", {"title": "rain|night"}, DEFAULT_METHOD, 0),
    ("item", {"title": "rain&night"}, DEFAULT_METHOD, 0),
    ("item", {"title": "a|b&c"}, CASE, 0),                                # "&" is a character here
    ("item", {"title": "이야기"}, DEFAULT_METHOD, 0),                      # also from TIT2 alone
    ("item", {"file": "가요"}, DEFAULT_METHOD, 0),                         # folders are compared
    ("item", {"file": "love"}, PREFIX | BLANKS | CASE, 0),                # names that begin with it
    ("item", {"artist": "blue harbor"}, WHOLE | CASE, 0),                 # not "김민수 & Blue Harbor"
    ("item", {"genre": "발라드"}, DEFAULT_METHOD, 0),                      # only in TCON
    ("item", {"genre": "folklore"}, DEFAULT_METHOD, 0),                   # older layout's number
    ("general", "jazz 똠", DEFAULT_METHOD, 1, True),                      # a CD's title is in its paths
    ("item", {"file": "disc3|backup01"}, DEFAULT_METHOD, 0, True),
]


def random_queries(n_general=14, n_item=10):
    r = random.Random(SEED)
    words = mcl.KOREAN_WORDS + mcl.LATIN_WORDS + mcl.ALBUM_WORDS + mcl.TRAIL_WORDS + ["2001", "199", "kbps", "ripped", "mp3",
                                                                   "똠", "c", "C", "Remix", "http", "(C)"]

    def word():
        w = r.choice(words)
        return r.choice((w, w.lower(), w.upper()))
    methods = [DEFAULT_METHOD, CASE | OR, 0, CASE | BLANKS, PREFIX | BLANKS | CASE | AND, WHOLE | CASE | OR,
               PREFIX | CASE, WHOLE | BLANKS | CASE | AND, BLANKS | OR]
    targets = [DEFAULT_TARGETS, DEFAULT_TARGETS, ALL_TARGETS, 1, 2 | 4 | 8, 0x60 | 0x1F80, (1 << 14) | 0x7E]
    out = []
    for _ in range(n_general):
        text = " ".join(word() for _ in range(r.choice((1, 1, 2, 3))))
        if r.random() < 0.2:
            text += " !" + word()
        if r.random() < 0.1:
            text = r.choice(("*", "@"))
        out.append(("general", text, r.choice(methods), r.choice(targets)))
    values = {"file": ["mp3", "remix", "OST", "01 ", ".rm", "txt"], "title": None, "artist": ["김", "blue", "밴드", "Moon"],
              "album": ["*", "@", "베스트", "live", "집"], "year": ["200", "1999", "@", "*"],
              "comment": ["ripped", "@", "\\n", "똠"], "genre": ["pop", "@", "*", "가요", "rock|jazz"]}
    for _ in range(n_item):
        items = {}
        for k in r.sample(ITEMS, r.choice((1, 1, 2, 3))):
            pool = values[k]
            v = word() if pool is None else r.choice(pool)
            if k == "title" and r.random() < 0.3:
                v = "!" + v
            items[k] = v
        out.append(("item", items, r.choice((DEFAULT_METHOD, CASE, 0, BLANKS, PREFIX | BLANKS | CASE, WHOLE | CASE)), 0))
    return out


# Every other query also searches the backup-CD catalogues.
QUERIES = [qy if len(qy) == 5 else qy + (i % 2 == 1,) for i, qy in enumerate(FIXED + random_queries())]


def query_id(qy):
    kind, what, method, targets, cd = qy
    text = what if kind == "general" else ",".join("%s=%s" % kv for kv in what.items())
    return "%s[%s]m%d t%d%s" % (kind, text, method, targets, " cd" if cd else "")


# ---- running ----

def cli_args(qy):
    kind, what, method, targets, cd = qy
    args = ["--method", str(method), "--cap", str(CAP)] + (["--cd"] if cd else [])
    if kind == "general":
        args += ["--general", what, "--targets", str(targets)]
    else:
        for k, v in what.items():
            args += ["--item", "%s=%s" % (k, v)]
    return args


def parse_output(out: bytes):
    lines = [json.loads(x) for x in out.decode("utf-8").splitlines()]
    assert lines and isinstance(lines[-1], dict), out[-500:]
    return lines[:-1], lines[-1]


def model_key(qy):
    """Queries that compare the same values run one after the other."""
    kind, what, method, targets, cd = qy
    file_only = method & 0x0F in (PREFIX, WHOLE)
    return (kind, targets, file_only, method & (CASE | BLANKS))


def run_model(lists: Lists, disk_entries: int):
    """(found count, first CAP entry indices) of every query by the model."""
    models, cache, last = {}, {"raw": {}, "values": {}}, None
    for qy in sorted(QUERIES, key=lambda qy: repr(model_key(qy))):
        kind, what, method, targets, cd = qy
        key = model_key(qy)
        if key != last:  # the values are large: one set at a time
            cache["values"].clear()
            if kind == "general" and (last is None or key[:3] != last[:3]):
                cache["raw"].clear()
        last = key
        hits = (model_general(lists, what, method, targets, cache) if kind == "general"
                else model_item(lists, what, method, cache))
        if not cd:  # the CD catalogues' entries come last
            hits = [i for i in hits if i < disk_entries]
        models[query_id(qy)] = (len(hits), sorted(hits)[:CAP], disk_entries if not cd else len(lists))
    return models


@pytest.fixture(scope="module")
def scene(tmp_path_factory):
    """The lists, the native build's answer to every query (run at once while the model reads
    the lists) and the model's answers."""
    base = tmp_path_factory.mktemp("search_oracle")
    made = mcl.make(base, LINES, LOCATIONS, SEED, cd_lines=CD_LINES)
    ini = base / mcl.INI_NAME
    exe = mf.Cli("native")

    def run(qy):
        done = subprocess.run(exe.prefix + ["search", "--ini", str(ini)] + cli_args(qy),
                              capture_output=True, env=exe.env, timeout=600)
        return done.returncode, done.stdout, done.stderr
    # The cores this run may use (taskset), not the machine's: the other lanes' timed window tests
    # need theirs.
    pool = ThreadPoolExecutor(max(2, min(12, len(os.sched_getaffinity(0)) - 2)))
    runs = {query_id(qy): pool.submit(run, qy) for qy in QUERIES}
    lists = Lists()
    for text, path, count in made:
        lists.read(path, next(f for t, f, _ in mcl.LOCATIONS if t == text).encode("cp949"))
    assert len(lists) == LINES
    for name, _ in mcl.CD_FILES:  # in name order, every .cdl before every .cds
        stem = name[:-4].encode()
        lists.read_cd(base / name, "[백업CD] ".encode("cp949") + stem if name.endswith(".cdl") else b"[" + stem + b"] ")
    models = run_model(lists, LINES)
    yield dict(base=base, ini=ini, lists=lists, models=models, runs=runs)
    pool.shutdown(cancel_futures=True)


@pytest.mark.parametrize("qy", QUERIES, ids=query_id)
def test_search_agrees_with_the_model(scene, qy):
    code, out, err = scene["runs"][query_id(qy)].result()
    assert code == 0, err
    rows, result = parse_output(out)
    found, first, scanned = scene["models"][query_id(qy)]
    lists = scene["lists"]
    assert (result["found"], result["scanned"]) == (found, scanned)
    assert result["stopped"] is False
    if QUERIES.index(qy) < len(FIXED):  # chosen to tell faults apart: neither nothing nor everything
        assert 0 < found < scanned
    shown = [row for row in rows if row[0] != "^^"]
    assert len(shown) == len(first)
    assert len(rows) == min(CAP + 1, found)
    for row, i in zip(shown, first):
        assert (row[1] + row[2]).encode("cp949") == lists.path[i]
        assert row[4].encode("cp949") == lists.v1[0][i]
        assert row[24] == str(lists.kind[i])
        if lists.kind[i] == CD_KIND:
            assert row[0].encode("cp949") == lists.label[i]


def test_list_name_is_the_one_refresh_writes(tmp_path):
    """The generator's list names, checked against a refresh of a small real folder."""
    exe = mf.Cli("native")
    name = "똠tiny"  # the trail byte of 똠 is a lower-case c and stays so
    folder = os.fsencode(tmp_path) + b"/" + name.encode("cp949")  # the native build names files in CP949
    os.mkdir(folder)
    Path(os.fsdecode(folder + b"/a.mp3")).write_bytes(b"")
    location = (str(tmp_path) + "/" + name).replace("/", "\\")
    ini = tmp_path / "s.INI"
    ini.write_bytes(("[FindGroup]\r\n0=t\r\n1=\r\nt=%s\r\nDefaulsGroup=t\r\n" % location).encode("cp949"))
    done = subprocess.run(exe.prefix + ["refresh", "--ini", str(ini)], capture_output=True, env=exe.env, timeout=60)
    assert done.returncode == 0, done.stderr
    listed = mcl.list_name((location + "\\").encode("cp949"), b"*.mp3")
    assert (tmp_path / listed).is_file(), sorted(p.name for p in tmp_path.iterdir())
    assert (tmp_path / listed).read_bytes().startswith(b'"' + mcl.upper_ascii(location.encode("cp949")) + b'\\a.mp3"')


def test_windows_build_finds_the_same(scene):
    """One query through the Windows build under Wine: its own command line and file names, the
    CD catalogues found by listing the folder."""
    qy = next(qy for qy in QUERIES if qy[0] == "general" and qy[4])
    exe = mf.Cli("wine")
    code, out, err = exe.run("search", "--ini", exe.path(scene["ini"]), *cli_args(qy))
    assert code == 0, err
    rows, result = parse_output(out)
    n_rows, n_result = parse_output(scene["runs"][query_id(qy)].result()[1])
    assert (result["found"], result["scanned"]) == (n_result["found"], n_result["scanned"])
    assert [r[1:] for r in rows] == [r[1:] for r in n_rows]  # column 0 names the volume
