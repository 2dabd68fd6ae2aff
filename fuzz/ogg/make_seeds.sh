#!/usr/bin/env bash
# Writes the Ogg target's seeds into corpus/ with oggenc (vorbis-tools): short clips of one,
# two and three channels at several rates, silence, and a chained file of two links.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p corpus
tone() {  # tone CHANNELS RATE FRAMES: a saw wave as raw 16-bit little-endian PCM
  python3 -c "import struct,sys; c,r,n=map(int,sys.argv[1:]); sys.stdout.buffer.write(b''.join(struct.pack('<h',((i*(k+3)*97)%20000)-10000) for i in range(n) for k in range(c)))" "$@"
}
encode() {  # encode NAME CHANNELS RATE FRAMES [oggenc options]
  local name=$1 channels=$2 rate=$3 frames=$4
  shift 4
  tone "$channels" "$rate" "$frames" |
    oggenc -Q -r -C "$channels" -R "$rate" -B 16 "$@" -o "corpus/$name" -
}
encode mono8k.ogg 1 8000 400 -q 0
encode stereo44k.ogg 2 44100 2000 -q 0
encode three22k.ogg 3 22050 600 -q 0
python3 -c "import sys; sys.stdout.buffer.write(bytes(1600))" |
  oggenc -Q -r -C 1 -R 11025 -B 16 -q 0 -o corpus/silence11k.ogg -
cat corpus/mono8k.ogg corpus/stereo44k.ogg > corpus/chained.ogg
