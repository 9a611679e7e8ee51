#!/usr/bin/env python3
"""Writes the tricky INI files that the profile functions and the saver's reader must read alike."""
import sys
from pathlib import Path

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)

def crlf(s):
    return s.replace("\n", "\r\n")

files = {
    "basic.ini": crlf(
        "[Set]\nStetchImage=1\nRandomImage=0\nImageInterval=0x0A\nnagText=Bye$$now\n"
        "[Caption]\nPosition=3\nFontName=Arial\n"
        "[Transitions]\n30=0\n31=1\n33=yes\n"
        "[Pictures]\nC:\\Pics\\a.jpg=1\nC:\\Pics\\=1\nC:\\My**Pics\\b.jpg=\n"
        "[captions]\na.jpg=A caption = with equals\n").encode("latin-1"),
    "whitespace.ini": (
        b"  [Set]  \r\n"
        b"\t Spaced Key \t=\t spaced value \t\r\n"
        b"[ Padded ]\r\nk=1\r\n"
        b"[Ctl]\r\n"
        b"\x0bvt=\x0cff\x0b\r\n"
        b"\x1asub=\x1a1\x1a\r\n"
        b"\x1cfs=\x1d1\x1e\r\n"
        b"\xa0nbsp\xa0=\xa0x\xa0\r\n"
        b"a b = c d \r\n"),
    "quotes.ini": crlf(
        "[Q]\ndq=\"x\"\nsq='x'\nmixed=\"x'\nlone=\"\nempty=\"\"\nsingleempty=''\n"
        "spaced=\" a \"\ninner=a\"b\"c\nnested=\"'x'\"\nhalf=\"abc\n").encode(),
    "comments.ini": crlf(
        "; leading comment\n[C]\n;key=1\n # hash=2\nplain line\n=novalue\n==x\n"
        "k;=3\n  ;indented=4\nlast=5\n").encode(),
    "duplicates.ini": crlf(
        "[Dup]\nk=first\nK=second\nother=1\n[dup]\nk=third\nnew=4\n[DUP]\nx=5\n").encode(),
    "lf.ini": b"[L]\na=1\nb=2\n\n\n[M]\nc=3",
    "cr-only.ini": b"[R]\ra=1\rb=2\r[S]\rc=3\r",
    "mixed-endings.ini": b"[X]\r\na=1\nb=2\r\r\nc=3\n\r\n[Y]\r\nd=4",
    "highbytes.ini": (
        b"[\xc9b\xe8ne]\r\n\xc9T\xc9=\xe9t\xe9\r\n"
        b"caf\xe9=cr\xe8me br\xfbl\xe9e\r\n"
        b"\x8a\x8c\x8e\x9f=\x9a\x9c\x9e\xff\r\n"
        b"[Bytes]\r\n" + b"".join(b"k%02x=%c\r\n" % (i, i) for i in range(0x80, 0x100) if i != 0xa0)),
    "nul.ini": b"[N]\r\nab\x00cd=1\r\nv=12\x0034\r\n[Se\x00ction]\r\nk=2\r\n\x00=3\r\n",
    "brackets.ini": crlf(
        "[a]b]\nk1=1\n[unterminated\nk2=2\n[]\nk3=3\n[[x]]\nk4=4\n[y] trailing\nk5=5\n"
        "[Set]\nkey=[v]\n[after\n").encode(),
    "bom.ini": b"\xef\xbb\xbf[Set]\r\nStetchImage=1\r\n[Caption]\r\nX=5\r\n",
    "long.ini": ("[Long]\r\nvalue=" + "v" * 3000 + "\r\n" + "k" * 300 + "=long key\r\n"
                 + "[Many]\r\n" + "".join("C:\\Pictures\\p%05d.jpg=1\r\n" % i for i in range(20000))
                 ).encode(),
    "empty.ini": b"",
    "no-sections.ini": b"a=1\r\nb=2\r\n",
}

for name, data in files.items():
    (out / name).write_bytes(data)
print(" ".join(str(out / n) for n in files))
