#!/usr/bin/env bash
# The program's start, as the README's start command runs it, unattended: it
# must connect with the Connect dialog, open the log named by "MRU1" with one
# pane per shown track and the filler, show its main window, and end with exit
# code 0 through File > Exit.
#
#   program_start_test.sh <korvelan> <korvelan-setup>
#
# On the embedded database (SQLite) by default. With KV_TEST_DB=postgres (CI's
# second run, after sourcing .ci/postgres.sh) on a shared database of the CI
# cluster made the README's way: a fresh database, korvelan-setup --dsn with
# the password on standard input, the program logging in with a user ID and
# password; then a second login role that the owner grants the well.
#
# Runs under a virtual X server when xvfb-run exists, else on Qt's offscreen
# platform. Everything it writes lies in a temporary folder (and, on
# PostgreSQL, a database and a role of its own, dropped at the end).
set -euo pipefail
PROGRAM=${1:?korvelan program}
SETUP=${2:?korvelan-setup program}
ENGINE=sqlite
[ "${KV_TEST_DB:-}" = postgres ] && ENGINE=postgres

WORK=$(mktemp -d)
CLEANUP=()
cleanup() {
  local c
  for c in "${CLEANUP[@]}"; do eval "$c" >/dev/null 2>&1 || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
CLUSTER_INI=${ODBCINI:-}
export HOME="$WORK/home"
export ODBCINI="$WORK/odbc.ini"
mkdir -p "$HOME"
unset QT_QPA_PLATFORM

fail() {
  echo "FAIL ($ENGINE): $*" >&2
  [ -f "$WORK/stderr" ] && sed 's/^/  | /' "$WORK/stderr" >&2
  exit 1
}

# One log: its well, the project row, its configuration and three tracks,
# one of them hidden.
SEED_SQL="
INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W-START', 'Start well', 'Metric');
INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('START LOG', 'W-START', 'vert');
INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, TOP_DEPTH, BASE_DEPTH,
  HEADER_DISPLAY, HEADER_LENGTH, ACTIVE_TRACK_ID)
  VALUES ('START LOG', 'C1', 1, 240, 1, 1000, 1000, 2000, 'N', 0, 'T2');
INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY)
  VALUES ('START LOG', 'C1', 'T1', 1, 1.5, 'Y'), ('START LOG', 'C1', 'T2', 2, 2, 'Y'),
         ('START LOG', 'C1', 'T3', 3, 1, 'N');
"

# Runs the program from a folder of its own (its settings file lies beside it
# and names the home directory, the data source and the last opened log), with
# standard input from $1, and checks that the log opened. With $3, the one
# message the run must show (a fixed text); without, no message at all.
run_program() {
  local input=$1 entry=$2 expected=${3:-}
  rm -rf "$WORK/bin"
  mkdir -p "$WORK/bin"
  cp "$PROGRAM" "$WORK/bin/korvelan"
  printf '[General]\r\nHome Directory=%s\r\nDatabase Name=%s\r\nMRU1=V  START LOG\r\n' \
    "$HOME/Korvelan" "$entry" >"$WORK/bin/KORVELAN32.INI"
  local status=0 platform
  if command -v xvfb-run >/dev/null 2>&1 && [ -z "${KV_START_NO_XVFB:-}" ]; then
    platform="xvfb-run"
    KORVELAN_EXIT_AFTER=3 timeout 120 xvfb-run -a "$WORK/bin/korvelan" <"$input" >"$WORK/stdout" 2>"$WORK/stderr" ||
      status=$?
  else
    platform="offscreen"
    KORVELAN_EXIT_AFTER=3 QT_QPA_PLATFORM=offscreen timeout 120 "$WORK/bin/korvelan" <"$input" \
      >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
  fi
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($platform)"
  # Two shown tracks and the filler.
  grep -qx 'korvelan: log START LOG open, 3 panes' "$WORK/stderr" ||
    fail "the main window did not show the log START LOG with 3 panes ($platform)"
  grep -qx 'korvelan: closed through File > Exit' "$WORK/stderr" || fail "not closed through File > Exit ($platform)"
  if [ -n "$expected" ]; then
    [ "$(grep -c '^korvelan: message:' "$WORK/stderr")" = 1 ] && grep -qF "$expected" "$WORK/stderr" ||
      fail "not the one message \"$expected\" ($platform)"
  elif grep -q '^korvelan: message:' "$WORK/stderr"; then
    fail "message boxes were shown ($platform)"
  fi
  PLATFORM=$platform
}

