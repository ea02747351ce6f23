#!/usr/bin/env python3
"""Records the DBGp fixtures in tests/fixtures/dbgp/ from Debian's real php with Xdebug.

    python3 tools/record_dbgp_fixtures.py [--out FOLDER] [--php PHP] [--apache APACHE2]

Each session below starts a script of tools/dbgp_scripts/ under php with Xdebug (the HTTP one
under Apache with mod_php), acts as the IDE on 127.0.0.1, sends the session's commands in order
and writes every packet Xdebug sends to FOLDER/sessions/SESSION/NAME.xml: exactly the bytes
between "<length>\\0" and the closing "\\0". The packets the tests read by a short name are also
copied to FOLDER/NAME.xml (TOP_LEVEL). FOLDER defaults to tests/fixtures/dbgp of this checkout.

The scripts are copied to SCRIPT_DIR first, a fixed folder whose name holds a space, so the paths
inside the packets are the same on every machine; the folder is removed again at the end.
Xdebug also writes its process id into the packets (the init's appid, and the front of every
breakpoint id); they are rewritten to a fixed process id per session, and the request time of
$_SERVER to a fixed time, so that recording twice gives the same files.

Needs php-cli and php-xdebug (and apache2 with libapache2-mod-php for the HTTP session), which
./build.sh deps installs. Record again after an Xdebug update, run the test suite and look at
`git diff tests/fixtures/dbgp` to see what the new Xdebug sends differently.
"""

import argparse
import base64
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
import urllib.request
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCRIPTS = ROOT / "tools" / "dbgp_scripts"
BASE_DIR = Path("/tmp/xdbgprobe")
SCRIPT_DIR = BASE_DIR / "dir with space"
APACHE_DIR = BASE_DIR / "apache"
IDE_KEY = "QUENDRAL_DBGP"
PACKET_TIMEOUT = 30.0

URI = "file:///tmp/xdbgprobe/dir%20with%20space/test.php"
INDEX_URI = "file:///tmp/xdbgprobe/dir%20with%20space/index.php"

# The time written for $_SERVER's REQUEST_TIME and REQUEST_TIME_FLOAT.
FIXED_REQUEST_TIME = "1797316144"
FIXED_REQUEST_TIME_FLOAT = "1797316144.2071"


@dataclass
class Session:
    name: str
    script: str  # a file of tools/dbgp_scripts/
    fixed_pid: int  # the process id written into the packets
    # (command, names of the packets Xdebug sends for it, in order). The first packet, the
    # init, is always saved as init.xml. Breakpoint ids in commands are written with the
    # fixed process id in front, as the packets show them.
    steps: list = field(default_factory=list)
    # True when Xdebug closes the connection after the last step; otherwise the recorder does.
    engine_closes: bool = True
    http: bool = False


