#!/usr/bin/env python3
"""Writes the archive of the whole-install row to the path given: what asset archives mostly hold,
12 already-compressed pictures (16 MiB of random bytes each, which deflate stores) and 4 meshes as
OBJ text (8 MiB each), deflate, about 200 MiB. Fixed seed: the same bytes on every run."""
import random
import sys
import zipfile

SEED = 2029
PICTURES = 12
PICTURE_SIZE = 16 * 2**20
MESHES = 4
MESH_SIZE = 8 * 2**20


def mesh_text(generator, size):
    lines, length = [], 0
    while length < size:
        line = "v {:.6f} {:.6f} {:.6f}\n".format(*(generator.uniform(-100, 100) for _ in range(3)))
        lines.append(line)
        length += len(line)
    return "".join(lines)[:size].encode()


def main():
    generator = random.Random(SEED)
    with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        for index in range(PICTURES):
            archive.writestr(f"textures/picture_{index:02}.png", generator.randbytes(PICTURE_SIZE))
        for index in range(MESHES):
            archive.writestr(f"meshes/mesh_{index}.obj", mesh_text(generator, MESH_SIZE))


if __name__ == "__main__":
    main()
