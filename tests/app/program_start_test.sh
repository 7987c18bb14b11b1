#!/usr/bin/env bash
# The program's start on a seeded embedded database, as the README's start
# command runs it, unattended: it must connect to the data source KORVELAN
# with the Connect dialog's defaults, open the log named by "MRU1" with one
# pane per shown track and the filler, show its main window, and end with
# exit code 0 through File > Exit.
#
#   program_start_test.sh <korvelan> <korvelan-setup>
#
# Runs under a virtual X server when xvfb-run exists, else on Qt's offscreen
# platform. Everything it writes lies in a temporary folder.
set -euo pipefail
PROGRAM=${1:?korvelan program}
SETUP=${2:?korvelan-setup program}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"
export ODBCINI="$WORK/odbc.ini"
mkdir -p "$HOME"
unset QT_QPA_PLATFORM

fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/stderr" ] && sed 's/^/  | /' "$WORK/stderr" >&2
  exit 1
}

# The embedded database and its data source, as the start script makes them.
"$SETUP" --home "$HOME/Korvelan" >"$WORK/setup.out" || fail "korvelan-setup: $(cat "$WORK/setup.out")"
DB="$HOME/Korvelan/korvelan.db"
[ -f "$DB" ] || fail "no database $DB"
grep -qi '^\[KORVELAN\]' "$ODBCINI" || fail "no data source KORVELAN in $ODBCINI"

# One log: its well, the project row, its configuration and three tracks,
# one of them hidden.
sqlite3 "$DB" <<'SQL' || fail "seeding the log"
INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W-START', 'Start well', 'Metric');
INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('START LOG', 'W-START', 'vert');
INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, TOP_DEPTH, BASE_DEPTH,
  HEADER_DISPLAY, HEADER_LENGTH, ACTIVE_TRACK_ID)
  VALUES ('START LOG', 'C1', 1, 240, 1, 1000, 1000, 2000, 'N', 0, 'T2');
INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY)
  VALUES ('START LOG', 'C1', 'T1', 1, 1.5, 'Y'), ('START LOG', 'C1', 'T2', 2, 2, 'Y'),
         ('START LOG', 'C1', 'T3', 3, 1, 'N');
SQL

# The program runs from a folder of its own: its settings file lies beside it
# and names the home directory and the last opened log.
mkdir -p "$WORK/bin"
cp "$PROGRAM" "$WORK/bin/korvelan"
printf '[General]\r\nHome Directory=%s\r\nMRU1=V  START LOG\r\n' "$HOME/Korvelan" >"$WORK/bin/KORVELAN32.INI"

export KORVELAN_EXIT_AFTER=3
status=0
if command -v xvfb-run >/dev/null 2>&1; then
  platform="xvfb-run"
  timeout 120 xvfb-run -a "$WORK/bin/korvelan" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
else
  platform="offscreen"
  QT_QPA_PLATFORM=offscreen timeout 120 "$WORK/bin/korvelan" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
fi

[ "$status" -eq 0 ] || fail "the program ended with status $status ($platform)"
# Two shown tracks and the filler.
grep -qx 'korvelan: log START LOG open, 3 panes' "$WORK/stderr" ||
  fail "the main window did not show the log START LOG with 3 panes ($platform)"
grep -qx 'korvelan: closed through File > Exit' "$WORK/stderr" || fail "not closed through File > Exit ($platform)"
if grep -q '^korvelan: message:' "$WORK/stderr"; then fail "message boxes were shown ($platform)"; fi
echo "PASS ($platform)"
