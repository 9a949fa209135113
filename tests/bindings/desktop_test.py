"""The helpers of orvik_native that need a screen. A second process plays the user."""

import struct
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from harness import wait_for, windows_path, write
from harness.dll import BindingCase, Library, Process, wide

CF_UNICODETEXT = 13
HWND_MESSAGE = -3
IDOK, IDCANCEL = 1, 2
WM_SETTEXT, WM_COMMAND, CB_GETCOUNT, CB_GETLBTEXT = 0x0C, 0x111, 0x146, 0x148
FILTER_BOX, NAME_BOXES = 0x470, (0x47C, 0x480)
WS_VISIBLE_POPUP = 0x90000000


class DesktopTest(BindingCase):
    def setUp(self):
        self.native = self.load("orvik_native", prefix="ov_")
        self.buffer = self.native.process.store(bytes(20_000))
        self.other = self.enterContext(Process())
        self.user = Library(self.other, "user32.dll", words={"GetClipboardData", "GetDC"})
        self.background = ThreadPoolExecutor().submit

    def buffer_text(self):
        return self.native.process.read(self.buffer).decode()

    def test_shares_the_clipboard_with_other_programs(self):
        native, user = self.native, self.user
        self.assertEqual(native.clip_set("剪贴板😀"), 1)
        self.assertEqual([native.clip_set("文" * 4096), native.clip_set(None)], [0, 0])
        self.assertEqual((native.clip_get(self.buffer, 14), self.buffer_text()), (13, "剪贴板😀"))
        self.assertEqual([native.clip_get(self.buffer, 13), native.clip_get(None, 99)], [-1, -1])

        wait_for(lambda: user.OpenClipboard(None))
        kernel = Library(self.other, "kernel32.dll", words={"GlobalLock"})
        text = kernel.GlobalLock(user.GetClipboardData(CF_UNICODETEXT))
        self.assertEqual(self.other.read(text, 12).decode("utf-16-le"), "剪贴板😀\0")
        user.EmptyClipboard()
        user.CloseClipboard()
        self.assertEqual(native.clip_get(self.buffer, 99), 0)

    def test_saves_the_screen_from_the_top_down(self):
        user, gdi = self.user, Library(self.other, "gdi32.dll", words={"CreateSolidBrush"})
        width, height = user.GetSystemMetrics(0), user.GetSystemMetrics(1)
        size = 4 * width * height
        place = 30, 10, 4, 4
        window = user.CreateWindowExA(0, "Static", "", WS_VISIBLE_POPUP, *place, 0, 0, 0, 0)
        orange = gdi.CreateSolidBrush(0x1080F0)
        message = self.other.store(bytes(64))

        def screenshot_shows_the_window():
            user.FillRect(user.GetDC(window), struct.pack("4i", 0, 0, 4, 4), orange)
            user.PeekMessageW(message, 0, 0, 0, 1)
            self.assertEqual(self.native.screenshot("屏幕.bmp"), 1)
            pixels = Path("屏幕.bmp").read_bytes()[54:]
            return pixels[4 * (11 * width + 31) :].startswith(b"\x10\x80\xf0")

        wait_for(screenshot_shows_the_window)
        file = Path("屏幕.bmp").read_bytes()
        fields = b"BM", 54 + size, 54, 40, width, -height, 1, 32, size
        self.assertEqual(file[:54], struct.pack("<2sI4xI IiiHH4xI16x", *fields))
        self.assertEqual(len(file), 54 + size)
        for path in (None, "missing/screen.bmp", "./" * 510 + "screen.bmp"):
            self.assertEqual(self.native.screenshot(path), 0)

    def find_dialog(self, title):
        dialog = wait_for(lambda: self.user.FindWindowW(None, wide(title)))
        wait_for(lambda: self.user.IsWindowVisible(dialog))
        return dialog

    def test_the_save_dialog_offers_the_filters_and_the_default_name(self):
        texts = "保存", "文本|*.txt|图片 😀|*.png|", "报告.txt"
        chosen = self.background(self.native.save_file, *texts, self.buffer, 999)
        dialog = self.find_dialog("保存")
        box, text = self.user.GetDlgItem(dialog, FILTER_BOX), self.other.store(bytes(99))
        self.assertEqual(self.user.SendMessageW(box, CB_GETCOUNT, 0, 0), 2)
        length = self.user.SendMessageW(box, CB_GETLBTEXT, 1, text)
        self.assertEqual(self.other.read(text, 2 * length).decode("utf-16-le"), "图片 😀")
        self.user.PostMessageW(dialog, WM_COMMAND, IDOK, 0)
        self.assertEqual(chosen.result(), 1)
        # The dialog starts in whichever folder it was last used in.
        self.assertRegex(self.buffer_text(), r"^[A-Z]:\\.*报告\.txt$")

    def test_the_open_dialog_gives_the_chosen_file_whole_or_not_at_all(self):
        path = windows_path(write("夹/文件.txt", ""))
        room = len(path.encode()) + 1
        for button, size, result in ((IDCANCEL, room, 0), (IDOK, room - 1, 0), (IDOK, room, 1)):
            chosen = self.background(self.native.open_file, "打开", None, self.buffer, size)
            dialog = self.find_dialog("打开")
            for box in NAME_BOXES:
                self.user.SendDlgItemMessageW(dialog, box, WM_SETTEXT, 0, wide(path))
            self.user.PostMessageW(dialog, WM_COMMAND, button, 0)
            self.assertEqual((chosen.result(), self.buffer_text()), (result, path * result))
        self.assertEqual(self.native.open_file("题" * 256, None, self.buffer, room), 0)
        self.assertEqual(self.native.save_file("", None, "名" * 256, self.buffer, room), 0)

    def test_a_balloon_stays_for_its_time_and_leaves_nothing_behind(self):
        start = time.monotonic()
        self.assertEqual(self.native.toast("标题", "正文", 1), 1)
        self.assertGreater(time.monotonic() - start, 0.9)
        self.assertEqual(self.native.toast("题" * 64, "", 1), 0)
        self.assertEqual(self.user.FindWindowExA(HWND_MESSAGE, 0, "Message", ""), 0)
