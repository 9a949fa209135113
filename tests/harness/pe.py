"""What a Windows binary asks of the system and offers to it, as objdump reads it."""

import re

from harness import run


def headers(binary):
    return run("x86_64-w64-mingw32-objdump", "--private-headers", binary).check().out


def imported_dlls(binary):
    """The names, in lower case, of the DLLs that must be there for the binary to load."""
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers(binary))}


def exported_names(library):
    table = headers(library).partition("[Ordinal/Name Pointer] Table\n")[2].partition("\n\n")[0]
    return set(re.findall(r"\] (\S+)", table))
