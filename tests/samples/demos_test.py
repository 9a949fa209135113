"""The exact output of the two demos."""

import unittest
from collections import Counter

from harness import PROGRAMS, wine

GRADE_REPORT = """\
班级成绩报告
====================
人数：15
平均分：79.8666666667
最高分：99（辛未）
最低分：55（壬申）
及格率：93.3333333333%
优秀率：26.6666666667%

90 分以上：4 人
60-89 分：10 人
60 分以下：1 人

分数条形图（每人一格）
甲子 ####################### 92
乙丑 ###################### 88
丙寅 ################### 76
丁卯 ####################### 95
戊辰 ############### 61
己巳 #################### 83
庚午 ################# 70
辛未 ######################## 99
壬申 ############# 55
癸酉 ##################### 87
甲戌 ################### 78
乙亥 ###################### 91
丙子 ################ 66
丁丑 ##################### 84
戊寅 ################## 73
"""


def mandelbrot_cell(x, y):
    c, z = complex(-2.2 + x * 3.4 / 78, -1.2 + y * 2.4 / 24), 0j
    for _ in range(24):
        if abs(z) < 2:
            z = z * z + c
    return "@%*. "[sum(abs(z) ** 2 >= bound for bound in (1, 4, 20, 200))]


class DemoTest(unittest.TestCase):
    maxDiff = None

    def test_grade_report(self):
        self.assertEqual(wine(PROGRAMS / "grade_report_demo.exe").check().out, GRADE_REPORT)

    def test_mandelbrot(self):
        rows = ["".join(mandelbrot_cell(x, y) for x in range(78)) for y in range(24)]
        self.assertEqual(Counter("".join(rows)), {"@": 384, "%": 10, "*": 1400, ".": 78})
        lines = wine(PROGRAMS / "mandelbrot_demo.exe").check().out.splitlines()
        self.assertEqual(lines, [*rows, "", "曼德博集合 · 78x24 · Orvik 4.3.0"])
