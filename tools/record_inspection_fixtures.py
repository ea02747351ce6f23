#!/usr/bin/env python3
"""Records the packets of tests/fixtures/dbgp/inspection/ from Debian's real php with Xdebug.

    python3 tools/record_inspection_fixtures.py [--out FOLDER] [--php PHP]

Runs tools/dbgp_scripts/inspection.php (a three-deep call) under php with Xdebug, acts as the
IDE on 127.0.0.1 and writes Xdebug's answers to what a break is inspected with: stdout -c 1,
stack_get, a step out with the return value, property_set (accepted and refused),
property_value, a parse error in eval, property_get of an undefined name, and the script's
output copied as a <stream> packet before the final "stopping". Each file holds the bytes
between "<length>\\0" and the closing "\\0"; the script's folder is written as
/tmp/xdbgprobe/dir%20with%20space/test.php, as in the other fixtures.
"""

import argparse
import base64
import os
import shutil
import socket
import subprocess
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FIXED_URI = b"file:///tmp/xdbgprobe/dir%20with%20space/test.php"


def b64(text):
    return base64.b64encode(text.encode()).decode()


# (command, the file its answer goes to, or None). Line 3 is inside inner(), called by middle().
# With breakpoint_include_return_value the step out stops at the return, still in inner()'s
# frame (level 0), so {main} is level 2.
def steps(uri):
    return [
        ("feature_set -i 1 -n breakpoint_include_return_value -v 1", None),
        ("stdout -i 2 -c 1", "stdout"),
        (f"breakpoint_set -i 3 -t line -f {uri} -n 3", None),
        ("run -i 4", None),
        ("stack_get -i 5", "stack_get"),
        ("step_out -i 6", "step_out_return_value"),
        ("property_value -i 7 -n $s -d 2", "property_value"),
        ("property_set -i 8 -n $r -d 0 -- " + b64("42"), "property_set"),
        ("property_set -i 9 -n $r -d 0 -- " + b64("4 +"), "property_set_failed"),
        ("eval -i 10 -- " + b64("1 +"), "eval_parse_error"),
        ("property_get -i 11 -n $nope", "property_get_undefined"),
        ("run -i 12", "stream_stdout"),  # the script's two lines come first, then the end
        (None, None),
        (None, "run_to_end_stopping_after_stream"),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=str(ROOT / "tests/fixtures/dbgp/inspection"))
    parser.add_argument("--php", default="php")
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    folder = Path(tempfile.mkdtemp())
    script = folder / "test.php"
    shutil.copy(ROOT / "tools/dbgp_scripts/inspection.php", script)
    uri = "file://" + str(script)

    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    env = dict(os.environ, XDEBUG_MODE="debug",
               XDEBUG_CONFIG=f"idekey=QUENDRAL_DBGP client_host=127.0.0.1 "
                             f"client_port={server.getsockname()[1]}")
    php = subprocess.Popen([args.php, str(script)], env=env, stdout=subprocess.DEVNULL)
    connection, _ = server.accept()
    connection.settimeout(30)
    received = b""

    def packet():
        nonlocal received
        while True:
            zero = received.find(b"\0")
            if zero >= 0:
                length = int(received[:zero])
                if len(received) >= zero + length + 2:
                    xml = received[zero + 1:zero + 1 + length]
                    received = received[zero + length + 2:]
                    return xml
            data = connection.recv(65536)
            if not data:
                raise SystemExit("Xdebug closed the connection early")
            received += data

    packet()  # the init
    for command, name in steps(uri):
        if command:
            connection.sendall(command.encode() + b"\0")
        xml = packet()
        if name:
            (out / f"{name}.xml").write_bytes(xml.replace(uri.encode(), FIXED_URI))
    connection.close()
    php.wait(timeout=30)
    shutil.rmtree(folder)


if __name__ == "__main__":
    main()
