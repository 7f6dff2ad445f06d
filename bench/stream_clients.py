"""Holds N streaming connections to one MP3 address at once, as players do: every client sends a
Winamp request, reads the head, waits until all N are connected, then reads the stream at a
player's pace for the given seconds and compares each byte with the file. Prints how many
streams were held without an error."""
import argparse
import socket
import sys
import threading
import time


def main():
    p = argparse.ArgumentParser()
    p.add_argument("port", type=int)
    p.add_argument("path")
    p.add_argument("file")
    p.add_argument("--clients", type=int, default=200)
    p.add_argument("--seconds", type=float, default=10)
    p.add_argument("--rate", type=int, default=32000, help="bytes per second each client reads")
    args = p.parse_args()
    expected = open(args.file, "rb").read()
    go = threading.Event()
    arrived = threading.Semaphore(0)  # one release per client, connected or failed
    failures = []
    lock = threading.Lock()

    def fail(n, why):
        with lock:
            failures.append(f"client {n}: {why}")

    def client(n):
        try:
            s = socket.create_connection(("127.0.0.1", args.port), timeout=30)
        except OSError as e:
            fail(n, f"connect: {e}")
            arrived.release()
            return
        with s:
            ready = False
            try:
                s.sendall(f"GET {args.path} HTTP/1.0\r\nUser-Agent: WinampMPEG/5.66\r\n\r\n".encode())
                got = b""
                while b"\r\n\r\n" not in got:
                    piece = s.recv(4096)
                    if not piece:
                        raise OSError("closed before the head ended")
                    got += piece
                head, _, data = got.partition(b"\r\n\r\n")
                if not head.startswith(b"HTTP/1.0 200 "):
                    raise OSError(head.split(b"\r\n")[0].decode("latin-1"))
                ready = True
                arrived.release()
                go.wait()
                start = time.monotonic()
                while time.monotonic() - start < args.seconds and len(data) < len(expected):
                    allowed = int((time.monotonic() - start + 0.1) * args.rate)
                    if len(data) >= allowed:
                        time.sleep(0.05)
                        continue
                    piece = s.recv(min(65536, allowed - len(data)))
                    if not piece:
                        raise OSError(f"closed after {len(data)} bytes")
                    data += piece
                if data != expected[:len(data)]:
                    raise OSError("the bytes differ from the file")
                if len(data) < min(len(expected), args.rate * args.seconds * 0.8):
                    raise OSError(f"only {len(data)} bytes in {args.seconds} s")
            except OSError as e:
                fail(n, str(e) or type(e).__name__)
                if not ready:
                    arrived.release()

    threads = [threading.Thread(target=client, args=(n,), daemon=True) for n in range(args.clients)]
    for t in threads:
        t.start()
    deadline = time.monotonic() + 60
    for _ in threads:
        arrived.acquire(timeout=max(0.0, deadline - time.monotonic()))
    open_now = args.clients - len(failures)
    print(f"{open_now} connections answered and open at once; streaming {args.seconds:g} s at {args.rate} B/s each")
    go.set()
    for t in threads:
        t.join(args.seconds + 60)
    held = args.clients - len(failures)
    for line in failures[:5]:
        print("  " + line)
    print(f"streams held without an error: {held} of {args.clients}")
    return 0 if held == args.clients else 1


if __name__ == "__main__":
    sys.exit(main())
