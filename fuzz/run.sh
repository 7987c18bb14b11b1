#!/usr/bin/env bash
# Builds the metafile fuzz target with clang and libFuzzer and runs it for a
# bounded time on a seed corpus made by the recorder.
#   fuzz/run.sh [seconds]      (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${KV_FUZZ_DIR:-$ROOT/build-fuzz}
SECONDS_TO_RUN=${1:-60}
mkdir -p "$OUT/corpus" "$OUT/artifacts"

QT_FLAGS=$(pkg-config --cflags Qt6Gui)
QT_LIBS=$(pkg-config --libs Qt6Gui)
SRCS=(src/platform/draw_types.cpp src/platform/dc.cpp src/platform/wmf.cpp)
COMMON=(-std=c++20 -g -O1 -fPIC -Isrc $QT_FLAGS)

clang++ "${COMMON[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    fuzz/wmf_fuzz.cpp "${SRCS[@]}" $QT_LIBS -o "$OUT/wmf_fuzz"
clang++ "${COMMON[@]}" fuzz/make_seeds.cpp "${SRCS[@]}" $QT_LIBS -o "$OUT/make_seeds"

QT_QPA_PLATFORM=offscreen "$OUT/make_seeds" "$OUT/corpus"
export QT_QPA_PLATFORM=offscreen
# Qt keeps some allocations for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
"$OUT/wmf_fuzz" -max_total_time="$SECONDS_TO_RUN" -rss_limit_mb=4096 -max_len=65536 -timeout=20 \
    -artifact_prefix="$OUT/artifacts/" "$OUT/corpus"
