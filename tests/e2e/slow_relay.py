#!/usr/bin/env python3
"""A slow link between two sockets: a TCP relay that holds every chunk of
bytes, in each direction, for a fixed delay before passing it on, in order.

  slow_relay.py TARGET_PORT DELAY_MS PORT_FILE

Listens on 127.0.0.1 (a free port, written to PORT_FILE once listening) and
relays each connection to 127.0.0.1:TARGET_PORT. An end closed on one side is
passed on, after the delay, as a shutdown of the other side's writing; the
relay runs until it is killed.
"""
import os
import socket
import sys
import threading
import time
from collections import deque


def carry(src, dst, delay):
    """Reads from `src` and writes each chunk to `dst` `delay` s after it
    came; at the end of `src`, shuts `dst`'s writing down, as late."""
    queue = deque()
    ready = threading.Condition()

    def writer():
        while True:
            with ready:
                while not queue:
                    ready.wait()
                due, data = queue.popleft()
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            try:
                if data is None:
                    dst.shutdown(socket.SHUT_WR)
                    return
                dst.sendall(data)
            except OSError:
                return

    out = threading.Thread(target=writer, daemon=True)
    out.start()
    while True:
        try:
            data = src.recv(65536)
        except OSError:
            data = b""
        with ready:
            queue.append((time.monotonic() + delay, data or None))
            ready.notify()
        if not data:
            break
    out.join()


def serve(client, target_port, delay):
    try:
        server = socket.create_connection(("127.0.0.1", target_port))
    except OSError:
        client.close()
        return
    for s in (client, server):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    ways = [threading.Thread(target=carry, args=(a, b, delay), daemon=True)
            for a, b in ((client, server), (server, client))]
    for w in ways:
        w.start()
    for w in ways:
        w.join()
    client.close()
    server.close()


def main():
    target_port, delay_ms, port_file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % listener.getsockname()[1])
    os.rename(port_file + ".tmp", port_file)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, target_port, delay_ms / 1000.0),
                         daemon=True).start()


if __name__ == "__main__":
    main()
