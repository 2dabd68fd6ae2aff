"""Times decode_ogg (DecodeOggFile into memory, as the editor loads a clip) against oggdec
decoding the same file to a raw PCM file, and prints the figures."""
import filecmp
import os
import statistics
import subprocess
import sys
import time

RUNS = 9
tool, work = sys.argv[1], sys.argv[2]
clip = os.path.join(work, "clip.ogg")
ours_raw, reference_raw = os.path.join(work, "ours.raw"), os.path.join(work, "oggdec.raw")
commands = {
    "ours": [tool, clip],
    "oggdec": ["oggdec", "-Q", "-R", "-o", reference_raw, clip],
}


def run(command):
    """Wall time of one whole process, and its CPU time."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} failed with status {status}")
    return elapsed, usage.ru_utime + usage.ru_stime


# Both decoders give the same PCM (checked once, untimed).
subprocess.run([tool, clip, ours_raw], check=True)
subprocess.run(commands["oggdec"], check=True)
same = filecmp.cmp(ours_raw, reference_raw, shallow=False)
pcm = os.path.getsize(reference_raw)

walls = {name: [] for name in commands}
cpus = {name: [] for name in commands}
for i in range(RUNS):
    for name in (["ours", "oggdec"] if i % 2 == 0 else ["oggdec", "ours"]):
        wall, cpu = run(commands[name])
        walls[name].append(wall)
        cpus[name].append(cpu)

# Peak memory from the process's own high-water mark (a child's rusage would count the
# forking parent's pages too).
rises = []
for _ in range(3):
    baseline, peak = map(int, subprocess.run([tool, "--memory", clip], check=True,
                                             capture_output=True, text=True).stdout.split())
    rises.append((peak - baseline) * 1024)
above = max(rises)

ours, reference = statistics.median(walls["ours"]), statistics.median(walls["oggdec"])
ours_cpu, reference_cpu = statistics.median(cpus["ours"]), statistics.median(cpus["oggdec"])
MB = 1e6
print(f"sound_decode_60s_stereo_ours: {ours:.3f} s (target: <= {1.05 * reference:.3f} s, 1.05 x oggdec)")
print(f"sound_decode_60s_stereo_oggdec: {reference:.3f} s (target: reference)")
print(f"sound_decode_time_ratio: {ours / reference:.3f} x (target: <= 1.05)")
print(f"sound_decode_cpu_time_ratio: {ours_cpu / reference_cpu:.3f} x "
      f"(target: none, CPU {ours_cpu:.3f} s vs {reference_cpu:.3f} s; less sensitive to a busy machine)")
print(f"sound_decode_peak_memory_above_baseline: {above / MB:.2f} MB "
      f"(target: <= {pcm * 1.10 / MB:.2f} MB, PCM {pcm / MB:.2f} MB + 10 %)")
print(f"sound_decode_pcm_matches_oggdec: {1 if same else 0} bool (target: 1)")
