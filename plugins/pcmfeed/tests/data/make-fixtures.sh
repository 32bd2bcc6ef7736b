#!/bin/sh
# Makes the small wave files kept here and sox's decoding of each (".s32":
# 32-bit signed integers, ".f32": 32-bit floats, raw little-endian), for the
# test runs that have no sox. sox rounds the floats it writes to 24 bits, so
# 64-bit float files are kept with their exact integer decoding. Run it from this folder; it needs sox and
# python3.
set -e

make() {   # name reference-kind rate channels sox-encoding...
    name=$1 kind=$2 rate=$3 channels=$4
    shift 4
    sox -D -n -r "$rate" -c "$channels" "$@" "$name.wav" synth 0.002 whitenoise sine 440 vol 0.7
    decode "$name" "$kind"
}

decode() {   # name reference-kind
    if [ "$2" = f32 ]; then
        sox -D "$1.wav" -t raw -e floating-point -b 32 -L "$1.f32"
    else
        sox -D "$1.wav" -t raw -e signed-integer -b 32 -L "$1.s32"
    fi
}

make u8 s32 44100 2 -e unsigned-integer -b 8
make s16 s32 44100 2 -e signed-integer -b 16
make s24 s32 44100 2 -e signed-integer -b 24
make s32 s32 44100 2 -e signed-integer -b 32
make f32 f32 44100 2 -e floating-point -b 32
make f64 s32 44100 2 -e floating-point -b 64
make alaw s32 8000 1 -e a-law -b 8
make ulaw s32 8000 1 -e u-law -b 8
make 6ch s32 48000 6 -e signed-integer -b 16
make 3ch s32 44100 3 -e signed-integer -b 24
make 48k f32 48000 2 -e floating-point -b 32
make 384k s32 384000 2 -e signed-integer -b 16
make mono s32 22050 1 -e signed-integer -b 16

# Every G.711 code once, in a hand-made file (sox would not write 0x7F in
# mu-law: it decodes to the same 0 as 0xFF).
python3 - <<'PY'
import struct
def riff(tag):
    codes = bytes(range(256))
    fmt = struct.pack('<HHIIHH', tag, 1, 8000, 8000, 1, 8)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt
    body += b'fact' + struct.pack('<I', 4) + struct.pack('<I', 256)
    body += b'data' + struct.pack('<I', len(codes)) + codes
    return b'RIFF' + struct.pack('<I', len(body)) + body
open('alaw-all.wav', 'wb').write(riff(6))
open('ulaw-all.wav', 'wb').write(riff(7))
PY
decode alaw-all s32
decode ulaw-all s32
