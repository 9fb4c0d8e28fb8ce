"""What the pty benchmarks share: one read from the master side of a pty."""
import os
import select


def read_ready(master, timeout):
    """The bytes that come within `timeout` seconds: None when none came,
    b"" when the other side has closed."""
    r, _, _ = select.select([master], [], [], timeout)
    if not r:
        return None
    try:
        return os.read(master, 65536)
    except OSError:
        return b""
