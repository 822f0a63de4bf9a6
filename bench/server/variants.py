#!/usr/bin/env python3
"""Writes copies of recordings that differ only in their start clock, so that a load test has
as many distinct games as it needs: the world replays each copy to the same results, and the
service keeps each as an entry of its own.
  variants.py LIST_IN COPIES FOLDER LIST_OUT"""
import os
import struct
import sys
import zlib

HEADER = 8 + 2 + 4 + 4


def varint(data, at):
    value, shift = 0, 0
    while True:
        b = data[at]
        at += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return value, at


def start_clock_at(plain):
    at = 0
    for _ in range(2):  # the build version and the mode, each a length and its bytes
        n, at = varint(plain, at)
        at += n
    return at + 8  # after the seed


def main():
    list_in, copies, folder, list_out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    os.makedirs(folder, exist_ok=True)
    written = []
    with open(list_in) as paths:
        for index, path in enumerate(line.strip() for line in paths if line.strip()):
            data = open(path, "rb").read()
            if data[:8] != b"OMBRPLAY":
                continue
            plain = bytearray(zlib.decompress(data[HEADER:]))
            at = start_clock_at(plain)
            (start,) = struct.unpack_from("<d", plain, at)
            for k in range(copies):
                struct.pack_into("<d", plain, at, start + k + 1)
                packed = zlib.compress(bytes(plain))
                out = os.path.join(folder, f"{index}-{k}.ombrisk-replay")
                with open(out, "wb") as f:
                    f.write(data[:8] + data[8:10] + struct.pack("<II", len(packed), len(plain)))
                    f.write(packed)
                written.append(out)
    with open(list_out, "w") as f:
        f.write("\n".join(written) + "\n")


if __name__ == "__main__":
    main()
