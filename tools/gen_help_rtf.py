#!/usr/bin/env python3
"""Turns the help texts (UTF-8) into the RTF the help windows stream into their rich edit.

The RTF names code page 949 and writes every CP949 byte of the Korean text as a \\'hh
escape, so the file itself is plain ASCII and the rich edit rebuilds the Hangul from it.

Markup of the text files, one paragraph per line:
  "# text"   title        "## text"  heading        "- text"  list item
  empty line: an empty paragraph; anything else: a plain paragraph.

Usage: gen_help_rtf.py [folder]   (default: ui/res beside this script's folder)
Converts help.txt -> help.rtf and release_notes.txt -> release_notes.rtf in that folder.
"""

import os
import sys

HEADER = (r"{\rtf1\ansi\ansicpg949\deff0\deflang1042"
          r"{\fonttbl{\f0\fnil\fcharset129 Gulim;}}"
          r"{\colortbl;\red0\green0\blue128;}"
          "\n" r"\viewkind4\uc1\pard\f0\fs18" "\n")
PLAIN = r"\pard\sa60\fi0\li0 "


def escape(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            if ord(ch) < 0x20:
                raise ValueError("control character in help text: %r" % ch)
            out.append(ch)
        else:
            out.append("".join("\\'%02x" % b for b in ch.encode("cp949")))
    return "".join(out)


def paragraph(line):
    if line.startswith("## "):
        return r"\pard\sa60\b\cf1 " + escape(line[3:]) + r"\cf0\b0\par"
    if line.startswith("# "):
        return r"\pard\sa120\b\fs24\cf1 " + escape(line[2:]) + r"\cf0\fs18\b0\par"
    if line.startswith("- "):
        return r"\pard\sa40\tx240\fi-240\li240 \'a1\'a4\tab " + escape(line[2:]) + r"\par"
    if not line.strip():
        return PLAIN + r"\par"
    return PLAIN + escape(line) + r"\par"


def convert(text):
    lines = text.replace("\r\n", "\n").rstrip("\n").split("\n")
    return HEADER + "\n".join(paragraph(line) for line in lines) + "\n}\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "ui", "res")
    for name in ("help", "release_notes"):
        with open(os.path.join(folder, name + ".txt"), encoding="utf-8") as f:
            rtf = convert(f.read())
        with open(os.path.join(folder, name + ".rtf"), "w", encoding="ascii", newline="\r\n") as f:
            f.write(rtf)


if __name__ == "__main__":
    main()
