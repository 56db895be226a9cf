#!/usr/bin/env python3
"""Writes the extraction corpus into a folder, the same bytes on every run (fixed seed):

  textures-{deflate,bzip2,zstd,stored}.zip  40 texture-like entries, about 500 MiB in all, a
      quarter of them random bytes (packed GPU textures); the others rows of smooth gradients
      with noise in the low bits (raw texel data), which compress about as real textures do;
  small.zip  2,000 small files (about 41 MB, deflate) in nested folders;
  pictures-{deflate,zstd}.zip  what asset archives mostly hold: 12 already-compressed pictures
      (16 MiB of random bytes each, which deflate stores) and 4 meshes as OBJ text (8 MiB each);
  smooth.zip  12 entries of smooth rows (8 MiB each, cheap to inflate) and 4 random ones, deflate;
  alternation.zip  one deflate entry written block by block: 300,000 random bytes in stored
      blocks, then two million empty stored blocks each followed by an empty coded block (12 MB);
  tiny-bzip2.zip  20,000 one-byte bzip2 entries, each stream with the level-9 header a compressor
      writes whatever the input's size;
  one-byte-blocks-bzip2.zip  one bzip2 entry of 100,000 blocks of one byte each (each block as the
      compressor writes a one-byte stream's);
  skippable-zstd.zip  one Zstandard entry of 1.2 million empty skippable frames before a frame of
      one byte (9.6 MB): frames that carry nothing should cost what reading their headers costs.

The ZIP files are written here (deflate with zlib level 6, bzip2 level 9, Zstandard level 3 as
method 93 through the zstd tool), entries compressed on every core.
"""
import multiprocessing
import os
import random
import struct
import subprocess
import sys
import time
import zlib
import bz2

SEED = 1937
TEXTURE_ENTRIES = 40
TEXTURE_SIZE = 500 * 2**20 // TEXTURE_ENTRIES
SMALL_FILES = 2000
SMALL_TOTAL = 41_000_000
METHODS = {"stored": 0, "deflate": 8, "bzip2": 12, "zstd": 93}
PICTURES = 12
PICTURE_SIZE = 16 * 2**20
MESHES = 4
MESH_SIZE = 8 * 2**20
SMOOTH_ENTRIES = 16
SMOOTH_SIZE = 8 * 2**20
ALTERNATIONS = 2_000_000
TINY_ENTRIES = 20_000
ONE_BYTE_BLOCKS = 100_000
BZIP2_END_MAGIC = f"{0x177245385090:048b}"
SKIPPABLE_FRAMES = 1_200_000