if [ "$ENGINE" = sqlite ]; then
  # The embedded database and its data source, as the start script makes them.
  "$SETUP" --home "$HOME/Korvelan" >"$WORK/setup.out" || fail "korvelan-setup: $(cat "$WORK/setup.out")"
  DB="$HOME/Korvelan/korvelan.db"
  [ -f "$DB" ] || fail "no database $DB"
  grep -qi '^\[KORVELAN\]' "$ODBCINI" || fail "no data source KORVELAN in $ODBCINI"
  # The stock report templates the print dialogs offer.
  for f in REPORT/Survey.TPT REPORTI/Survey.TPT REPORTM/Survey.TPT REPORTMI/Survey.TPT; do
    [ -f "$HOME/Korvelan/$f" ] || fail "no report template $f in the home directory"
  done
  # At the next start everything is there: after the start script's filter the
  # set-up says nothing, as the README promises.
  "$SETUP" --home "$HOME/Korvelan" >"$WORK/setup2.out" || fail "korvelan-setup again: $(cat "$WORK/setup2.out")"
  said=$(grep -v -e ' is up to date\.$' -e ' left as it is\.$' "$WORK/setup2.out" || true)
  [ -z "$said" ] || fail "korvelan-setup with all in place said: $said"
  sqlite3 "$DB" <<<"$SEED_SQL" || fail "seeding the log"
  run_program /dev/null "KORVELAN (SQLite3)"
  echo "PASS ($PLATFORM)"
  exit 0
fi

# ---- A shared PostgreSQL database of the CI cluster ----------------------------
# The home directory holds the user's files (the start script makes it).
mkdir -p "$HOME/Korvelan"
: "${KV_PG_DSN:?source .ci/postgres.sh first}" "${KV_PG_USER:?}" "${KV_PG_PASSWORD:?}" "${KV_PG_PSQL:?}"
# psql takes the password from its environment, never from a command line.
export PGPASSWORD=$KV_PG_PASSWORD
pg() { "$KV_PG_PSQL" -h "$KV_PG_HOST" -p "$KV_PG_PORT" -U "$KV_PG_USER" -v ON_ERROR_STOP=1 -qAtX "$@"; }
NAME=kvstart_$$_$RANDOM
SHARED=$NAME
NOEXT=${NAME}_noext
GEOLOGIST=${NAME}_geo
GEO_PASSWORD=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
CLEANUP+=("pg -d kvtest -c 'DROP DATABASE IF EXISTS $SHARED'" "pg -d kvtest -c 'DROP DATABASE IF EXISTS $NOEXT'"
          "pg -d kvtest -c 'DROP ROLE IF EXISTS $GEOLOGIST'")
pg -d kvtest -c "CREATE DATABASE $SHARED" || fail "creating the database"
pg -d kvtest -c "CREATE DATABASE $NOEXT" || fail "creating the second database"

# The data sources: the cluster's entry under the program's name, one per database.
body=$(awk -v s="[$KV_PG_DSN]" 'tolower($0)==tolower(s){on=1;next} /^\[/{on=0} on' "$CLUSTER_INI" | grep -v '^Database=')
{
  printf '[KORVELAN]\n%s\nDatabase=%s\n\n' "$body" "$SHARED"
  printf '[KORVELAN_NOEXT]\n%s\nDatabase=%s\n' "$body" "$NOEXT"
} >"$ODBCINI"

# The set-up as the README gives it; a second run changes nothing.
printf '%s\n' "$KV_PG_PASSWORD" | "$SETUP" --dsn KORVELAN --user "$KV_PG_USER" >"$WORK/setup.out" 2>&1 ||
  fail "korvelan-setup --dsn: $(cat "$WORK/setup.out")"
grep -q 'set up with [0-9]* tables' "$WORK/setup.out" || fail "korvelan-setup --dsn said: $(cat "$WORK/setup.out")"
tables=$(pg -d "$SHARED" -c "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")
rows=$(pg -d "$SHARED" -c "SELECT count(*) FROM kv_color_type")
printf '%s\n' "$KV_PG_PASSWORD" | "$SETUP" --dsn KORVELAN --user "$KV_PG_USER" >"$WORK/setup2.out" 2>&1 ||
  fail "korvelan-setup --dsn, second run: $(cat "$WORK/setup2.out")"