# The script test.php, by line: 3 $utf = "Grüße €", 4 $nul = "A\0B", 5 $arr (nested arrays,
# a NUL and a non-ASCII key), 6-8 a loop adding 45 more keys (49 children), 9 $obj = new Point,
# 10 $sum = helper($obj, 2), 11 echo, 12 a line to stderr, 13-16 60 x usleep(100000) (about
# 6 s: the script is still running when the IDE sends "break"), 17 echo, 21-23 helper's body.
CLI_FULL = Session("cli-full", "test.php", 26035, [
    ("feature_set -i 1 -n multiple_sessions -v 1", ["feature_set_multiple_sessions"]),
    ("feature_get -n supports_async -i 2", ["feature_get_supports_async"]),
    ("feature_get -i 3 -n language_supports_threads", ["feature_get_language_supports_threads"]),
    ("feature_get -i 4 -n language_name", ["feature_get_language_name"]),
    ("feature_get -i 5 -n encoding", ["feature_get_encoding"]),
    ("feature_get -i 6 -n protocol_version", ["feature_get_protocol_version"]),
    ("feature_get -i 7 -n supports_postmortem", ["feature_get_supports_postmortem"]),
    ("feature_get -i 8 -n data_encoding", ["feature_get_data_encoding"]),
    ("feature_get -i 9 -n breakpoint_languages", ["feature_get_breakpoint_languages"]),
    ("feature_get -i 10 -n breakpoint_types", ["feature_get_breakpoint_types"]),
    ("feature_get -i 11 -n multiple_sessions", ["feature_get_multiple_sessions"]),
    ("feature_get -i 12 -n max_children", ["feature_get_max_children"]),
    ("feature_get -i 13 -n max_data", ["feature_get_max_data"]),
    ("feature_get -i 14 -n max_depth", ["feature_get_max_depth"]),
    ("feature_get -i 15 -n extended_properties", ["feature_get_extended_properties"]),
    ("feature_get -i 16 -n notify_ok", ["feature_get_notify_ok"]),
    ("feature_get -i 17 -n resolved_breakpoints", ["feature_get_resolved_breakpoints"]),
    ("feature_get -i 18 -n show_hidden", ["feature_get_show_hidden"]),
    ("feature_get -i 19 -n no_such_feature", ["feature_get_no_such_feature"]),
    ("stdout -i 20 -c 1", ["stdout_redirect"]),
    ("stderr -i 21 -c 1", ["stderr_redirect"]),
    (f"breakpoint_set -i 22 -t line -f {URI} -n 5", ["breakpoint_set"]),
    # The same file unescaped: Xdebug cannot parse it unquoted, and accepts it quoted.
    ("breakpoint_set -i 23 -t line -f file:///tmp/xdbgprobe/dir with space/test.php -n 10",
     ["error_breakpoint_set_unescaped_unquoted_uri"]),
    ('breakpoint_set -i 24 -t line -f "file:///tmp/xdbgprobe/dir with space/test.php" -n 10',
     ["breakpoint_set_unescaped_quoted_uri"]),
    ("feature_set -i 25 -n resolved_breakpoints -v 1", ["feature_set_resolved_breakpoints"]),
    ("feature_set -i 26 -n notify_ok -v 1", ["feature_set_notify_ok"]),
    # With resolved_breakpoints on, the notify comes before the response.
    ('breakpoint_set -i 27 -t line -f "/tmp/xdbgprobe/dir with space/test.php" -n 22',
     ["notify", "breakpoint_set_plain_path_resolved_notify"]),
    (f"breakpoint_set -i 28 -t line -f {URI} -n 2", ["notify_2", "breakpoint_set_noncode_line"]),
    (f"breakpoint_set -i 29 -t conditional -f {URI} -n 7 -- JGkgPT0gNDA=",
     ["notify_3", "breakpoint_set_conditional"]),
    ("breakpoint_set -i 30 -t line -f file:///nonexistent/x.php -n 3",
     ["breakpoint_set_nonexistent_file"]),
    ("breakpoint_set -i 31 -t call -m helper", ["breakpoint_set_call"]),
    ("breakpoint_list -i 32", ["breakpoint_list"]),
    ("breakpoint_remove -i 33 -d 260350004", ["breakpoint_remove"]),
    ("breakpoint_remove -i 34 -d 999999", ["error_breakpoint_remove_unknown_id"]),
    ("breakpoint_update -i 35 -d 260350002", ["breakpoint_update_no_options"]),
    ("breakpoint_get -i 36 -d 260350002", ["breakpoint_get_after_update_no_options"]),
    ("status -i 37", ["status_starting"]),
    ("run -i 38", ["run_break"]),
    ("stack_get -i 39", ["stack_get_line5"]),
    ("context_names -i 40", ["context_names"]),
    ("context_get -i 5", ["context_get"]),
    ("context_get -i 41", ["context_get_uninitialized_line5"]),
    ("run -i 42", ["run_break_conditional"]),
    ("eval -i 43 -- JGk=", ["eval_in_loop"]),
    ("run -i 44", ["run_break_line10"]),
    ("breakpoint_list -i 45", ["breakpoint_list_hitcounts"]),
    ("context_get -i 46 -c 0", ["context_get_nested"]),
    ("context_get -i 47 -c 1", ["context_get_superglobals"]),
    ("context_get -i 48 -c 2", ["context_get_constants"]),
    ("context_get -i 49 -c 99", ["context_get_bad_context_id"]),
    ("property_get -i 50 -n $arr", ["property_get_page0"]),
    ("property_get -i 51 -n $arr -p 1", ["property_get_page1"]),
    ("property_get -i 52 -n $arr -p 2", ["property_get_page2_beyond"]),
    ('property_get -i 53 -n $arr["nested"]', ["property_get_nested_child"]),
    ('property_get -i 54 -n $arr["nested"]["level2"]', ["property_get_nested_child_depth3"]),
    ('property_get -i 55 -n "$arr[\\"nul\\0key\\"]"', ["property_get_nul_key"]),
    ('property_get -i 56 -n $arr["Grüße"]', ["property_get_utf_key"]),
    ("property_get -i 57 -n $utf", ["property_get_utf"]),
    ("property_get -i 58 -n $nul", ["property_get_nul"]),
    ("property_value -i 59 -n $nul", ["property_value_nul"]),
    ("property_get -i 60 -n $obj", ["property_get_obj"]),
    ("property_get -i 61 -n $obj->secret", ["property_get_obj_private"]),
    ("property_get -i 62 -n $obj::count", ["property_get_obj_static"]),
    ("property_get -i 63 -n $utf -m 3", ["property_get_max_data"]),
    ("property_get -i 64 -n $doesNotExist", ["error_property_get_undefined"]),
    ("property_set -i 65 -n $k_new -- NDI=", ["property_set"]),
    ("eval -i 66 -- JHV0ZiAuICIgLyAiIC4gc3RybGVuKCRudWwp", ["eval"]),
    ("eval -i 67 -- YXJyYXlfc2xpY2UoJGFyciwgMCwgMik=", ["eval_array"]),
    ("eval -i 68 -- JG9iag==", ["eval_object"]),
    ("eval -i 69 -- MSArKiAy", ["error_eval_syntax"]),
    ("eval -i 70 -- dGhyb3cgbmV3IEV4Y2VwdGlvbigiYm9vbSIp", ["error_eval_exception"]),
    (f"source -i 71 -b 1 -e 4 -f {URI}", ["source"]),
    ("typemap_get -i 72", ["typemap_get"]),
    ("step_into -i 73", ["step_into"]),
    ("stack_get -i 74", ["stack_get_in_helper"]),
    ("step_into -i 75", ["step_into_2"]),
    ("context_get -i 76 -d 1", ["context_get_caller_depth1"]),
    ("property_get -i 77 -d 1 -n $utf", ["property_get_depth1"]),
    ("property_get -i 78 -n $arr", ["error_property_get_wrong_scope"]),
    ("step_over -i 79", ["step_over"]),
    ("step_out -i 80", ["step_out"]),
    ("stack_get -i 81", ["stack_get_after_step_out"]),
    ("step_over -i 82", ["stream", "step_over_main"]),
    ("breakpoint_update -i 83 -d 260350003 -s disabled", ["breakpoint_update_disable"]),
    ("breakpoint_update -i 84 -d 260350001 -n 6", ["breakpoint_update_line"]),
    ("breakpoint_update -i 85 -d 260350002 -h 2 -o >=", ["breakpoint_update_hitcond"]),
    ("breakpoint_list -i 86", ["breakpoint_list_after_updates"]),
    ("breakpoint_remove -i 87 -d 260350001", ["breakpoint_remove_all"]),
    ("breakpoint_remove -i 88 -d 260350002", ["breakpoint_remove_all_2"]),
    ("breakpoint_remove -i 89 -d 260350003", ["breakpoint_remove_all_3"]),
    ("breakpoint_remove -i 90 -d 260350005", ["breakpoint_remove_all_4"]),
    ("breakpoint_remove -i 91 -d 260350006", ["breakpoint_remove_all_5"]),
    ("breakpoint_remove -i 92 -d 260350007", ["breakpoint_remove_all_6"]),
    ("status -i 93", ["status_break"]),
    # Runs into the six-second loop. Xdebug reads the "break" only once the script has ended:
    # it answers the run first, then the break with an error, and closes.
    ("run -i 94", []),
    ("break -i 95", ["stream_2", "run_during_async_break", "break_async"]),
])

