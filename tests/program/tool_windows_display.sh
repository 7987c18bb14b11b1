#!/usr/bin/env bash
# The tool windows on a real display: a virtual X server (xvfb-run) with a
# window manager (openbox), where a window is mapped, stacked and activated
# as on a user's desktop, and clicks go through the X server (xdotool).
#
#   tool_windows_display.sh <test_program> [gtest filter]
#
# Exits 77 (skipped) when the X tools are not installed.
set -uo pipefail
PROGRAM=${1:?test program}
FILTER=${2:-ToolWindowsOnADisplay.*}

for tool in xvfb-run openbox xdotool xprop xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Run inside the virtual server: the window manager first, the tests once it
# manages the screen, and the window manager stopped after them.
cat >"$WORK/inside.sh" <<'EOF'
#!/usr/bin/env bash
set -uo pipefail
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
export QT_QPA_PLATFORM=xcb
"$PROGRAM" --gtest_filter="$FILTER" --gtest_brief=1
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $rc
EOF
chmod +x "$WORK/inside.sh"
export PROGRAM FILTER WORK
# A server of its own (-a: the first free display), as large as a desktop;
# tried again when another run took the same display number meanwhile.
for attempt in 1 2 3; do
  timeout 900 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$WORK/inside.sh" 2>"$WORK/stderr"
  rc=$?
  grep -q 'Xvfb failed to start' "$WORK/stderr" || break
  sleep "$attempt"
done
cat "$WORK/stderr" >&2
if [ "$rc" -ne 0 ] && [ -s "$WORK/openbox.log" ]; then
  sed 's/^/  openbox | /' "$WORK/openbox.log" >&2
fi
exit $rc