def texture_bytes(index):
    rng = random.Random(SEED * 1000 + index)
    if index % 4 == 3:  # a quarter of the entries: incompressible
        return rng.randbytes(TEXTURE_SIZE)
    # Rows of 4,096 RGBA texels: a gradient whose low bits carry noise.
    row = 4096 * 4
    noise_table = bytes((b & 0x07) | 0x80 for b in range(256))
    out = bytearray()
    while len(out) < TEXTURE_SIZE:
        base = bytes((x * 255 // row + len(out) // row) & 0xF8 for x in range(0, row, 64))
        gradient = b"".join(bytes([v]) * 64 for v in base)
        noise = rng.randbytes(row).translate(noise_table)
        # Texel = gradient (high bits) | noise (low bits): OR through int arithmetic at C speed.
        mixed = int.from_bytes(gradient, "little") | (
            int.from_bytes(noise, "little") & int.from_bytes(b"\x07" * row, "little"))
        out += mixed.to_bytes(row, "little")
    return bytes(out[:TEXTURE_SIZE])


def small_files():
    rng = random.Random(SEED)
    files = []
    for i in range(SMALL_FILES):
        name = f"part_{i // 50:02d}/maps/m_{i % 50:02d}.mtl"
        size = SMALL_TOTAL // SMALL_FILES + rng.randint(-4000, 4000)
        words = [f"texel {rng.randint(0, 9999)} roughness 0.{rng.randint(0, 99)}\n"
                 for _ in range(64)]
        text = "".join(words).encode()
        files.append((name, (text * (size // len(text) + 1))[:size - 64] + rng.randbytes(64)))
    return files


def picture_bytes(index):
    return random.Random(SEED * 2000 + index).randbytes(PICTURE_SIZE)


def mesh_bytes(index):
    rng = random.Random(SEED * 3000 + index)
    lines = []
    size = 0
    while size < MESH_SIZE:
        if rng.random() < 0.6:
            line = f"v {rng.uniform(-50, 50):.6f} {rng.uniform(-50, 50):.6f} {rng.uniform(0, 90):.6f}\n"
        elif rng.random() < 0.5:
            line = f"vt {rng.random():.6f} {rng.random():.6f}\n"
        else:
            a = rng.randint(1, 200000)
            line = f"f {a}/{a}/{a} {a + 1}/{a + 1}/{a + 1} {a + 2}/{a + 2}/{a + 2}\n"
        lines.append(line)
        size += len(line)
    return "".join(lines).encode()[:MESH_SIZE]


def smooth_bytes(index):
    if index % 4 == 3:
        return random.Random(SEED * 4000 + index).randbytes(SMOOTH_SIZE)
    # Rows of slowly changing texels: long matches, inflated at memory speed.
    row = bytes((x // 64 + index) & 0xFF for x in range(4096 * 4))
    return (row * (SMOOTH_SIZE // len(row) + 1))[:SMOOTH_SIZE]


def alternation_entry():
    """The stream of alternation.zip, with its decoded bytes: a hostile shape, each switch between
    a stored and a coded block costing a decoder that keeps a window of its own."""
    data = random.Random(SEED).randbytes(300_000)
    stream = bytearray()
    for at in range(0, len(data), 60_000):
        block = data[at:at + 60_000]
        stream += b"\x00" + struct.pack("<HH", len(block), 0xFFFF ^ len(block)) + block
    # An empty fixed-code block (header and end-of-block code, 10 bits), then the header of an
    # empty stored block padded to its byte, and its lengths 0 and 0xFFFF.
    stream += b"\x02\x00\x00\x00\xff\xff" * ALTERNATIONS
    stream += b"\x03\x00"  # the last block: fixed code, empty
    return data, bytes(stream)


def one_byte_bzip2_streams():
    """The level-9 bzip2 stream of each one-byte input, by byte value."""
    return [bz2.compress(bytes([value]), 9) for value in range(256)]


def one_byte_blocks_entry():
    """The stream of one-byte-blocks-bzip2.zip, with its decoded bytes: every block taken from the
    one-byte stream of its byte (the bits between the header and the end-of-stream magic), the
    stream checksum combined from the blocks' as the format does."""
    blocks = []
    for stream in one_byte_bzip2_streams():
        bits = "".join(f"{b:08b}" for b in stream)
        block = bits[32:bits.rfind(BZIP2_END_MAGIC)]  # from the block magic on
        blocks.append((block, int(block[48:80], 2)))
    data = random.Random(SEED).randbytes(ONE_BYTE_BLOCKS)
    parts = ["".join(f"{b:08b}" for b in b"BZh9")]
    combined = 0
    for value in data:
        block, crc = blocks[value]
        parts.append(block)
        combined = (((combined << 1) | (combined >> 31)) & 0xFFFFFFFF) ^ crc
    parts.append(BZIP2_END_MAGIC + f"{combined:032b}")
    bits = "".join(parts)
    bits += "0" * (-len(bits) % 8)
    return data, int(bits, 2).to_bytes(len(bits) // 8, "big")
def skippable_entry():
    """The stream of skippable-zstd.zip, with its decoded byte."""
    empty_skippable = struct.pack("<II", 0x184D2A50, 0)
    # Magic number, descriptor (single segment, no checksum), content size 1, one raw block.
    one_byte = b"\x28\xb5\x2f\xfd\x20\x01" + struct.pack("<I", (1 << 3) | 1)[:3] + b"x"
    return b"x", empty_skippable * SKIPPABLE_FRAMES + one_byte


def compress(job):
    method, data = job
    if method == 0:
        return data
    if method == 8:
        c = zlib.compressobj(6, zlib.DEFLATED, -15)
        return c.compress(data) + c.flush()
    if method == 12:
        return bz2.compress(data, 9)
    return subprocess.run(["zstd", "-3", "-q", "-c"], input=data, stdout=subprocess.PIPE,
                          check=True).stdout


def write_zip(path, entries, method, pool, compressed=None):
    """entries: (name, data); the central directory follows the entries in order. `compressed`
    gives the entries' stored bytes when they are not to be made here."""
    if compressed is None:
        compressed = pool.map(compress, [(method, data) for _, data in entries], chunksize=1)
    central = bytearray()
    with open(path, "wb") as out:
        for (name, data), packed in zip(entries, compressed):
            offset = out.tell()
            name_bytes = name.encode()
            crc = zlib.crc32(data)
            version = 63 if method == 93 else 46 if method == 12 else 20
            header = struct.pack("<IHHHHHIIIHH", 0x04034B50, version, 0, method, 0, 0x21, crc,
                                 len(packed), len(data), len(name_bytes), 0)
            out.write(header + name_bytes)
            out.write(packed)
            central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, version, 0, method, 0,
                                   0x21, crc, len(packed), len(data), len(name_bytes), 0, 0, 0, 0,
                                   0o100644 << 16, offset) + name_bytes
        start = out.tell()
        out.write(central)
        out.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries),
                              len(central), start, 0))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    began = time.time()
    with multiprocessing.Pool() as pool:
        textures = [(f"textures/tex_{i:02d}.{'ktx2' if i % 4 == 3 else 'tga'}", data)
                    for i, data in enumerate(pool.map(texture_bytes, range(TEXTURE_ENTRIES)))]
        for label, method in METHODS.items():
            write_zip(os.path.join(folder, f"textures-{label}.zip"), textures, method, pool)
        write_zip(os.path.join(folder, "small.zip"), small_files(), 8, pool)
        pictures = [(f"pictures/photo_{i:02d}.png", data)
                    for i, data in enumerate(pool.map(picture_bytes, range(PICTURES)))]
        meshes = [(f"meshes/mesh_{i:02d}.obj", data)
                  for i, data in enumerate(pool.map(mesh_bytes, range(MESHES)))]
        for label in ("deflate", "zstd"):
            write_zip(os.path.join(folder, f"pictures-{label}.zip"), pictures + meshes,
                      METHODS[label], pool)
        smooth = [(f"rows/row_{i:02d}.tga", data)
                  for i, data in enumerate(pool.map(smooth_bytes, range(SMOOTH_ENTRIES)))]
        write_zip(os.path.join(folder, "smooth.zip"), smooth, 8, pool)
        data, stream = alternation_entry()
        write_zip(os.path.join(folder, "alternation.zip"), [("alternation.bin", data)], 8, pool,
                  [stream])
        streams = one_byte_bzip2_streams()
        tiny = random.Random(SEED).randbytes(TINY_ENTRIES)
        write_zip(os.path.join(folder, "tiny-bzip2.zip"),
                  [(f"tiny/{i // 1000:02d}/t_{i % 1000:03d}.txt", bytes([value]))
                   for i, value in enumerate(tiny)], 12, pool,
                  [streams[value] for value in tiny])
        data, stream = one_byte_blocks_entry()
        write_zip(os.path.join(folder, "one-byte-blocks-bzip2.zip"), [("blocks.bin", data)], 12,
                  pool, [stream])
        data, stream = skippable_entry()
        write_zip(os.path.join(folder, "skippable-zstd.zip"), [("skippable.bin", data)], 93, pool,
                  [stream])
    print(f"corpus written in {time.time() - began:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
