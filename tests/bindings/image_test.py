"""orvik_bind_image, on files that are put together here byte by byte."""

import struct
import zlib
from pathlib import Path

from harness import write
from harness.dll import BindingCase

GREY, PALETTE, RGBA = 0, 3, 6
ROWS = [
    [(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 0)],
    [(1, 2, 3, 4), (250, 251, 252, 253), (9, 8, 7, 255)],
]


def png(width, rows, depth, colours, palette=b""):
    def chunk(name, data):
        return struct.pack(f">I4s{len(data)}sI", len(data), name, data, zlib.crc32(name + data))

    return b"".join([
        b"\x89PNG\r\n\x1a\n",
        chunk(b"IHDR", struct.pack(">IIBB3x", width, len(rows), depth, colours)),
        chunk(b"PLTE", palette) if palette else b"",
        chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows))),
        chunk(b"IEND", b""),
    ])


class ImageTest(BindingCase):
    def setUp(self):
        self.image = self.load("orvik_bind_image", prefix="orvik_image_", texts={"last_error"})
        write("图.png", png(3, [b"".join(map(bytes, row)) for row in ROWS], 8, RGBA))

    def pixel(self, picture, x, y):
        channels = self.image.red, self.image.green, self.image.blue, self.image.alpha
        return tuple(channel(picture, x, y) for channel in channels)

    def pixels(self, picture):
        width, height = self.image.width(picture), self.image.height(picture)
        return [[self.pixel(picture, x, y) for x in range(width)] for y in range(height)]

    def assert_failed(self, result, error):
        self.assertEqual((result, self.image.last_error()), (0, error))

    def test_a_png_survives_the_round_trip(self):
        picture = self.image.load("图.png")
        self.assertEqual(self.pixels(picture), ROWS)
        for x, y in ((3, 0), (-1, 1), (0, 2), (0, -1)):
            self.assertEqual(self.pixel(picture, x, y), (0, 0, 0, 0))
        write("副本.png", "a longer file that is replaced" * 100)
        self.assertEqual(self.image.save_png(picture, "副本.png"), 1)
        self.assertRegex(Path("副本.png").read_bytes(), rb"(?s)^\x89PNG.*IEND....\Z")
        self.assertEqual(self.pixels(self.image.load("副本.png")), ROWS)

    def test_other_formats_come_out_opaque(self):
        self.assertEqual(self.image.init(), 1)
        write("palette.png", png(1, [b"\1"], 8, PALETTE, bytes([0, 0, 0, 10, 20, 30])))
        header = struct.pack("<2sI4xI IiiHH24x", b"BM", 58, 54, 40, 1, 1, 1, 24)
        write("24-bit.bmp", header + bytes([30, 20, 10, 0]))
        for name in ("palette.png", "24-bit.bmp"):
            self.assertEqual(self.pixels(self.image.load(name)), [[(10, 20, 30, 255)]])

    def test_takes_up_to_forty_million_pixels(self):
        write("largest.png", png(8000, [b"\xff" * 1000] * 5000, 1, GREY))
        write("larger.png", png(8001, [b"\xff" * 1001] * 5000, 1, GREY))
        self.assertEqual(self.pixel(self.image.load("largest.png"), 7999, 4999), (255,) * 4)
        self.assert_failed(self.image.load("larger.png"), "图片过大（上限 4000 万像素）")

    def test_says_why_it_cannot_load_or_save(self):
        image = self.image
        write("text.png", "no picture")
        # A bitmap is read when its pixels are asked for.
        header = struct.pack("<2sI4xI IiiHH24x", b"BM", 54, 54, 40, 1, 1, 1, 24)
        write("no pixels.bmp", header)
        # Cut to 519 characters, this path would name the picture.
        too_long = "./" * 257 + "图.png.bak"
        for path in ("text.png", "missing.png", too_long):
            self.assert_failed(image.load(path), "无法识别或无法打开该图片格式")
        self.assert_failed(image.load(None), "路径为空")
        self.assert_failed(image.load("no pixels.bmp"), "读取像素失败")
        self.assert_failed(image.save_png(1, "out.png"), "句柄无效")

        self.assertEqual([image.load("图.png") for _ in range(8)], [1, 2, 3, 4, 5, 6, 7, 8])
        for path in ("图.png", "no pixels.bmp"):
            self.assert_failed(image.load(path), "同时打开的图片过多（上限 8）")
        self.assert_failed(image.save_png(1, ""), "路径为空")
        for path in ("missing/out.png", too_long):
            self.assert_failed(image.save_png(1, path), "无法写入目标文件")
        self.assertEqual((image.close(2), image.close(2), image.width(2)), (1, 0, 0))
        self.assertEqual((self.pixel(2, 0, 0), image.load("图.png")), ((0, 0, 0, 0), 2))
