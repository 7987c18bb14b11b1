#!/usr/bin/env bash
# Starts Korvelan from this source tree on a Debian machine: installs the
# Debian packages the build needs (the list of .ci/run), builds the program
# when it is missing or out of date, sets up the embedded database (adding
# only what is missing), and starts build/bin/korvelan.
#
#   scripts/korvelan.sh                 start on the desktop
#   scripts/korvelan.sh --headless      no display: Qt's offscreen platform
#   scripts/korvelan.sh --xvfb          no display: a virtual X server (xvfb-run)
#   scripts/korvelan.sh --exit-after N  unattended: Connect takes its defaults,
#                                       the log of MRU1 opens, other dialogs are
#                                       cancelled; after N seconds one line on
#                                       the main window goes to stderr and
#                                       File > Exit closes the program
# Without a display (no DISPLAY or WAYLAND_DISPLAY) --headless is implied
# unless --xvfb is given. KV_BUILD_DIR picks another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${KV_BUILD_DIR:-$ROOT/build}

mode=desktop
exit_after=""
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) mode=offscreen ;;
    --xvfb) mode=xvfb ;;
    --exit-after) shift; exit_after=${1:?--exit-after needs seconds} ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "korvelan.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [ "$mode" = desktop ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] \
   && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  mode=offscreen
fi

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

# The packages: the same list the CI script installs, read from it.
mapfile -t PACKAGES < <(sed -n '/^PACKAGES=(/,/^)/p' "$ROOT/.ci/run" | sed '1d;$d' | tr -s ' ' '\n' | sed '/^$/d')
if [ "$mode" = xvfb ]; then PACKAGES+=(xvfb xauth); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Build the program, the set-up tool and the companion programs the program
# starts (ninja skips what is up to date).
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j "$(nproc)" --target korvelan korvelan-setup korvelan-lasreader korvelan-lasexport \
  korvelan-lithexport korvelan-reports korvelan-coregraphics korvelan-transfer korvelan-dbmanager \
  korvelan-symboleditor

# The embedded database, its data source and the home directory. The set-up
# runs at every start: it adds only what is missing (a new, deleted or emptied
# database, a table a newer program needs, the data source) and says nothing
# when all is there.
HOME_DIR="$HOME/Korvelan"
set +e
"$BUILD/bin/korvelan-setup" --home "$HOME_DIR" | { grep -v -e ' is up to date\.$' -e ' left as it is\.$' || true; }
setup_status=${PIPESTATUS[0]}
set -e
# 3: the data source names another home's database; the set-up touched
# nothing and said how to point it here, and the program uses that database.
if [ "$setup_status" != 0 ] && [ "$setup_status" != 3 ]; then exit "$setup_status"; fi
# The settings file lies beside the program; a new one points at the home
# directory and starts with favourite rocks and accessories of the default
# symbol library and the percent-lithology order of the common rocks.
INI="$BUILD/bin/KORVELAN32.INI"
if [ ! -f "$INI" ]; then
  rocks=(ss sltst sh ls dol chk cgl coal anhy salt)
  accs=("rkc:qtz grs" "rkc:glauc grs" "rkc:pyr grs" "rkc:foss" "rkc:brach" "cem:calc" "mtx:arg" "tbd:ss stringers")
  {
    printf '[General]\r\nHome Directory=%s\r\n' "$HOME_DIR"
    for i in "${!rocks[@]}"; do printf 'Rock Type %d=rock:%s\r\n' "$i" "${rocks[$i]}"; done
    for i in "${!accs[@]}"; do printf 'Acc %d=%s\r\n' "$i" "${accs[$i]}"; done
    for i in "${!rocks[@]}"; do printf '%% Lith %d=%s\r\n' "$i" "${rocks[$i]}"; done
    printf '[Favorites]\r\nRock Types=%d\r\nRock Acc=%d\r\n' "${#rocks[@]}" "${#accs[@]}"
  } >"$INI"
fi

if [ -n "$exit_after" ]; then export KORVELAN_EXIT_AFTER="$exit_after"; fi
case "$mode" in
  offscreen) QT_QPA_PLATFORM=offscreen exec "$BUILD/bin/korvelan" ;;
  xvfb) exec xvfb-run -a "$BUILD/bin/korvelan" ;;
  *) exec "$BUILD/bin/korvelan" ;;
esac