CLI_EXTENDED_PROPERTIES = Session("cli-extended-properties", "test.php", 25884, [
    ("feature_set -i 1 -n extended_properties -v 1", ["feature_set_extended_properties"]),
    ("feature_set -i 2 -n max_children -v 100", ["feature_set_max_children"]),
    (f"breakpoint_set -i 3 -t line -f {URI} -n 10", ["breakpoint_set"]),
    ("run -i 4", ["run_break"]),
    ("context_get -i 5", ["context_get_extended"]),
    ("property_get -i 6 -n $arr", ["property_get_arr_extended"]),
    ("property_get -i 7 -n $obj", ["property_get_obj_extended"]),
    ("detach -i 8", ["detach"]),
])

# "stop" at a break answers twice under one transaction id: "stopped", then "stopping".
CLI_STOP_AT_BREAK = Session("cli-stop-at-break", "test.php", 25461, [
    (f"breakpoint_set -i 1 -t line -f {URI} -n 10", ["bp"]),
    ("run -i 2", ["run_break"]),
    ("stop -i 3", ["stop_midway_responses", "stop_midway_responses_2"]),
    ("status -i 4", ["status_after_stop"]),
    ("stop -i 5", ["stop_again"]),
])

# An unknown command resumes the script, and the next break is reported under the previous
# command; a command without -i is answered without a transaction id; a 400 kB packet.
CLI_QUIRKS = Session("cli-unknown-command-missing-i-large-packet", "test.php", 25668, [
    (f"breakpoint_set -i 1 -t line -f {URI} -n 5", ["bp5"]),
    (f"breakpoint_set -i 2 -t line -f {URI} -n 9", ["bp9"]),
    (f"breakpoint_set -i 3 -t line -f {URI} -n 11", ["bp11"]),
    ("run -i 4", ["run_break_5"]),
    ("status -i 5", ["status_before_unknown"]),
    ("frobnicate -i 6",
     ["error_unknown_command_and_following", "error_unknown_command_and_following_2"]),
    ("status -i 7", ["status_after_unknown"]),
    ("stack_get -i 8", ["stack_after_unknown"]),
    ("status", ["error_missing_transaction_id"]),
    ("stack_get -i 9", ["stack_after_missing_i"]),
    ("feature_set -i 10 -n max_data -v 0", ["feature_set_max_data0"]),
    ("eval -i 11 -- c3RyX3JlcGVhdCgieCIsIDMwMDAwMCk=", ["eval_big"]),
    ("feature_set -i 12 -n max_data -v 1024", ["feature_set_max_data_default"]),
    ("eval -i 13 -- c3RyX3JlcGVhdCgieSIsIDIwMDAp", ["eval_big_truncated"]),
    ("breakpoint_update -i 14 -d 12345", ["bp_update_bad_id_break"]),
    ("run -i 15", ["run_to_end"]),
    ("run -i 16", ["run_to_end2"]),
    ("breakpoint_update -i 17 -d 12345", ["bp_update_in_stopping"]),
], engine_closes=False)

