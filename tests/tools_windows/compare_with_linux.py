#!/usr/bin/env python3
"""pilot-tool.exe under Wine against the Linux pilot-tool: the same dump and the same check
report, byte for byte, and the same saved folder, file for file, of the sample pilot and of
pilots written here with what scripts hold (code page 932 names, statements the reader drops,
waits out of range, missing, broken and case-twisted files, messages).
Usage: compare_with_linux.py LINUX_TOOL SAMPLE_FOLDER WINDOWS_TOOL EMULATOR..."""
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def pilots(root, sample):
    """Folders of made-up pilots, each with its pilot.spt, pilot.txt and a message."""
    scripts = {
        "plain": b"LoadPic(0,\tbase.png);\r\nLoadOgg(3,\tvoice.ogg);\r\nAnimation(0)\r\n"
                 b"#30; ChangePic(0); PlayOgg(3);\r\n#0;\r\n",
        "japanese": "LoadPic(1,\t表示.png);\r\n// コメント\r\nAnimation(1)\r\n#15; ChangePic(1);\r\n"
                    .encode("cp932"),
        "dropped": b"LoadPic(50,\tx.png);\r\nLoadOgg(-1,\ty.ogg);\r\nChangePic(0);\r\n"
                   b"Animation(2)\r\n#32768; ChangePic(0);\r\n#-5;\r\nAnimation(12)\r\n#3;\r\n",
        "odd": b"\xef\xbb\xbfLoadPic( 2 ,pic\\a.png);Animation(9)#1;#2;#3;\r\n\x81",
        # The sample's pictures and clips under other names and letter cases, a picture and a
        # clip that do not decode, a clip that fills two slots.
        "media": "LoadPic(0,\tPIC\\Base.PNG);\r\nLoadPic(1,\tpic/笑顔.png);\r\nLoadPic(2,\tpic/bad.png);\r\n"
                 "LoadOgg(0,\togg/attack.ogg);\r\nLoadOgg(1,\tOgg/ATTACK.ogg);\r\nLoadOgg(2,\togg/bad.ogg);\r\n"
                 "Animation(0)\r\n#20; ChangePic(1); PlayOgg(0);\r\n#40; ChangePic(2); PlayOgg(2);\r\n"
                 .encode("cp932"),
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
        if name == "media":
            os.makedirs(os.path.join(folder, "pic"))
            os.makedirs(os.path.join(folder, "ogg"))
            shutil.copy(os.path.join(sample, "pic", "base.png"), os.path.join(folder, "pic"))
            shutil.copy(os.path.join(sample, "pic", "smile.png"),
                        os.path.join(folder, "pic", "笑顔.png"))
            shutil.copy(os.path.join(sample, "ogg", "attack.ogg"), os.path.join(folder, "ogg"))
            with open(os.path.join(folder, "pic", "bad.png"), "wb") as out:
                out.write(b"\x89PNG\r\n\x1a\n and no more")
            with open(os.path.join(folder, "ogg", "bad.ogg"), "wb") as out:
                out.write(b"OggS and no more")
        yield folder


def run(command, arguments):
    done = subprocess.run(command + arguments, capture_output=True, timeout=120)
    return done.returncode, done.stdout


def tree(folder):
    """Every file below folder with its bytes, every folder with None."""
    found = {}
    for top, folders, files in os.walk(folder):
        for name in folders:
            found[os.path.relpath(os.path.join(top, name), folder)] = None
        for name in files:
            with open(os.path.join(top, name), "rb") as f:
                found[os.path.relpath(os.path.join(top, name), folder)] = f.read()
    return found


def main():
    linux, sample, windows, emulator = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    if not os.access(linux, os.X_OK):
        print(f"no Linux pilot-tool at {linux}: build the default preset first")
        return SKIP
    failed = 0
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "made"))
        for folder in [sample, *pilots(os.path.join(root, "made"), sample)]:
            script = os.path.join(folder, "pilot.spt")
            for arguments in (["dump", script], ["check", "--json", script]):
                expected = run([linux], arguments)
                got = run(emulator + [windows], arguments)
                if got != expected:
                    failed += 1
                    print(f"{arguments[0]} {folder}: Linux gives {expected}\nWindows gives {got}")
                else:
                    print(f"{arguments[0]} {folder}: the same ({len(got[1])} bytes, status {got[0]})")
            # The save: the same status and report, and the same files written.
            saved = {}
            for system, command in (("linux", [linux]), ("windows", emulator + [windows])):
                out = os.path.join(root, "saved", system, os.path.basename(folder))
                os.makedirs(out)
                saved[system] = (run(command, ["save", script, out]), tree(out))
            if saved["linux"] != saved["windows"]:
                failed += 1
                print(f"save {folder}: Linux gives {saved['linux'][0]}, files "
                      f"{sorted(saved['linux'][1])}\nWindows gives {saved['windows'][0]}, files "
                      f"{sorted(saved['windows'][1])}")
            else:
                print(f"save {folder}: the same ({len(saved['linux'][1])} entries, "
                      f"status {saved['linux'][0][0]})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
