"""Calls the functions of Windows DLLs from Python, in a process under Wine.

Each Python thread calls from a Windows thread of its own. The other half of this is
tests/bindings/dll_caller.cpp.
"""

import os
import socket
import struct
import subprocess
import threading
import unittest

from harness import BUILD, HOME, WINE, windows_path

BINDINGS = HOME / "bindings"

CALL, READ, STORE = range(3)
MAX_ARGUMENTS = 12


class Process:
    """A Windows process, which ends with a `with` block or with close()."""

    def __init__(self):
        # Wine's WinHTTP would send even a request for this machine to the proxy.
        env = {name: value for name, value in os.environ.items() if name != "http_proxy"}
        self.process = subprocess.Popen(
            [WINE, BUILD / "x64/tests/bindings/dll_caller.exe"],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=env,
        )
        self.port = int(self.process.stderr.readline())
        self.streams = {}
        self._stream()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        """Lets the process end, which it must do cleanly. Returns its standard output."""
        if self.process.returncode is not None:
            return None
        try:
            out, err = self.process.communicate(timeout=60)
        finally:
            self.process.kill()
            for stream in self.streams.values():
                stream.close()
        if self.process.returncode != 0:
            raise AssertionError(f"exit code {self.process.returncode}\n{err.decode()}")
        return out

    def _stream(self):
        thread = threading.current_thread()
        if thread not in self.streams:
            with socket.create_connection(("127.0.0.1", self.port)) as connection:
                connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                stream = self.streams[thread] = connection.makefile("rwb")
            self.load_library, self.find_export, self.strlen = struct.unpack("3Q", stream.read(24))
        return self.streams[thread]

    def _ask(self, kind, address, arguments, payload=b"", reply_size=8):
        stream = self._stream()
        words = [kind, address, *arguments] + [0] * (MAX_ARGUMENTS - len(arguments))
        stream.write(struct.pack(f"{len(words)}q", *words) + payload)
        stream.flush()
        reply = stream.read(reply_size)
        if len(reply) < reply_size:
            raise AssertionError("the Windows process has crashed")
        return reply

    def store(self, data):
        """The address of a copy of `data`."""
        return struct.unpack("q", self._ask(STORE, 0, [len(data)], data))[0]

    def read(self, address, size=None):
        """The bytes at an address; without a size, those before the first zero."""
        size = self.call(self.strlen, address) if size is None else size
        return self._ask(READ, address, [size], reply_size=size)

    def call(self, function, *arguments):
        """Passes None as a null pointer, and str or bytes as a terminated text."""

        def word(value):
            value = value.encode() if isinstance(value, str) else value
            return self.store(value + b"\0") if isinstance(value, bytes) else value or 0

        return struct.unpack("q", self._ask(CALL, function, list(map(word, arguments))))[0]


def wide(text):
    """A text as Windows' own functions take it. Process.call adds the last zero byte."""
    return text.encode("utf-16-le") + b"\0"


class Library:
    """A DLL whose exports, less their `prefix`, are methods.

    They return a 32-bit int, except those named in `texts` (a str) and `words` (a 64-bit int).
    """

    def __init__(self, process, path, prefix="", texts=(), words=()):
        self.process, self.prefix, self.texts, self.words = process, prefix, texts, words
        self.module = process.call(process.load_library, wide(path))
        assert self.module, f"{path} does not load"

    def __getattr__(self, name):
        address = self.process.call(self.process.find_export, self.module, self.prefix + name)
        assert address, f"there is no export {self.prefix}{name}"

        def function(*arguments):
            result = self.process.call(address, *arguments)
            if name in self.texts:
                return self.process.read(result).decode(errors="surrogateescape")
            return result if name in self.words else (result + 2**31) % 2**32 - 2**31

        setattr(self, name, function)
        return function


def binding_path(name):
    return windows_path(BINDINGS / f"{name}.dll")


class BindingCase(unittest.TestCase):
    def load(self, name, **description):
        """One of our libraries, in a new process that ends with the test."""
        return Library(self.enterContext(Process()), binding_path(name), **description)