# index.php under Apache with mod_php, started by a request with the session trigger; each
# argument of an echo arrives as a stream packet of its own.
HTTP_APACHE = Session("http-apache-curl", "index.php", 26063, [
    ("stdout -i 1 -c 1", ["stdout_redirect"]),
    (f"breakpoint_set -i 2 -t line -f {INDEX_URI} -n 3", ["breakpoint_set"]),
    ("run -i 3", ["run_break"]),
    ("property_get -i 4 -n $_GET", ["property_get_get"]),
    ("property_get -i 5 -n $_COOKIE", ["property_get_cookie"]),
    ("property_get -i 6 -n $msg", ["property_get_msg"]),
    ("run -i 7", [f"stream_{n}" if n > 1 else "stream" for n in range(1, 10)] + ["run_to_end"]),
    ("stop -i 8", ["stop"]),
], http=True)

SESSIONS = [CLI_FULL, CLI_EXTENDED_PROPERTIES, CLI_STOP_AT_BREAK, CLI_QUIRKS, HTTP_APACHE]

# Short names the tests use, and the packet each is a copy of.
TOP_LEVEL = {
    "break_async": "cli-full/break_async",
    "breakpoint_set": "cli-full/breakpoint_set",
    "breakpoint_set_resolved": "cli-full/breakpoint_set_plain_path_resolved_notify",
    "breakpoint_set_unescaped_quoted_uri": "cli-full/breakpoint_set_unescaped_quoted_uri",
    "breakpoint_update_no_options": "cli-full/breakpoint_update_no_options",
    "context_get": "cli-full/context_get",
    "context_get_extended_properties": "cli-extended-properties/context_get_extended",
    "context_get_nested": "cli-full/context_get_nested",
    "context_names": "cli-full/context_names",
    "error_breakpoint_set_unescaped_unquoted_uri":
        "cli-full/error_breakpoint_set_unescaped_unquoted_uri",
    "error_response": "cli-full/error_property_get_undefined",
    "eval": "cli-full/eval",
    "init": "cli-full/init",
    "init_http_apache": "http-apache-curl/init",
    "notify_breakpoint_resolved": "cli-full/notify",
    "property_get_nul": "cli-full/property_get_nul",
    "property_get_page0": "cli-full/property_get_page0",
    "property_get_page1": "cli-full/property_get_page1",
    "property_get_utf": "cli-full/property_get_utf",
    "run_break": "cli-full/run_break",
    "run_to_end_stopping": "cli-full/run_during_async_break",
    "step_into": "cli-full/step_into",
    "step_out": "cli-full/step_out",
    "step_over": "cli-full/step_over",
    "stop": "cli-stop-at-break/stop_midway_responses",
    "stop_second_response_stopping": "cli-stop-at-break/stop_midway_responses_2",
    "stream": "cli-full/stream",
}


