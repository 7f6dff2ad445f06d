#!/usr/bin/env python3
"""Writes the default folder-listing site: HTTPFS/FileList.frm (CP949) and the GIF icons it
names, drawn here from simple shapes and a small pixel font.

Usage: gen_listing_site.py [output folder]   (default: httpfs/site beside this script's folder)
"""
import os
import struct
import sys

PALETTE = [
    (255, 255, 255),  # 0 transparent background
    (0, 0, 0),        # 1 outline
    (240, 200, 60),   # 2 folder yellow
    (200, 150, 30),   # 3 folder shade
    (40, 90, 200),    # 4 blue
    (210, 40, 40),    # 5 red
    (40, 150, 60),    # 6 green
    (250, 250, 250),  # 7 paper
    (150, 150, 150),  # 8 grey
    (120, 60, 160),   # 9 purple
    (230, 120, 30),   # 10 orange
    (90, 90, 90),     # 11 dark grey
    (255, 255, 255), (255, 255, 255), (255, 255, 255), (255, 255, 255),
]

FONT = {  # 3 x 5 capitals and digits
    "A": ["010", "101", "111", "101", "101"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "I": ["111", "010", "010", "010", "111"],
    "L": ["100", "100", "100", "100", "111"], "M": ["101", "111", "111", "101", "101"],
    "P": ["110", "101", "110", "100", "100"], "R": ["110", "101", "110", "101", "101"],
    "T": ["111", "010", "010", "010", "010"], "X": ["101", "101", "010", "101", "101"],
    "Z": ["111", "001", "010", "100", "111"], "3": ["111", "001", "011", "001", "111"],
    "U": ["101", "101", "101", "101", "111"],
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[0] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, fill, outline=1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                self.put(x, y, outline if edge and outline is not None else fill)

    def text(self, x, y, word, colour):
        for letter in word:
            for row, bits in enumerate(FONT[letter]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.put(x + col, y + row, colour)
            x += 4

    def triangle_right(self, x0, y0, size, colour):
        for i in range(size):
            for y in range(y0 + i, y0 + 2 * size - 1 - i):
                self.put(x0 + i, y, colour)

    def arrow_down(self, cx, y0, colour):
        for y in range(y0, y0 + 6):
            self.put(cx, y, colour)
            self.put(cx + 1, y, colour)
        for i in range(5):
            for x in range(cx - 4 + i, cx + 6 - i):
                self.put(x, y0 + 6 + i, colour)

    def arrow_up(self, cx, y0, colour):
        for i in range(4):
            for x in range(cx - i, cx + 2 + i):
                self.put(x, y0 + i, colour)
        for y in range(y0 + 4, y0 + 8):
            self.put(cx, y, colour)
            self.put(cx + 1, y, colour)


def folder(c):
    c.rect(1, 3, 6, 5, 3)
    c.rect(1, 5, 14, 13, 2)


def page(c, label=None, colour=4):
    c.rect(2, 1, 13, 14, 7)
    if label:
        c.text(2 + (12 - 4 * len(label) + 1) // 2, 6, label, colour)
    else:
        for y in (4, 6, 8, 10, 12):
            for x in range(4, 12):
                c.put(x, y, 8)


def icon_dir(c):
    folder(c)


def icon_updir(c):
    folder(c)
    c.arrow_up(7, 6, 5)


def icon_mp3(c):
    c.rect(0, 2, 15, 13, 4)
    c.text(2, 6, "MP3", 7)


def icon_download(c):
    c.arrow_down(7, 1, 6)
    c.rect(2, 13, 13, 14, 6)


def icon_txt(c):
    page(c)


def icon_rm(c):
    page(c, "RM", 5)


def icon_zip(c):
    c.rect(1, 3, 14, 13, 10)
    for y in range(3, 14, 2):
        c.put(7, y, 1)
        c.put(8, y + 1, 1)


def icon_note(c):
    page(c, None)
    for x in range(5, 11):
        c.put(x, 4, 1)
    for y in range(4, 11):
        c.put(10, y, 1)
    c.rect(7, 10, 10, 12, 1)


def icon_media(c):
    c.rect(1, 2, 14, 13, 11)
    for y in (3, 6, 9, 12):
        c.put(2, y, 7)
        c.put(13, y, 7)
    c.triangle_right(6, 4, 4, 7)


def icon_audio(c):
    c.rect(2, 5, 5, 10, 9)
    for i in range(5):
        for y in range(5 - i, 11 + i):
            c.put(6 + i, y, 9)
    for y in (4, 7, 10):
        c.put(13, y + 1, 8)


def icon_etc(c):
    page(c, None)


def icon_listen_all(c):
    c.rect(0, 1, c.width - 1, 14, 6)
    c.triangle_right(3, 4, 4, 7)
    c.text(10, 6, "ALL", 7)


ICONS = [
    ("DIR.GIF", 16, icon_dir), ("UPDIR.GIF", 16, icon_updir), ("MP3.GIF", 16, icon_mp3),
    ("DOWNLOAD.GIF", 16, icon_download), ("TXT.GIF", 16, icon_txt), ("RM.GIF", 16, icon_rm),
    ("ZIP.GIF", 16, icon_zip), ("NOTE.GIF", 16, icon_note), ("MEDIA.GIF", 16, icon_media),
    ("AUDIO.GIF", 16, icon_audio), ("ETC.GIF", 16, icon_etc), ("ListenAll.gif", 24, icon_listen_all),
]


def lzw_codes(indices, min_code_size):
    """Pixel codes with a clear code often enough that every code keeps min_code_size + 1 bits."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes = []
    run = (1 << (min_code_size + 1)) - (1 << min_code_size) - 4
    for start in range(0, len(indices), run):
        codes.append(clear)
        codes.extend(indices[start:start + run])
    codes.append(end)
    return codes


def pack(codes, width):
    out, value, bits = bytearray(), 0, 0
    for code in codes:
        value |= code << bits
        bits += width
        while bits >= 8:
            out.append(value & 0xFF)
            value >>= 8
            bits -= 8
    if bits:
        out.append(value & 0xFF)
    return bytes(out)


def gif(canvas):
    min_code_size = 4
    indices = [p for row in canvas.pixels for p in row]
    data = pack(lzw_codes(indices, min_code_size), min_code_size + 1)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    palette = b"".join(bytes(colour) for colour in PALETTE)
    return (b"GIF89a" + struct.pack("<HHBBB", canvas.width, canvas.height, 0x80 | 0x33, 0, 0) + palette
            + b"\x21\xF9\x04\x01\x00\x00\x00\x00"  # colour 0 is transparent
            + b"\x2C" + struct.pack("<HHHHB", 0, 0, canvas.width, canvas.height, 0)
            + bytes([min_code_size]) + blocks + b"\x00\x3B")


FILE_LIST = """<html lang="ko">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=euc-kr">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Sonarix HttpFS - <?=$HttpTitle?></title>
<style>
body { font-family: sans-serif; font-size: 10pt; background: #f4f6fa; margin: 12px; }
h1 { font-size: 13pt; margin: 4px 0 10px 0; overflow-wrap: anywhere; }
a { color: #1a4fb4; text-decoration: none; }
a:hover { text-decoration: underline; }
a.big { font-size: 11pt; margin-right: 12px; }
button.play { border: 1px solid #b8c4da; background: #ffffff; border-radius: 3px; cursor: pointer; padding: 0 5px; }
audio { display: block; width: 100%; max-width: 480px; margin: 4px 0 8px 0; }
.list { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; background: #ffffff; }
th { background: #dfe6f3; text-align: left; padding: 4px 6px; font-weight: normal; white-space: nowrap; }
td { padding: 3px 6px; border-top: 1px solid #e8ecf3; vertical-align: middle; word-break: keep-all;
     overflow-wrap: anywhere; }
td.size { text-align: right; white-space: nowrap; }
td.time { white-space: nowrap; color: #555555; }
.unit { color: #777777; font-size: 9pt; }
img { vertical-align: middle; border: 0; }
.tail { margin-top: 8px; color: #555555; }
@media (max-width: 600px) {
  body { margin: 6px; }
  th, td { padding: 3px 4px; }
  .time, .album { display: none; }
  .unit { display: block; }
}
</style>
</head>
<body>
<h1>위치: <?=$CurrPath?></h1>
<p><?=$UpPath?> <?=$ListenAll?></p>
<audio id=player controls preload=none></audio>
<div class=list>
<table>
<tr><th><a href="<?=$SortName?>">이름</a></th><th><a href="<?=$SortSize?>">크기</a></th><th class=time><a href="<?=$SortTime?>">시간</a></th>
<th><a href="<?=$SortArtist?>">가수</a></th><th><a href="<?=$SortTitle?>">곡명</a></th><th class=album><a href="<?=$SortAlbum?>">앨범</a></th></tr>
<repeat>
<tr><td><?=$FileName?></td><td class=size><?=$FileSize?> <span class=unit><?=$FileSizeUnit?></span></td><td class=time><?=$FileTime?></td>
<td><?=$Artist?></td><td><?=$SongSubj?></td><td class=album><?=$AlbumTitle?></td></tr>
</repeat>
</table>
</div>
<p class=tail><?=$DirInfo?><br><?=$Version?></p>
<script>
// A row's play button plays its song in the page's own player.
document.addEventListener("click", function (e) {
  var button = e.target.closest("button.play");
  if (!button) return;
  var player = document.getElementById("player");
  player.src = button.getAttribute("data-src");
  player.play();
});
</script>
</body>
</html>
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "httpfs", "site")
    folder = os.path.join(out, "HTTPFS")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "FileList.frm"), "wb") as f:
        f.write(FILE_LIST.replace("\n", "\r\n").encode("cp949"))
    for name, width, draw in ICONS:
        canvas = Canvas(width, 16)
        draw(canvas)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(gif(canvas))


if __name__ == "__main__":
    main()
