#!/usr/bin/env python3
"""Draws the application icons (a folded sheet on a dark tile) into icons/ and resources/.

Run by hand when the artwork changes; the outputs are committed."""
import struct, zlib, os, math

def png(width, height, pixels):
    raw = b''.join(b'\x00' + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def draw(size):
    px = bytearray(size * size * 4)
    r = size * 0.18
    for y in range(size):
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            # rounded tile
            dx = max(abs(x + 0.5 - size / 2) - (size / 2 - r), 0)
            dy = max(abs(y + 0.5 - size / 2) - (size / 2 - r), 0)
            inside = math.hypot(dx, dy) <= r
            if not inside:
                continue
            color = (24, 26, 33)
            # folded sheet: two triangles meeting on the diagonal
            if 0.22 < u < 0.78 and 0.22 < v < 0.78:
                color = (110, 231, 183) if u + v < 1.0 else (52, 168, 131)
                if u > 0.56 and v < 0.44 and (u - 0.56) > (0.44 - v) * 0:  # folded corner
                    if (u - 0.56) + (0.44 - v) < 0.22:
                        color = (200, 250, 230)
            i = (y * size + x) * 4
            px[i:i + 4] = bytes(color + (255,))
    return png(size, size, px)

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
icons = os.path.join(root, 'icons')
os.makedirs(icons, exist_ok=True)
images = {32: draw(32), 128: draw(128), 256: draw(256)}
open(os.path.join(icons, '32x32.png'), 'wb').write(images[32])
open(os.path.join(icons, '128x128.png'), 'wb').write(images[128])
open(os.path.join(icons, '128x128@2x.png'), 'wb').write(images[256])
# ICO holding PNG images
entries = [(32, images[32]), (128, images[128]), (256, images[256])]
header = struct.pack('<HHH', 0, 1, len(entries))
offset = 6 + 16 * len(entries)
directory, data = b'', b''
for size, blob in entries:
    directory += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob), offset + len(data))
    data += blob
open(os.path.join(icons, 'icon.ico'), 'wb').write(header + directory + data)
# ICNS with PNG members (ic07 = 128, ic08 = 256)
members = b''.join(kind + struct.pack('>I', len(blob) + 8) + blob for kind, blob in ((b'ic07', images[128]), (b'ic08', images[256])))
open(os.path.join(icons, 'icon.icns'), 'wb').write(b'icns' + struct.pack('>I', len(members) + 8) + members)
os.makedirs(os.path.join(root, 'resources'), exist_ok=True)
open(os.path.join(root, 'resources', 'icondrag.png'), 'wb').write(draw(64))
