"""Serves the browser build's site on 127.0.0.1 until stopped: python3 tests/browser/serve.py build-web/site [PORT]"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

server = cdp.Server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 8600)
print("serving %s at %s (Ctrl-C stops)" % (sys.argv[1], server.url), flush=True)
try:
    while True:
        time.sleep(3600)
except KeyboardInterrupt:
    server.stop()
