#!/usr/bin/env python3
"""Makes the sample pilot in examples/sample/Hikari: pictures drawn by code, voice clips
synthesised and encoded to Ogg Vorbis with oggenc (vorbis-tools), and the pilot script,
name and messages in code page 932 with CR LF line ends, as the editor writes them."""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

W, H = 200, 150
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "sample", "Hikari")


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def face(mood):
    """A round face on a coloured sky; mood changes the colours, eyes and mouth."""
    sky = {"base": (90, 140, 220), "smile": (250, 190, 90), "angry": (200, 60, 50),
           "hurt": (120, 110, 160)}[mood]
    rows = []
    cx, cy, r = W / 2, H / 2 + 5, 58
    for y in range(H):
        row = []
        for x in range(W):
            d = math.hypot(x - cx, y - cy)
            color = tuple(int(c * (0.7 + 0.3 * y / H)) for c in sky) + (255,)
            if d < r:
                color = (255, 220, 185, 255)
                for ex in (cx - 22, cx + 22):  # eyes
                    ey = cy - 14
                    if mood == "angry" and abs((y - ey) + (x - ex) * (0.5 if ex < cx else -0.5)) < 2 and abs(x - ex) < 12:
                        color = (40, 20, 20, 255)
                    if mood == "hurt" and abs(abs(x - ex) - abs(y - ey)) < 2 and abs(x - ex) < 7:
                        color = (40, 20, 20, 255)
                    elif mood != "hurt" and math.hypot(x - ex, y - ey) < 6:
                        color = (40, 30, 30, 255)
                mx, my = x - cx, y - (cy + 22)
                bend = {"base": 0.0, "smile": -0.02, "angry": 0.02, "hurt": 0.01}[mood]
                if abs(mx) < 24 and abs(my - bend * mx * mx) < 2.5:
                    color = (150, 40, 50, 255)
            elif d < r + 3:
                color = (60, 40, 30, 255)
            row.extend(color)
        rows.append(row)
    return rows


def voice(path, f0, f1, seconds, rate=22050):
    """A vowel-like tone gliding from f0 to f1 Hz, with a soft attack and release."""
    n = int(seconds * rate)
    samples = bytearray()
    phase = 0.0
    for i in range(n):
        t = i / n
        f = f0 + (f1 - f0) * t
        phase += 2 * math.pi * f / rate
        env = min(1.0, i / (0.02 * rate)) * min(1.0, (n - i) / (0.08 * rate))
        s = math.sin(phase) * 0.6 + math.sin(2 * phase) * 0.25 + math.sin(3 * phase) * 0.1
        samples += struct.pack("<h", int(max(-1, min(1, s * env * 0.8)) * 32767))
    with tempfile.NamedTemporaryFile(suffix=".raw") as raw:
        raw.write(samples)
        raw.flush()
        subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", str(rate), "-q", "2",
                        "--serial", "1", "-o", path, raw.name], check=True)


def cp932(text):
    return text.encode("cp932")


def main():
    os.makedirs(os.path.join(OUT, "pic"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "ogg"), exist_ok=True)
    pictures = ["base.png", "smile.png", "angry.png", "hurt.png"]
    for i, name in enumerate(pictures):
        png(os.path.join(OUT, "pic", name), face(["base", "smile", "angry", "hurt"][i]))
    sounds = {10: ("attack.ogg", 220, 440, 0.5), 20: ("damage.ogg", 500, 180, 0.45),
              25: ("death.ogg", 300, 90, 0.9), 0: ("hello.ogg", 260, 330, 0.6)}
    for slot, (name, f0, f1, sec) in sounds.items():
        voice(os.path.join(OUT, "ogg", name), f0, f1, sec)

    groups = ["攻撃", "強攻撃", "ダメージ", "死亡", "破壊", "復活", "起き上がり"]
    lines = [f"LoadPic({i},\tpic/{n});" for i, n in enumerate(pictures)] + ["", ""]
    for slot in range(50):
        if slot >= 10 and slot < 45 and slot % 5 == 0:
            lines.append("'" + groups[(slot - 10) // 5])
        if slot in sounds:
            lines.append(f"LoadOgg({slot},\togg/{sounds[slot][0]});")
    lines += ["", ""]
    animations = {
        0: [(30, 0, 0), (40, 1, None), (30, 0, None)],
        1: [(20, 2, 10), (20, 1, None)],
        2: [(25, 3, 20), (25, 0, None)],
        3: [(60, 3, 25)],
        # A long animation for watching (and measuring) the preview: about 20 seconds.
        9: [(60, (i % 4), (10 if i % 4 == 1 else None)) for i in range(20)],
    }
    for a in range(10):
        lines.append(f"Animation({a})")
        for wait, pic, sound in animations.get(a, [(0, 0, None)]):
            line = f"#{wait}; ChangePic({pic});"
            if sound is not None:
                line += f"PlayOgg({sound});"
            lines.append(line)
        lines += ["", ""]
    with open(os.path.join(OUT, "pilot.spt"), "wb") as f:
        f.write(b"".join(cp932(l) + b"\r\n" for l in lines))
    with open(os.path.join(OUT, "pilot.txt"), "wb") as f:
        f.write(cp932("ヒカリ"))
    messages = {0: "ヒカリ、出撃します！", 1: "いっけぇー！", 2: "きゃあっ！", 3: "ごめん…みんな…"}
    for n, text in messages.items():
        with open(os.path.join(OUT, f"{n}.txt"), "wb") as f:
            f.write(cp932(text))
    print("sample pilot written to", OUT)


if __name__ == "__main__":
    sys.exit(main())
