"""Both decimal conversions, with Python as the judge."""

import math
import os
import random
import struct
import unittest
from decimal import Decimal, getcontext

from harness import wine, write

getcontext().prec = 2000


def bits(number):
    return struct.unpack("q", struct.pack("d", number))[0]


def convert(direction, items):
    write("input.txt", "".join(f"{item};" for item in items))
    return wine(os.environ["CONVERT"], direction, "input.txt").check().out.split(";")[:-1]


def doubles(count):
    """Random bits, everyday numbers, and the powers of two and ten with their neighbours."""
    chance = random.Random(1)
    numbers = list(struct.unpack(f"{count}d", chance.randbytes(8 * count)))
    numbers += [round(chance.uniform(-1e4, 1e4), chance.randrange(8)) for _ in range(count // 4)]
    numbers += [n * 5e-324 for n in range(100)] + [2**50 + n / 4 for n in range(100)]
    powers = [2.0**n for n in range(-1074, 1024)] + [float(f"1e{n}") for n in range(-323, 309)]
    for power in powers:
        numbers += [math.nextafter(power, 0), power, math.nextafter(power, math.inf)]
    return [number for number in numbers if math.isfinite(number)]


def near_ties(numbers, digits):
    """Texts of that many digits, at and on both sides of halfway from each number to the next."""
    for number in numbers:
        halfway = Decimal(abs(number)) + Decimal(math.ulp(number)) / 2
        last_digit = Decimal(10) ** (halfway.adjusted() - digits + 1)
        for step in (-1, 0, 1):
            yield f"{halfway + step * last_digit:.{digits - 1}e}"


class DecimalTest(unittest.TestCase):
    def check_parse(self, texts, expected=float, ulps=0):
        texts = list(texts)
        for text, result in zip(texts, convert("parse", texts), strict=True):
            self.assertLessEqual(abs(int(result) - bits(expected(text))), ulps, text)

    def test_text_is_the_shortest_that_reads_back(self):
        numbers = doubles(40_000) + [-0.0, math.inf, -math.inf, math.nan, -math.nan]
        for number, text in zip(numbers, convert("text", map(bits, numbers)), strict=True):
            self.assertEqual(text, repr(number))

    def test_parsing_is_exact(self):
        numbers = doubles(5_000)
        self.check_parse(map(repr, numbers))
        self.check_parse(f"{number:f}" for number in numbers)
        for digits in (17, 25, 60, 220):
            self.check_parse(near_ties(numbers[::2], digits))

    def test_parsing_at_the_ends_of_the_range(self):
        texts = """9007199254740993 9007199254740995 1e23 -0 0e999 2.4703282292062327e-324
            2.4703282292062328e-324 2.2250738585072011e-308 1e-324 -1e-400 1e400 1.8e308
            1.7976931348623157e308 1.7976931348623158e308 1.7976931348623159e308
            1e18446744073709551617 -1e-18446744073709551617""".split()
        zeros = "0" * 5000
        texts += [f"1{zeros}e-5000", f"0.{zeros}1e5001", f"9007199254740993.{zeros}1"]
        self.check_parse(texts)

    def test_very_long_texts_are_within_one_unit(self):
        self.check_parse(near_ties(doubles(500)[::5], 800), ulps=1)

    def test_parsing_takes_what_it_can(self):
        cases = {" \t\r\n+2.5": 2.5, "1.5x": 1.5, "1.2.3": 1.23, ".5E+1": 5.0, "7e": 7.0}
        cases |= {"": 0.0, "-": -0.0, "inf": 0.0, "1 2": 1.0, "2e1.5": 20.0}
        self.check_parse(cases, cases.get)
