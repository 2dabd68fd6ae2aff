#!/usr/bin/env python3
"""pilot-tool.exe under Wine against the Linux pilot-tool: the same dump, byte for byte, of the
sample pilot and of pilots written here with what scripts hold (code page 932 names, statements
the reader drops, waits out of range, missing files, messages).
Usage: compare_dump.py LINUX_TOOL SAMPLE_FOLDER WINDOWS_TOOL EMULATOR..."""
import os
import subprocess
import sys
import tempfile

SKIP = 77


def pilots(root):
    """Folders of made-up pilots, each with its pilot.spt, pilot.txt and a message."""
    scripts = {
        "plain": b"LoadPic(0,\tbase.png);\r\nLoadOgg(3,\tvoice.ogg);\r\nAnimation(0)\r\n"
                 b"#30; ChangePic(0); PlayOgg(3);\r\n#0;\r\n",
        "japanese": "LoadPic(1,\t表示.png);\r\n// コメント\r\nAnimation(1)\r\n#15; ChangePic(1);\r\n"
                    .encode("cp932"),
        "dropped": b"LoadPic(50,\tx.png);\r\nLoadOgg(-1,\ty.ogg);\r\nChangePic(0);\r\n"
                   b"Animation(2)\r\n#32768; ChangePic(0);\r\n#-5;\r\nAnimation(12)\r\n#3;\r\n",
        "odd": b"\xef\xbb\xbfLoadPic( 2 ,pic\\a.png);Animation(9)#1;#2;#3;\r\n\x81",
    }
    for name, script in scripts.items():
        folder = os.path.join(root, name)
        os.makedirs(folder)
        with open(os.path.join(folder, "pilot.spt"), "wb") as out:
            out.write(script)
        with open(os.path.join(folder, "pilot.txt"), "wb") as out:
            out.write("ヒカリ".encode("cp932"))
        with open(os.path.join(folder, "0.txt"), "wb") as out:
            out.write("出撃します！\r\n".encode("cp932"))
        yield folder


def dump(command, script):
    run = subprocess.run(command + ["dump", script], capture_output=True, timeout=120)
    return run.returncode, run.stdout


def main():
    linux, sample, windows, emulator = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    if not os.access(linux, os.X_OK):
        print(f"no Linux pilot-tool at {linux}: build the default preset first")
        return SKIP
    failed = 0
    with tempfile.TemporaryDirectory() as root:
        for folder in [sample, *pilots(root)]:
            script = os.path.join(folder, "pilot.spt")
            expected = dump([linux], script)
            got = dump(emulator + [windows], script)
            if got != expected:
                failed += 1
                print(f"{folder}: Linux gives {expected}\nWindows gives {got}")
            else:
                print(f"{folder}: the same ({len(got[1])} bytes, status {got[0]})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
