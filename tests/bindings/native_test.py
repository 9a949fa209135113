"""The files and serial ports of orvik_native; desktop_test.py has what needs a screen."""

import os
import termios
import tty
from pathlib import Path

from harness import windows_path, write
from harness.dll import BindingCase, Library, wide

PATIENT = 60_000
GENERIC_READ_WRITE, OPEN_EXISTING = 0xC0000000, 3


class LogFileTest(BindingCase):
    def setUp(self):
        self.native = self.load("orvik_native", prefix="ov_")

    def read_from(self, path, offset, size):
        buffer = self.native.process.store(b"?" * 99 + b"\0")
        count = self.native.file_read_from(path, offset, buffer, size)
        return self.native.process.read(buffer) if count else None

    def test_appends_lines_and_reads_from_an_offset(self):
        self.assertEqual([self.native.file_append("日志", text) for text in ("一", "two")], [1, 1])
        self.assertEqual(Path("日志").read_bytes(), "一\r\ntwo\r\n".encode())
        self.assertEqual(self.read_from("日志", 5, 99), b"two\r\n")
        self.assertEqual(self.read_from("日志", 5, 3), b"tw")
        for arguments in (("日志", 10, 9), ("日志", -1, 9), ("日志", 0, 1), (None, 0, 9)):
            self.assertIsNone(self.read_from(*arguments), arguments)

    def test_an_append_that_fails_says_so(self):
        too_long = "./" * 510 + "log.txt"
        for path, text in ((r"Z:\dev\full", "a"), (too_long, "a"), (None, "a"), ("log", None)):
            self.assertEqual(self.native.file_append(path, text), 0, path)
        self.assertEqual(os.listdir(), [])

    def test_prints_a_growing_file_in_the_ansi_code_page(self):
        write("log", "ab\né€".encode() + b"\xe4\xb8")
        print_from = self.native.file_read_print
        offsets = [print_from("log", 0, 0), print_from("log", 3, 3), print_from("log", 5, 0)]
        self.assertEqual(offsets, [3, 5, 8])
        self.assertEqual([print_from("log", 8, 0), print_from("log", 10, 0)], [8, 10])
        self.assertEqual([print_from("missing", 0, 0), print_from(None, 0, 0)], [-1, -1])
        self.assertEqual(self.native.process.close(), "ab\né€".encode("cp1252"))


class SerialTest(BindingCase):
    def setUp(self):
        self.native = self.load("orvik_native", prefix="ov_")
        self.device, self.terminal = os.openpty()
        tty.setraw(self.terminal)
        link = Path(os.environ["WINEPREFIX"], "dosdevices/com99")
        link.unlink(missing_ok=True)
        link.symlink_to(os.ttyname(self.terminal))
        self.addCleanup(link.unlink)

    def speed(self):
        return termios.tcgetattr(self.terminal)[4]

    def test_exchanges_bytes_with_a_device(self):
        native = self.native
        port = native.serial_open("COM99", 19200)
        self.assertEqual(self.speed(), termios.B19200)
        self.assertEqual(native.serial_write(port, b"a\0\x13\n", 4), 4)
        self.assertEqual(os.read(self.device, 99), b"a\0\x13\n")

        buffer = native.process.store(bytes(99))
        self.assertEqual(native.serial_read(port, buffer, 99, 50), 0)
        os.write(self.device, b"ok\0")
        count = native.serial_read(port, buffer, 99, PATIENT)
        self.assertEqual(native.process.read(buffer, count), b"ok\0")
        native.serial_close(port)
        self.assertEqual(native.serial_write(port, "a", 1), 0)

        self.assertNotEqual(native.serial_open(r"\\.\COM99", 0), 0)
        self.assertEqual(self.speed(), termios.B19200)

    def test_refuses_what_is_no_port(self):
        native = self.native
        notes = write("notes.txt", "kept")
        for name in (None, "", "COM98", "NUL", windows_path(notes), rf"\\?\{windows_path(notes)}"):
            self.assertEqual(native.serial_open(name, 9600), 0, name)

        kernel = Library(native.process, "kernel32.dll")
        path = wide(windows_path(notes))
        file = kernel.CreateFileW(path, GENERIC_READ_WRITE, 0, None, OPEN_EXISTING, 0, None)
        buffer = native.process.store(bytes(4))
        self.assertEqual(native.serial_write(file, b"lost", 4), 0)
        self.assertEqual(native.serial_read(file, buffer, 4, 0), 0)
        self.assertEqual(native.serial_read(0, None, 1, PATIENT), 0)
        kernel.CloseHandle(file)
        self.assertEqual(notes.read_text(), "kept")
