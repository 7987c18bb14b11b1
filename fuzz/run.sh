#!/usr/bin/env bash
# Builds the metafile fuzz targets (standard and enhanced) with clang and
# libFuzzer and runs each for its share of a bounded time on a seed corpus
# of recorded metafiles and byte-written fixtures.
#   fuzz/run.sh [seconds]      (default 60, split between the targets)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${KV_FUZZ_DIR:-$ROOT/build-fuzz}
SECONDS_TO_RUN=${1:-60}
TARGETS=(wmf emf)
SHARE=$(( SECONDS_TO_RUN / ${#TARGETS[@]} ))
[ "$SHARE" -ge 1 ] || SHARE=1
mkdir -p "$OUT/corpus/wmf" "$OUT/corpus/emf" "$OUT/artifacts"

QT_FLAGS=$(pkg-config --cflags Qt6Gui)
QT_LIBS=$(pkg-config --libs Qt6Gui)
SRCS=(src/platform/draw_types.cpp src/platform/dc.cpp src/platform/dib.cpp
      src/platform/metafile_common.cpp src/platform/cp1252.cpp src/platform/wmf.cpp
      src/platform/emf.cpp)
COMMON=(-std=c++20 -g -O1 -fPIC -Isrc -Itests $QT_FLAGS)

for t in "${TARGETS[@]}"; do
  clang++ "${COMMON[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      "fuzz/${t}_fuzz.cpp" "${SRCS[@]}" $QT_LIBS -o "$OUT/${t}_fuzz"
done
clang++ "${COMMON[@]}" fuzz/make_seeds.cpp "${SRCS[@]}" $QT_LIBS -o "$OUT/make_seeds"

QT_QPA_PLATFORM=offscreen "$OUT/make_seeds" "$OUT/corpus/wmf" "$OUT/corpus/emf"
export QT_QPA_PLATFORM=offscreen
# Qt keeps some allocations for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
for t in "${TARGETS[@]}"; do
  "$OUT/${t}_fuzz" -max_total_time="$SHARE" -rss_limit_mb=4096 -max_len=65536 -timeout=20 \
      -artifact_prefix="$OUT/artifacts/${t}-" "$OUT/corpus/$t"
done
