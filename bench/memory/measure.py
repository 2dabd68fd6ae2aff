"""Measures the peak resident size of the editor's open, a video render, dump and check of the
hostile pilot against the pilot's sound budget, and prints the figures.

Usage: measure.py BUILD_DIR WORK_DIR (WORK_DIR/pilot: the hostile pilot)."""
import json
import os
import subprocess
import sys
import time

BUDGET = 1 << 30  # kPilotSoundBudget (sound/sound_budget.h)
MIB = 1 << 20
build, work = sys.argv[1], sys.argv[2]
pilot = os.path.join(work, "pilot")
script = os.path.join(pilot, "pilot.spt")
tool = os.path.join(build, "tools", "pilot-tool")
editor = os.path.join(build, "bench", "memory", "bench_memory_editor")


def peak_of(command):
    """Runs one whole process; its exit status, standard output, max RSS in bytes and seconds."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    out = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, out, usage.ru_maxrss * 1024, time.perf_counter() - start


def times_budget(peak):
    return f"{peak / MIB:.0f} MiB = {peak / BUDGET:.3f} x the budget"


# What the pilot would decode to without a budget: dump sums every clip up (holding none).
status, out, dump_peak, dump_s = peak_of([tool, "dump", script])
if status != 0:
    sys.exit(f"pilot-tool dump failed with status {status}")
sounds = json.loads(out)["sounds"]
pcm = sum(s["pcmBytes"] for s in sounds)
if len(sounds) != 50 or any(s["pcmBytes"] != sounds[0]["pcmBytes"] for s in sounds):
    sys.exit("pilot-tool dump did not find 50 equal clips")
ogg = sum(os.path.getsize(os.path.join(pilot, "ogg", name))
          for name in os.listdir(os.path.join(pilot, "ogg")))
print(f"memory_hostile_pilot: {ogg / 1e6:.1f} MB of Ogg Vorbis decoding to {pcm / MIB:.0f} MiB "
      f"of PCM, {pcm / BUDGET:.1f} x the budget of {BUDGET / MIB:.0f} MiB (target: none)")

status, out, editor_peak, _ = peak_of([editor, pilot])
if status != 0:
    sys.exit(f"bench_memory_editor failed with status {status}")
found = dict(line.split() for line in out.splitlines())
fits = BUDGET // sounds[0]["pcmBytes"]
if int(found["loaded"]) != fits or int(found["refused"]) != 50 - fits or \
        int(found["messages"]) != 1:
    sys.exit(f"the editor loaded {found['loaded']} clips and refused {found['refused']} "
             f"({found['messages']} messages) instead of {fits}, {50 - fits} and 1")
print(f"memory_editor_open_peak: {times_budget(editor_peak)} (target: <= 1.2 x; "
      f"{found['loaded']} clips loaded, {found['refused']} refused with the message; "
      f"{int(found['held']) / MIB:.0f} MiB held of the budget, resident "
      f"{int(found['base']) / MIB:.0f} MiB before the open and {int(found['after']) / MIB:.0f} "
      f"MiB after; open {float(found['seconds']):.1f} s)")

video = os.path.join(work, "a.webm")
status, _, render_peak, render_s = peak_of(
    [tool, "render", script, "--animation", "0", "-o", video])
if status != 0 or not os.path.exists(video):
    sys.exit(f"pilot-tool render failed with status {status}")
print(f"memory_render_peak: {times_budget(render_peak)} (target: <= 1.2 x; "
      f"pilot-tool render of Animation0 to WebM, {render_s:.1f} s)")

print(f"memory_dump_peak: {times_budget(dump_peak)} (target: <= 0.1 x, far below: "
      f"no samples held; {dump_s:.1f} s)")

status, out, check_peak, check_s = peak_of([tool, "check", script])
over = out.count("clip passes the editor's sound budget")
if status != 1 or over != 50 - fits:
    sys.exit(f"pilot-tool check found {over} clips over the budget (status {status}) "
             f"instead of {50 - fits}")
print(f"memory_check_peak: {times_budget(check_peak)} (target: <= 0.1 x, far below: "
      f"no samples held; {over} clips reported over the budget; {check_s:.1f} s)")
