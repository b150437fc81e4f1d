# A client of the call feed that never reads (for the feed's end-to-end test): it connects
# with a small receive buffer, so that what the program sends piles up at the program, and
# writes "connected", then "reset" when the program drops it, into OUT.
#
#   python3 feed_stalled.py PORT OUT SECONDS
import socket
import sys
import time

port, out, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])


def note(text):
    with open(out, "a") as f:
        f.write(text + "\r\n")


s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 2048)
s.connect(("127.0.0.1", port))
note("connected")
end = time.time() + seconds
while time.time() < end:
    time.sleep(0.2)
    if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) != 0:
        note("reset")
        break
s.close()
