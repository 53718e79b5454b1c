#!/usr/bin/env python3
"""A host's writer of its own keys in a protocol's session file, under the
lock that the protocol library and the calculation module take, so that no
writer's keys are lost (docs/protocol-library.md, "Writing the session file").

    host_writer.py SESSION_FILE SECTION COUNT

writes SECTION's keys h1=1 ... hCOUNT=COUNT, one replacement of the file each.
"""
import fcntl
import os
import secrets
import string
import sys

ALPHABET = string.ascii_uppercase + string.ascii_lowercase + string.digits


def stem(name: bytes) -> bytes:
    """The short stem of the lock file's and the siblings' names."""
    if len(name) <= 40:
        return name
    digest = 14695981039346656037  # 64-bit FNV-1a
    for byte in name:
        digest = ((digest ^ byte) * 1099511628211) % 2**64
    return name[:24] + b"~" + b"%016x" % digest


def lock(path: bytes):
    """Takes the file's lock; returns the locked lock file and its path."""
    folder, name = os.path.split(path)
    lock_path = os.path.join(folder, b"." + stem(name) + b".lock")
    while True:
        try:
            fd = os.open(lock_path, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC)
        except FileNotFoundError:
            try:
                fd = os.open(lock_path, os.O_RDONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW
                             | os.O_CLOEXEC, 0o444)
            except FileExistsError:
                continue
            os.fchmod(fd, 0o444)  # any user who may write the file may lock it
        fcntl.flock(fd, fcntl.LOCK_EX)
        # The holder before us removes the lock file before it lets go: only
        # the file that the path still names is the lock.
        held = os.fstat(fd)
        try:
            named = os.lstat(lock_path)
            if (named.st_dev, named.st_ino) == (held.st_dev, held.st_ino):
                return fd, lock_path
        except FileNotFoundError:
            pass
        os.close(fd)


def unlock(fd: int, lock_path: bytes) -> None:
    os.unlink(lock_path)  # still locked, so no writer takes the old file
    os.close(fd)


def set_key(text: str, section: str, key: str, value: str) -> str:
    """Replaces or adds the key, keeping every other line as it was."""
    lines = text.splitlines(keepends=True)
    if lines and not lines[-1].endswith(("\n", "\r")):
        lines[-1] += "\n"
    inside, end = False, None
    for n, line in enumerate(lines):
        stripped = line.strip()
        if stripped.startswith("["):
            if inside:
                break
            inside = stripped[1:].split("]")[0].strip().lower() == section.lower()
            end = n + 1 if inside else end
        elif inside:
            if stripped and not stripped.startswith(";"):
                end = n + 1
            if stripped.split("=")[0].strip().lower() == key.lower():
                lines[n] = f"{key}={value}\n"
                return "".join(lines)
    if end is None:
        return "".join(lines) + f"[{section}]\n{key}={value}\n"
    lines.insert(end, f"{key}={value}\n")
    return "".join(lines)


def replace(path: bytes, content: bytes, mode: int) -> None:
    """Writes a private sibling and renames it over the file."""
    folder, name = os.path.split(path)
    while True:
        suffix = "".join(secrets.choice(ALPHABET) for _ in range(6)).encode()
        sibling = os.path.join(folder, b"." + stem(name) + b"." + suffix)
        try:
            fd = os.open(sibling, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW
                         | os.O_CLOEXEC, 0o600)
            break
        except FileExistsError:
            continue
    try:
        os.write(fd, content)
        os.fchmod(fd, mode)  # widened only once the content is in
        os.close(fd)
        os.rename(sibling, path)
    except BaseException:
        os.unlink(sibling)
        raise


def write_key(path: bytes, section: str, key: str, value: str) -> None:
    fd, lock_path = lock(path)
    try:
        try:
            with open(path, "rb") as old:
                text = old.read().decode("utf-8", "surrogateescape")
                mode = os.fstat(old.fileno()).st_mode & 0o777
        except FileNotFoundError:
            text, mode = "", 0o600
        new = set_key(text, section, key, value)
        replace(path, new.encode("utf-8", "surrogateescape"), mode)
    finally:
        unlock(fd, lock_path)


def main() -> int:
    path, section, count = os.fsencode(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    for n in range(1, count + 1):
        write_key(path, section, f"h{n}", str(n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
