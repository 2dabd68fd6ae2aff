"""Writes a pilot script of about 50 MB: ten animations of 270,000 steps each (2.7 million).

Usage: make_script.py PATH"""
import sys

STEPS_PER_ANIMATION = 270_000

with open(sys.argv[1], "wb") as out:
    for a in range(10):
        lines = [b"Animation(%d)\r\n" % a]
        for i in range(STEPS_PER_ANIMATION):
            lines.append(b"#%d;ChangePic(%d);\r\n" % (16 + i % 84, i % 10))
        lines.append(b"\r\n\r\n")
        out.write(b"".join(lines))
