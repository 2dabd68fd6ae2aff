# Sourced by the benchmarks' run.sh: make_full_pilot BUILD_DIR WORK writes the full benchmark
# pilot (50 PNG pictures of 640 x 480, 50 clips of 3 s stereo 44.1 kHz) to WORK/pilot and the
# warm-up pilot (one picture and one clip of the full one) to WORK/warm.
make_full_pilot() {
  local build="$1" work="$2"
  "$build/bench/pilot/pilot_make_pilot" "$work/pilot"
  mkdir -p "$work/warm/pic" "$work/warm/ogg"
  cp "$work/pilot/pic/picture0.png" "$work/warm/pic/"
  cp "$work/pilot/ogg/voice0.ogg" "$work/warm/ogg/"
  printf 'LoadPic(0,\tpic/picture0.png);\r\n\r\n\r\nLoadOgg(0,\togg/voice0.ogg);\r\n\r\n\r\n' \
    >"$work/warm/pilot.spt"
}
