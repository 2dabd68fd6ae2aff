"""Times pilot-tool dump of one script in a crowded and in an empty pilot folder."""
import os
import statistics
import subprocess
import sys
import time

tool, work = sys.argv[1], sys.argv[2]
files, named, runs = 100_000, 2_000, 7

script = "".join(f"LoadPic({i % 50},\tPIC\\F{i * 50:06d}.PNG);\r\n" for i in range(named))
for name, count in (("crowded", files), ("empty", 0)):
    folder = os.path.join(work, name)
    os.makedirs(os.path.join(folder, "pic"))
    with open(os.path.join(folder, "pilot.spt"), "w", newline="") as f:
        f.write(script)
    for i in range(count):
        open(os.path.join(folder, "pic", f"f{i:06d}.png"), "wb").close()


def run(name):
    start = time.perf_counter()
    subprocess.run([tool, "dump", os.path.join(work, name, "pilot.spt")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


times = {"crowded": [], "empty": []}
run("crowded")  # the folder's entries into the page cache
for _ in range(runs):
    for name in times:
        times[name].append(run(name))
crowded, empty = (statistics.median(times[n]) for n in ("crowded", "empty"))
print(f"lookup: open, 2,000 names in another case, pic/ of {files:,} files: {crowded * 1000:.0f} ms")
print(f"lookup: the same script, empty pic/: {empty * 1000:.0f} ms")
print(f"lookup: crowded / empty: {crowded / empty:.2f} x (target: <= 2 x)")
