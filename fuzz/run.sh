#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs them for a bounded
# time in all: half to the metafile reader, a quarter each to the LAS reader
# and the LAS unwrap joiner, every one on a seed corpus.
#   fuzz/run.sh [seconds]      (default 60, the total)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${KV_FUZZ_DIR:-$ROOT/build-fuzz}
TOTAL=${1:-60}
WMF_SECONDS=$(( TOTAL / 2 > 0 ? TOTAL / 2 : 1 ))
LAS_SECONDS=$(( TOTAL / 4 > 0 ? TOTAL / 4 : 1 ))
UNWRAP_SECONDS=$(( TOTAL - WMF_SECONDS - LAS_SECONDS > 0 ? TOTAL - WMF_SECONDS - LAS_SECONDS : 1 ))
mkdir -p "$OUT/corpus" "$OUT/las_corpus" "$OUT/unwrap_corpus" "$OUT/artifacts"

QT_FLAGS=$(pkg-config --cflags Qt6Gui)
QT_LIBS=$(pkg-config --libs Qt6Gui)
SRCS=(src/platform/draw_types.cpp src/platform/dc.cpp src/platform/wmf.cpp)
LAS_SRCS=(src/import/las3.cpp src/import/las3_query.cpp src/common/line_source.cpp src/common/number_parse.cpp
          src/common/number_text.cpp src/platform/cp1252.cpp src/platform/interaction.cpp)
UNWRAP_SRCS=(src/import/las_unwrap_joiner.cpp src/common/line_source.cpp)
COMMON=(-std=c++20 -g -O1 -fPIC -Isrc $QT_FLAGS)
SANITIZE=(-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/wmf_fuzz.cpp "${SRCS[@]}" $QT_LIBS -o "$OUT/wmf_fuzz"
clang++ "${COMMON[@]}" fuzz/make_seeds.cpp "${SRCS[@]}" $QT_LIBS -o "$OUT/make_seeds"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/las3_fuzz.cpp "${LAS_SRCS[@]}" $QT_LIBS -o "$OUT/las3_fuzz"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/las_unwrap_fuzz.cpp "${UNWRAP_SRCS[@]}" $QT_LIBS -o "$OUT/las_unwrap_fuzz"

QT_QPA_PLATFORM=offscreen "$OUT/make_seeds" "$OUT/corpus"
# The LAS seeds are the CWLS example files (the large one left out).
for f in tests/data/las/*/*.las; do
  case "$f" in *sample_big.las) continue ;; esac
  cp "$f" "$OUT/las_corpus/$(echo "$f" | tr '/' '_')"
  cp "$f" "$OUT/unwrap_corpus/$(echo "$f" | tr '/' '_')"
done
export QT_QPA_PLATFORM=offscreen
# Qt keeps some allocations for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
"$OUT/wmf_fuzz" -max_total_time="$WMF_SECONDS" -rss_limit_mb=4096 -max_len=65536 -timeout=20 \
    -artifact_prefix="$OUT/artifacts/" "$OUT/corpus"
"$OUT/las3_fuzz" -max_total_time="$LAS_SECONDS" -rss_limit_mb=4096 -max_len=65536 -timeout=20 \
    -artifact_prefix="$OUT/artifacts/las3_" "$OUT/las_corpus"
"$OUT/las_unwrap_fuzz" -max_total_time="$UNWRAP_SECONDS" -rss_limit_mb=4096 -max_len=65536 -timeout=20 \
    -artifact_prefix="$OUT/artifacts/unwrap_" "$OUT/unwrap_corpus"