class RecordError(Exception):
    pass


class DbgpConnection:
    """The IDE end of one DBGp connection: reads Xdebug's framed packets, sends commands."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def packet(self, timeout=PACKET_TIMEOUT):
        """The next packet's XML; None when Xdebug closed the connection."""
        deadline = time.monotonic() + timeout
        while True:
            length_end = self.buffer.find(b"\0")
            if length_end >= 0:
                length = int(self.buffer[:length_end])
                end = length_end + 1 + length
                if len(self.buffer) > end:
                    xml = self.buffer[length_end + 1:end]
                    self.buffer = self.buffer[end + 1:]
                    return xml
            self.sock.settimeout(max(deadline - time.monotonic(), 0.001))
            try:
                data = self.sock.recv(65536)
            except TimeoutError:
                raise RecordError(f"no packet from Xdebug within {timeout:.0f} s") from None
            if not data:
                if self.buffer:
                    raise RecordError("Xdebug closed the connection inside a packet")
                return None
            self.buffer += data

    def send(self, command):
        self.sock.sendall(command.encode("utf-8") + b"\0")


class Normaliser:
    """Rewrites what changes from run to run: Xdebug's process id, the request time, and the
    bytes of freed memory Xdebug sends for an expression.

    Xdebug numbers breakpoints as (pid & 0x1ffff) * 10000 + n; the recording shows the
    session's fixed process id in that place, and commands written with it are sent with the
    real one."""

    def __init__(self, init_xml, fixed_pid):
        match = re.search(rb' appid="(\d+)"', init_xml)
        if not match:
            raise RecordError("the init packet has no appid")
        self.pid = match.group(1).decode()
        self.fixed_pid = str(fixed_pid)
        self.prefix = str(int(self.pid) & 0x1FFFF)
        self.expressions = set()  # the base64 expressions of the breakpoints set

    def packet(self, xml):
        xml = xml.replace(f' appid="{self.pid}"'.encode(), f' appid="{self.fixed_pid}"'.encode())
        xml = re.sub(rb' id="' + self.prefix.encode() + rb'(\d{4})"',
                     b' id="' + self.fixed_pid.encode() + rb'\1"', xml)
        xml = re.sub(rb'(fullname="\$_SERVER\[&quot;REQUEST_TIME&quot;\]" type="int">'
                     rb'<!\[CDATA\[)\d+', rb'\g<1>' + FIXED_REQUEST_TIME.encode(), xml)
        xml = re.sub(rb'(fullname="\$_SERVER\[&quot;REQUEST_TIME_FLOAT&quot;\]" type="float">'
                     rb'<!\[CDATA\[)[\d.]+', rb'\g<1>' + FIXED_REQUEST_TIME_FLOAT.encode(), xml)
        return re.sub(rb'(<expression encoding="base64"><!\[CDATA\[)([^\]]*)', self.expression, xml)

    def expression(self, match):
        # Xdebug 3.2.0 answers the removal of a conditional breakpoint with the expression's
        # freed memory: written as that many zero bytes.
        sent = match.group(2)
        if sent.decode() in self.expressions:
            return match.group(0)
        return match.group(1) + base64.b64encode(bytes(len(base64.b64decode(sent))))

    def command(self, command):
        if command.startswith("breakpoint_set ") and " -- " in command:
            self.expressions.add(command.split(" -- ", 1)[1])
        return re.sub(r"(-d )" + self.fixed_pid + r"(\d{4})\b", r"\g<1>" + self.prefix + r"\2",
                      command)

    def check_breakpoint_id(self, xml):
        """Fails when a breakpoint id does not carry the process id where it is expected."""
        match = re.search(rb'command="breakpoint_set"[^>]* id="(\d+)"', xml)
        if match and not match.group(1).startswith(self.fixed_pid.encode()):
            raise RecordError(f"breakpoint id {match.group(1).decode()} does not start with the "
                              f"process id {self.pid} & 0x1ffff: Xdebug numbers breakpoints "
                              "differently now, adapt Normaliser")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def stop_process(process, timeout=30):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class ApacheServer:
    """Apache with mod_php in the foreground, serving SCRIPT_DIR with Xdebug's trigger mode."""

    def __init__(self, apache, client_port):
        self.apache = apache
        self.port = free_port()
        modules = Path("/usr/lib/apache2/modules")
        php_modules = sorted(modules.glob("libphp*.so"))
        if not php_modules:
            raise RecordError("libapache2-mod-php is not installed")
        (APACHE_DIR / "phpini").mkdir(parents=True)
        # Only this php.ini (PHP_INI_SCAN_DIR is emptied below), so the machine's PHP
        # configuration cannot change what Xdebug sends.
        (APACHE_DIR / "phpini" / "php.ini").write_text(
            "zend_extension=xdebug.so\n"
            "xdebug.mode=debug\n"
            "xdebug.client_host=127.0.0.1\n"
            f"xdebug.client_port={client_port}\n"
            "xdebug.start_with_request=trigger\n")
        user = "User www-data\nGroup www-data\n" if os.geteuid() == 0 else ""
        (APACHE_DIR / "httpd.conf").write_text(
            f'ServerRoot "{APACHE_DIR}"\n'
            f"DefaultRuntimeDir {APACHE_DIR}\n"
            f"PidFile {APACHE_DIR}/httpd.pid\n"
            f"ErrorLog {APACHE_DIR}/error.log\n"
            "ServerName 127.0.0.1\n"
            f"Listen 127.0.0.1:{self.port}\n"
            f"LoadModule mpm_prefork_module {modules}/mod_mpm_prefork.so\n"
            f"LoadModule authz_core_module {modules}/mod_authz_core.so\n"
            f"LoadModule php_module {php_modules[-1]}\n"
            f'PHPIniDir "{APACHE_DIR}/phpini"\n'
            f"{user}"
            "StartServers 1\nMinSpareServers 1\nMaxSpareServers 1\n"
            f'DocumentRoot "{SCRIPT_DIR}"\n'
            f'<Directory "{SCRIPT_DIR}">\n  Require all granted\n</Directory>\n'
            '<FilesMatch "\\.php$">\n  SetHandler application/x-httpd-php\n</FilesMatch>\n')
        env = {"PATH": "/usr/bin:/bin:/usr/sbin:/sbin", "LANG": "C.UTF-8", "PHP_INI_SCAN_DIR": ""}
        # In a session of its own: stopping, Apache signals its whole process group.
        self.process = subprocess.Popen(
            [apache, "-f", str(APACHE_DIR / "httpd.conf"), "-DFOREGROUND"], env=env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.wait_listening()

    def wait_listening(self):
        deadline = time.monotonic() + PACKET_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RecordError(f"Apache ended; see {APACHE_DIR}/error.log")
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RecordError("Apache does not listen")

    def request(self, path):
        """Requests `path` in a thread (the answer waits for the debug session to end)."""
        def fetch():
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}",
                                            timeout=PACKET_TIMEOUT * 4) as answer:
                    answer.read()
            except OSError:
                pass  # a stopped session may end the request early; the packets count
        thread = threading.Thread(target=fetch, daemon=True)
        thread.start()
        return thread

    def stop(self):
        stop_process(self.process)