grep -q 'is up to date' "$WORK/setup2.out" || fail "a second set-up changed something: $(cat "$WORK/setup2.out")"
[ "$(pg -d "$SHARED" -c "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")" = "$tables" ] &&
  [ "$(pg -d "$SHARED" -c "SELECT count(*) FROM kv_color_type")" = "$rows" ] || fail "a second set-up added rows or tables"
[ "$(pg -d "$SHARED" -c "SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = 'public'")" = "$KV_PG_USER" ] ||
  fail "the set-up role does not own the schema"

# A wrong password: said in words, without the driver's codes or the password.
printf 'not-%s\n' "$KV_PG_PASSWORD" | "$SETUP" --dsn KORVELAN --user "$KV_PG_USER" >"$WORK/wrong.out" 2>&1 &&
  fail "a wrong password was accepted"
grep -q 'did not accept the password' "$WORK/wrong.out" || fail "a wrong password is not said in words: $(cat "$WORK/wrong.out")"
if grep -q -e 'SQLSTATE' -e 'State:' -e "$KV_PG_PASSWORD" "$WORK/wrong.out"; then
  fail "the wrong password's message holds driver codes or the password: $(cat "$WORK/wrong.out")"
fi

# The log, and the owner's start with user ID and password (on standard input):
# the role that owns the schema needs no access entry.
pg -d "$SHARED" <<<"$SEED_SQL" || fail "seeding the log"
printf '%s\n' "$KV_PG_PASSWORD" >"$WORK/owner.in"
KORVELAN_USER=$KV_PG_USER run_program "$WORK/owner.in" "KORVELAN (PostgreSQL Unicode)"
rm -f "$WORK/owner.in"

# A geologist's login role: the privileges the README grants, the well granted
# in the access list as the grant dialog does; the log opens under that role.
printf "CREATE ROLE %s LOGIN PASSWORD '%s';\n" "$GEOLOGIST" "$GEO_PASSWORD" | pg -d kvtest || fail "creating the role"
pg -d "$SHARED" -c "GRANT USAGE ON SCHEMA public TO $GEOLOGIST" \
  -c "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO $GEOLOGIST" \
  -c "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO $GEOLOGIST" || fail "granting the tables"
pg -d "$SHARED" -c "INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('$GEOLOGIST', 'W-START')"
printf '%s\n' "$GEO_PASSWORD" >"$WORK/geo.in"
KORVELAN_USER=$GEOLOGIST run_program "$WORK/geo.in" "KORVELAN (PostgreSQL Unicode)"

# A layer of a well not granted to the geologist is refused with the access
# message, and the log still opens; the owner sees it without a message.
pg -d "$SHARED" -c "INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W-SECRET', 'Secret well', 'Metric')" \
  -c "INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, UWI)
      VALUES ('START LOG', 'C1', 'T1', 'SECRET TOPS', 21, 1, 'Y', 'W-SECRET')" || fail "seeding the secret layer"
KORVELAN_USER=$GEOLOGIST run_program "$WORK/geo.in" "KORVELAN (PostgreSQL Unicode)" "Insufficent access privileges"
grep -qF 'W-SECRET' "$WORK/stderr" || fail "the access message does not name the well"
rm -f "$WORK/geo.in"
printf '%s\n' "$KV_PG_PASSWORD" >"$WORK/owner.in"
KORVELAN_USER=$KV_PG_USER run_program "$WORK/owner.in" "KORVELAN (PostgreSQL Unicode)"
rm -f "$WORK/owner.in"

# A role that may not create citext gets the one message, and no table is made.
printf '%s\n' "$GEO_PASSWORD" | "$SETUP" --dsn KORVELAN_NOEXT --user "$GEOLOGIST" >"$WORK/noext.out" 2>&1 &&
  fail "korvelan-setup made a database without citext"
grep -q 'CREATE EXTENSION citext;' "$WORK/noext.out" || fail "no statement for the administrator: $(cat "$WORK/noext.out")"
[ "$(pg -d "$NOEXT" -c "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")" = 0 ] ||
  fail "tables were made without citext"

# No password in any output, log or settings file of ours.
if grep -rqF -e "$KV_PG_PASSWORD" -e "$GEO_PASSWORD" "$WORK"; then
  fail "a password appears in $(grep -rlF -e "$KV_PG_PASSWORD" -e "$GEO_PASSWORD" "$WORK" | head -1)"
fi
echo "PASS ($PLATFORM, PostgreSQL)"
