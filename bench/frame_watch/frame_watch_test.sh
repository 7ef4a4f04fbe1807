#!/usr/bin/env bash
# frame_watch_test.sh FRAME_WATCH: on a display of its own (test-display),
# paints the root window in turn with the colours of tags and of no tag, and
# checks what the watcher notes: each tag once it is on the screen, nothing
# for a colour that is none, the search again after a colour that is none,
# and instants on the wall clock.
set -euo pipefail
watcher=$1
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
out=$work/frames.txt

fail() { echo "frame_watch_test: $*" >&2; echo "noted:" >&2; cat "$out" >&2 || true; exit 1; }

# Waits, for as long as a busy machine needs, until `$@` holds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1200); do
    "$@" && return 0
    sleep 0.05
  done
  fail "gave up waiting for $what"
}

paint() {
  convert -size 64x64 "xc:$1" "$work/colour.png"
  # display exits with 1 after setting the root window's background; what
  # reached the screen is what the checks read, through the watcher.
  display -window root "$work/colour.png" || true
}

noted() { grep -c " $1\$" "$out" 2>/dev/null || true; }
has_tag() { [ "$(noted "$1")" -gt 0 ]; }

# Painted before the watcher starts: a tag it has not seen yet.
paint '#00ff00'
"$watcher" "$out" &
pid=$!
wait_until "the watcher to listen" test -e "$out.ready"

start_ms=$(date +%s%3N)
# Only magenta, the page's first colour, is looked for until it has been found.
paint '#0000ff'
paint '#ff00ff'
wait_until "magenta (tag 5)" has_tag 5
[ "$(noted 4)" -eq 0 ] || fail "blue was noted before magenta had been found"

paint '#00ff00'
wait_until "green (tag 2)" has_tag 2

# A colour correction moves full and empty channels a little: still a tag.
paint 'rgb(240,12,20)'
wait_until "red, corrected (tag 1)" has_tag 1

# White, black and a half-full channel are no tag: nothing is noted for them.
lines=$(wc -l <"$out")
paint '#ffffff'
paint 'rgb(128,128,255)'
paint '#000000'
# Once the square is lost, any tag is looked for again.
paint '#00ffff'
wait_until "cyan (tag 6)" has_tag 6
# (A late damage of the red may still be noted as red.)
tail -n +"$((lines + 1))" "$out" | grep -qvE ' (1|6)$' && fail "a colour that is no tag was noted"

end_ms=$(date +%s%3N)
awk -v start="$start_ms" -v end="$end_ms" '
  $1 < start - 1 || $1 > end + 1 { print "an instant off the wall clock: " $0; bad = 1 }
  NR > 1 && $1 < last { print "instants out of order: " $0; bad = 1 }
  { last = $1 }
  END { exit bad }' "$out" >&2 || fail "instants"
echo "frame_watch_test: ok ($(wc -l <"$out") frames noted)"