def start_cli(php, script, client_port):
    # -n: no php.ini, so the machine's PHP and Xdebug settings cannot change what Xdebug sends.
    env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "XDEBUG_CONFIG": f"idekey={IDE_KEY}"}
    return subprocess.Popen(
        [php, "-n", "-d", "zend_extension=xdebug.so", "-d", "xdebug.mode=debug",
         "-d", "xdebug.client_host=127.0.0.1", "-d", f"xdebug.client_port={client_port}",
         "-d", "xdebug.start_with_request=yes", "-f", str(SCRIPT_DIR / script)],
        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def record_session(session, php, apache):
    """Runs one session; returns {name: packet} in the order received."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(PACKET_TIMEOUT)
    port = listener.getsockname()[1]
    server = ApacheServer(apache, port) if session.http else None
    process = None
    try:
        if server:
            request = server.request(f"/{session.script}?XDEBUG_SESSION_START={IDE_KEY}&x=1")
        else:
            process = start_cli(php, session.script, port)
        try:
            sock, _ = listener.accept()
        except TimeoutError:
            raise RecordError(f"Xdebug did not connect within {PACKET_TIMEOUT:.0f} s "
                              "(are php-xdebug and, for HTTP, mod_php installed?)") from None
        with sock:
            packets = converse(DbgpConnection(sock), session)
        if server:
            request.join(PACKET_TIMEOUT)
        return packets
    finally:
        listener.close()
        if process:
            stop_process(process)
        if server:
            server.stop()


def converse(connection, session):
    init = connection.packet()
    if init is None:
        raise RecordError("Xdebug closed the connection before its init packet")
    normaliser = Normaliser(init, session.fixed_pid)
    packets = {"init": normaliser.packet(init)}
    for command, names in session.steps:
        connection.send(normaliser.command(command))
        for name in names:
            xml = connection.packet()
            if xml is None:
                raise RecordError(f"{session.name}: Xdebug closed the connection; expected "
                                  f"{name} after '{command}'")
            xml = normaliser.packet(xml)
            normaliser.check_breakpoint_id(xml)
            if name in packets:
                raise RecordError(f"{session.name}: {name} twice in the session table")
            packets[name] = xml
    if session.engine_closes:
        extra = connection.packet()
        if extra is not None:
            raise RecordError(f"{session.name}: an unexpected packet after the last command:\n"
                              + extra.decode("utf-8", "replace"))
    return packets


def write_fixtures(out, recorded):
    sessions_dir = out / "sessions"
    for session_name, packets in recorded.items():
        folder = sessions_dir / session_name
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        for name, xml in packets.items():
            (folder / f"{name}.xml").write_bytes(xml)
    for name, source in TOP_LEVEL.items():
        session_name, packet = source.split("/")
        (out / f"{name}.xml").write_bytes(recorded[session_name][packet])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", type=Path, default=ROOT / "tests" / "fixtures" / "dbgp")
    parser.add_argument("--php", default=shutil.which("php") or "php")
    parser.add_argument("--apache", default=shutil.which("apache2", path="/usr/sbin:/usr/bin")
                        or "/usr/sbin/apache2")
    args = parser.parse_args()

    if BASE_DIR.exists():
        sys.exit(f"{BASE_DIR} exists: remove it first (the recordings need that folder).")
    try:
        SCRIPT_DIR.mkdir(parents=True)
        for script in SCRIPTS.glob("*.php"):
            shutil.copyfile(script, SCRIPT_DIR / script.name)
        for folder in (BASE_DIR, SCRIPT_DIR):
            folder.chmod(0o755)
        recorded = {}
        for session in SESSIONS:
            print(f"recording {session.name}", flush=True)
            recorded[session.name] = record_session(session, args.php, args.apache)
        args.out.mkdir(parents=True, exist_ok=True)
        write_fixtures(args.out, recorded)
    except (RecordError, OSError) as error:
        sys.exit(f"recording failed: {error}")
    finally:
        shutil.rmtree(BASE_DIR, ignore_errors=True)
    count = sum(len(packets) for packets in recorded.values()) + len(TOP_LEVEL)
    print(f"wrote {count} files to {args.out}")


if __name__ == "__main__":
    main()
