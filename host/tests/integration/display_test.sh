#!/usr/bin/env bash
# The test display survives its clients: what one client left on the server
# (a property on the root window) is still there for the next, after the first
# has gone. A server that resets when its last client leaves clears it, and
# drops the connections that arrive while it resets.
#
# Usage: display_test.sh   (under test-display)
set -euo pipefail
[ -n "${DISPLAY:-}" ] || { echo "FAILED: no DISPLAY" >&2; exit 1; }
# Each xprop is a client that connects, does its work and leaves; it is the
# only client at that moment.
xprop -root -f AV_DISPLAY_PROBE 8s -set AV_DISPLAY_PROBE kept
said=$(xprop -root AV_DISPLAY_PROBE 2>&1 || true)
if [ "$said" != 'AV_DISPLAY_PROBE(STRING) = "kept"' ]; then
  echo "FAILED: the display reset after its last client left; the next client read: $said" >&2
  exit 1
fi
echo "ok: the display kept a property after its only client left"
