#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for its share
# of a bounded time on a seed corpus: the standard and enhanced metafile
# players (recorded metafiles and byte-written fixtures), the LAS reader and
# the LAS unwrap joiner (the CWLS example files), the curve sample walk, the
# data-transfer archive's block decoder and the EXP file around it (a block of
# every table layout; the tables with reading rules at older versions), the
# local service's request parser, the settings-file reader, the rocks.txt,
# value-list and RTF readers of the exports, the LAS 2.0 transfer reader and
# the column imports' line rules, the report templates, .bmp files, the
# printer settings file and page header files, the mapping imports' rows of
# every kind, the fixed-column reader, the AGS well-list lines, the core
# graphic profile and photo readers, and the annotations' rich-text reader.
# Every target runs for its share even when another found a crash; the exit
# status says whether any did.
#   fuzz/run.sh [seconds]      (default 60, split between the targets)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=${KV_FUZZ_DIR:-$ROOT/build-fuzz}
SECONDS_TO_RUN=${1:-60}
TARGETS=(wmf emf las3 las_unwrap curve_walk archive service_request ini flat_file las_transfer column_lines
         report_template bmp printer_settings page_header mapped_lines fixed_columns ags_lines core_profile core_photo
         rtf)
SHARE=$(( SECONDS_TO_RUN / ${#TARGETS[@]} ))
[ "$SHARE" -ge 1 ] || SHARE=1
for t in "${TARGETS[@]}"; do mkdir -p "$OUT/corpus/$t"; done
mkdir -p "$OUT/artifacts"

QT_FLAGS=$(pkg-config --cflags Qt6Gui Qt6PrintSupport)
QT_LIBS=$(pkg-config --libs Qt6Gui Qt6PrintSupport)
METAFILE_SRCS=(src/platform/draw_types.cpp src/platform/dc.cpp src/platform/dib.cpp
               src/platform/metafile_common.cpp src/platform/cp1252.cpp src/platform/wmf.cpp
               src/platform/emf.cpp)
LAS_SRCS=(src/import/las3.cpp src/import/las3_query.cpp src/common/line_source.cpp src/common/number_parse.cpp
          src/common/number_text.cpp src/platform/cp1252.cpp src/platform/interaction.cpp
          src/import/las_import_common.cpp src/import/depth_units.cpp src/import/las_unwrap_joiner.cpp)
UNWRAP_SRCS=(src/import/las_unwrap_joiner.cpp src/common/line_source.cpp)
CURVE_SRCS=(src/layers/curves/curve_walk.cpp src/layers/curves/curve_scale.cpp src/common/xy_binary.cpp
            src/common/number_text.cpp)
COMMON=(-std=c++20 -gline-tables-only -O1 -fPIC -Isrc -Itests $QT_FLAGS)
SANITIZE=(-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

# Every source the targets share is compiled once, instrumented, in parallel.
OBJ="$OUT/obj"
mkdir -p "$OBJ"
objs() { for s in "$@"; do echo "$OBJ/$(echo "$s" | tr / _).o"; done; }
export KV_FUZZ_OBJFLAGS="${COMMON[*]} -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
printf '%s\n' "${METAFILE_SRCS[@]}" "${LAS_SRCS[@]}" "${UNWRAP_SRCS[@]}" "${CURVE_SRCS[@]}" | sort -u |
  xargs -P "$(nproc)" -I{} sh -c 'clang++ $KV_FUZZ_OBJFLAGS -c "$1" -o "$2/$(echo "$1" | tr / _).o"' _ {} "$OBJ"

for t in wmf emf; do
  clang++ "${COMMON[@]}" "${SANITIZE[@]}" "fuzz/${t}_fuzz.cpp" $(objs "${METAFILE_SRCS[@]}") $QT_LIBS -o "$OUT/${t}_fuzz"
done
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/las3_fuzz.cpp fuzz/las_unwrap_stub.cpp $(objs "${LAS_SRCS[@]}") $QT_LIBS \
    -o "$OUT/las3_fuzz"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/las_unwrap_fuzz.cpp $(objs "${UNWRAP_SRCS[@]}") $QT_LIBS \
    -o "$OUT/las_unwrap_fuzz"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/curve_walk_fuzz.cpp $(objs "${CURVE_SRCS[@]}" "${METAFILE_SRCS[@]}" | sort -u) \
    $QT_LIBS -o "$OUT/curve_walk_fuzz"
# The archive decoder reads the table layouts of every table class. Only the
# decoder itself is instrumented; the rest comes from the tree's own libraries
# when KV_FUZZ_LIBDIR names a build (CI's), else from the platform, common and
# schema folders compiled here into one archive.
ARCHIVE_FLAGS=("${COMMON[@]}" $(pkg-config --cflags Qt6Widgets Qt6PrintSupport Qt6Network) "-DKV_SOURCE_SEED_DIR=\"$ROOT/home/seed\"")
# libtiff: the platform library's photo reader, which the core imports reach.
ARCHIVE_LIBS="$(pkg-config --libs Qt6Widgets Qt6PrintSupport Qt6Network) -lodbc -lodbcinst -ltiff"
DECODER_SRCS=(src/schema/archive_layout.cpp src/common/archive_codec.cpp src/transfer/exp_file.cpp)
LIBDIR=${KV_FUZZ_LIBDIR:-}
if [ -n "$LIBDIR" ] && [ -f "$LIBDIR/src/libkv_schema.a" ]; then
  TREE_LIBS=("$LIBDIR/src/libkv_schema.a" "$LIBDIR/src/libkv_common.a" "$LIBDIR/src/libkv_platform.a")
else
  mkdir -p "$OUT/archive_obj"
  export KV_FUZZ_CXXFLAGS="${ARCHIVE_FLAGS[*]} -O0 -g0"
  ls src/platform/*.cpp src/common/*.cpp src/schema/*.cpp |
    xargs -P "$(nproc)" -I{} sh -c 'clang++ $KV_FUZZ_CXXFLAGS -c "$1" -o "$2/$(echo "$1" | tr / _).o"' _ {} "$OUT/archive_obj"
  rm -f "$OUT/libkv_archive.a"
  ar rcs "$OUT/libkv_archive.a" "$OUT"/archive_obj/*.o
  TREE_LIBS=("$OUT/libkv_archive.a")
fi
clang++ "${ARCHIVE_FLAGS[@]}" "${SANITIZE[@]}" fuzz/archive_fuzz.cpp "${DECODER_SRCS[@]}" "${TREE_LIBS[@]}" \
    $ARCHIVE_LIBS -o "$OUT/archive_fuzz"
clang++ "${ARCHIVE_FLAGS[@]}" "${SANITIZE[@]/fuzzer,/}" fuzz/make_archive_seeds.cpp "${DECODER_SRCS[@]}" \
    "${TREE_LIBS[@]}" $ARCHIVE_LIBS -o "$OUT/make_archive_seeds"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/service_request_fuzz.cpp src/platform/service_protocol.cpp $QT_LIBS \
    -o "$OUT/service_request_fuzz"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/ini_fuzz.cpp src/platform/ini_file.cpp src/platform/cp1252.cpp $QT_LIBS \
    -o "$OUT/ini_fuzz"
# The LAS 2.0 transfer reader and the column imports' line rules use the
# platform, common and schema libraries of the archive decoder above.
IMPORT_SRCS=(src/import/las_transfer.cpp src/import/las_transfer_file.cpp src/import/las_transfer_db.cpp
             src/import/delimited_lines.cpp src/import/core_imports.cpp src/import/mapped_imports.cpp
             src/import/fixed_column_import.cpp src/import/ags_import.cpp src/import/depth_units.cpp
             src/import/las_header_readback.cpp)
export KV_FUZZ_IMPORTFLAGS="${ARCHIVE_FLAGS[*]} -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
printf '%s\n' "${IMPORT_SRCS[@]}" |
  xargs -P "$(nproc)" -I{} sh -c 'clang++ $KV_FUZZ_IMPORTFLAGS -c "$1" -o "$2/$(echo "$1" | tr / _).o"' _ {} "$OBJ"
# The LAS 2.0 export reads each curve and header line back with the LAS reader built above.
READER_OBJS=$(objs src/import/las3.cpp src/import/las3_query.cpp src/import/las_import_common.cpp)
for t in las_transfer column_lines mapped_lines fixed_columns ags_lines; do
  clang++ "${ARCHIVE_FLAGS[@]}" "${SANITIZE[@]}" "fuzz/${t}_fuzz.cpp" fuzz/las_unwrap_stub.cpp $(objs "${IMPORT_SRCS[@]}") $READER_OBJS "${TREE_LIBS[@]}" \
      $ARCHIVE_LIBS -o "$OUT/${t}_fuzz"
done
# Report templates, their bitmaps and the printer settings file, over the
# same platform, common and schema libraries.
PRINT_SRCS=(src/print/report_page.cpp src/print/report_data.cpp src/print/dib_file.cpp src/platform/printer_settings.cpp
            src/print/page_header.cpp src/print/tiff_image.cpp)
printf '%s\n' "${PRINT_SRCS[@]}" |
  xargs -P "$(nproc)" -I{} sh -c 'clang++ $KV_FUZZ_IMPORTFLAGS -c "$1" -o "$2/$(echo "$1" | tr / _).o"' _ {} "$OBJ"
for t in report_template bmp printer_settings page_header; do
  clang++ "${ARCHIVE_FLAGS[@]}" "${SANITIZE[@]}" "fuzz/${t}_fuzz.cpp" $(objs "${PRINT_SRCS[@]}") "${TREE_LIBS[@]}" \
      $ARCHIVE_LIBS -ltiff -o "$OUT/${t}_fuzz"
done
clang++ "${COMMON[@]}" "${SANITIZE[@]/fuzzer,/}" fuzz/make_seeds.cpp $(objs "${METAFILE_SRCS[@]}") $QT_LIBS \
    -o "$OUT/make_seeds"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/flat_file_fuzz.cpp src/export/flat_file_parsers.cpp src/common/rtf_text.cpp src/platform/rtf_document.cpp \
    $(objs src/common/number_parse.cpp src/platform/cp1252.cpp src/platform/interaction.cpp) $QT_LIBS -o "$OUT/flat_file_fuzz"
# The core graphic profile reader and the core photo decoder (libtiff, the metafile player, Qt's readers).
clang++ "${ARCHIVE_FLAGS[@]}" "${SANITIZE[@]}" fuzz/core_profile_fuzz.cpp src/common/core_graphic_profile.cpp \
    "${TREE_LIBS[@]}" $ARCHIVE_LIBS -o "$OUT/core_profile_fuzz"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/core_photo_fuzz.cpp src/platform/photo_file.cpp src/platform/picture_file.cpp \
    $(objs "${METAFILE_SRCS[@]}") $QT_LIBS -ltiff -o "$OUT/core_photo_fuzz"
clang++ "${COMMON[@]}" "${SANITIZE[@]}" fuzz/rtf_fuzz.cpp src/platform/rtf_document.cpp \
    $(objs src/platform/cp1252.cpp src/platform/interaction.cpp) $QT_LIBS -o "$OUT/rtf_fuzz"

ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$OUT/make_seeds" "$OUT/corpus/wmf" "$OUT/corpus/emf"
# ... and the players' own finds, which their tests play again.
for t in wmf emf; do
  for f in tests/data/metafile/$t/*; do
    if [ -f "$f" ]; then cp "$f" "$OUT/corpus/$t/"; fi
  done
done
ASAN_OPTIONS=detect_leaks=0 "$OUT/make_archive_seeds" "$OUT/corpus/archive"
# The LAS seeds are the CWLS example files (the large one left out) and the
# encoding fixtures (UTF-8 with a byte-order mark, UTF-16).
for f in tests/data/las/*/*.las; do
  case "$f" in *sample_big.las) continue ;; esac
  cp "$f" "$OUT/corpus/las3/$(echo "$f" | tr '/' '_')"
  cp "$f" "$OUT/corpus/las_unwrap/$(echo "$f" | tr '/' '_')"
done
# ... and the whole-file import's cases: two core data sections under one
# definition with tops and perforations, a text among a curve's numbers, a
# curve of nulls, and depth lines labelled TVD instead of STRT and STOP.
printf '~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n~Well\n STRT.M 1000 : s\n STOP.M 1002 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n~Log_Parameter\n RUNS. 1 : r\n~Log_Definition\n DEPT.M : d {F}\n RHOB.K/M3 : r {F}\n ME .OHMM : m {F}\n~Log_Data | Log_Definition\n1000,2550,-999.25\n1001,ERR,-999.25\n1002,2560,-999.25\n~Core_Definition\n CORET.M : t {F}\n COREB.M : b {F}\n CDES . : d {S}\n~Core_Data[1] | Core_Definition\n1000.5,1000.6,Sandstone\n~Core_Data[2] | Core_Definition\n1010.5,1010.6,Lime\n~Tops_Definition\n TOPN. : n {S}\n TOPT.M : t {F}\n~Tops_Data | Tops_Definition\nViking,1000.2\n~Perforations_Definition\n PERFT.M : t {F}\n PERFB.M : b {F}\n~Perforations_Data | Perforations_Definition\n1001,1001.5\n' >"$OUT/corpus/las3/sections_gaps"
printf '~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n~Well\n STRT.FT 1000 : s\n STOP.FT 1001 : s\n STEP.FT 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n~Log_Definition\n DEPT.FT : d {F}\n GR .API : g {F}\n~Log_Data | Log_Definition\n1000,10\n1001,20\n~Tops_Definition\n TOPN. : n {S}\n TOPT.FT : t {F}\n TOPB.FT : b {F}\n~Tops_Data | Tops_Definition\nViking,1000,1001\n,1001,\n~Inclinometry_Definition\n MD.FT : md {F}\n TVD.FT : tvd {F}\n INC.DEG : i {F}\n AZIM.DEG : a {F}\n DLS.DEG/100FT : d {F}\n~Inclinometry_Data | Inclinometry_Definition\n1000,999,1.5,120,0.2\n1000,999,1.6,121,0.2\n~Test_Definition\n TESTT.FT : t {F}\n TESTB.FT : b {F}\n TESTN. : n {S}\n DDES. : d {S}\n ISIP.KPA : p {F}\n~Test_Data | Test_Definition\n1000,1001,1,Gas to surface,12000\n-999.25,1001,2,,\n' >"$OUT/corpus/las3/sections_rows"
printf '~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n TVD .M 1670 : start\n TVD .M 1669.75 : stop\n STEP.M -0.125 : s\n NULL. -999.25 : n\n~Curve\n DEPT.M : d\n DT.US/M : dt\n~A\n1670 123.45\n1669.875 ERR\n1669.75 125\n' >"$OUT/corpus/las3/tvd_depths"
printf '~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . SPACE : d\n~Well\n STRT.M 100 : s\n STOP.M 103 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n WELL. DUMMY WELL : w\n CTRY. DUMMY COUNTRY : c\n~Curve\n DEPT.[FT] : d\n A.[US/M] : a\n B. : b\n C. : c\n~Ascii\n100 1 -999.25-999.25\n101 2 7.020101130.188\n102.0003.0 4 5\n103 1 2 3\n' >"$OUT/corpus/las3/run_together"
printf '~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n STRT..1IN 986904 : s\n STOP..1IN 986880 : s\n STEP..1IN -12 : s\n NULL. -999.25 : n\n~Curve\n DEPT..1IN : d\n URAN.PPM : u\n~A\n986904 0.0\n986892 0.8\n986880 0.86\n' >"$OUT/corpus/las3/tenths_of_an_inch"
# A data line whose numbers run together into more values than the file has curves.
printf '~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n NULL. -999.25 : n\n~Curve\n DEPT.M : d\n GR.API : g\n DT.US/M : t\n~A\n1 10 100\n2 20-30-40-50\n' >"$OUT/corpus/las3/run_together_beyond_curves"
printf '~Version\n VERS. 2.0 : v\n WRAP. NO : w\n~Well\n NULL. -999.25 : n\n~Curve\n DEPT.M : d\n.ILM .OHMM 07 120 44 0 : m\n .M 1000.5 : x\n~A\n1000 10\n1001 20\n' >"$OUT/corpus/las3/period_before_mnemonic"
printf '~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . TAB : d\n~Well\n STRT.M 1000 : s\n STOP.M 1001 : s\n STEP.M 1 : s\n NULL. -999.25 : n\n UWI . W1 : u\n CTRY. CA : c\n~Drilling_Definition\n DEPT.M : d {F}\n ROP .M/HR : r {F}\n~Drilling_Data | Drilling_Definition\n1000\t12.5\n1001\t13\n1001\t14\n' >"$OUT/corpus/las3/drilling_only"
# LAS 2.0 transfer seeds: the 2.0 examples behind each first byte (the mode).
for f in tests/data/las/2.0/*.las; do
  for m in 0 1 6 7; do
    { printf "\\$(printf '%03o' "$m")"; cat "$f"; } >"$OUT/corpus/las_transfer/m${m}_$(basename "$f")"
  done
done
# ... and the transfer's own finds, their first byte the mode already.
cp tests/data/las/transfer/*.las "$OUT/corpus/las_transfer/"
# Line seeds: comma, tab and blank data with quotes, header words and exponents.
printf '\000C1,S1,12.3,12.5,"shaly, tight",n/a\nDEPTH,GR\n1.5e3,20,\n' >"$OUT/corpus/column_lines/comma"
printf '\001100\t10\t\t1\n1 \t2\n' >"$OUT/corpus/column_lines/tab"
printf '\002  100   1,234.5  -\n"open 1 2\n' >"$OUT/corpus/column_lines/blank"
# Mapping import seeds: the first byte is the kind (0-6) plus 7 x the delimiter (0-2).
printf '\000Depth,Dip,Azimuth\r\n812.347,12.34,45,0.456,12\r\n1.5E3,1,2,1\r\n900,3,4,,sand\r\n' >"$OUT/corpus/mapped_lines/dip"
printf '\010# run\n1\t2,101.5\t215bar\t12\tnote\n' >"$OUT/corpus/mapped_lines/mdt"
printf '\020120 130\n95.50 99\n' >"$OUT/corpus/mapped_lines/perf"
printf '\003100,110,37.6,1.234\n120,,6,\n' >"$OUT/corpus/mapped_lines/range"
printf '\014MD INC AZ\n100\t2\t359.999\n' >"$OUT/corpus/mapped_lines/survey"
printf '\30310,20,150L\n10,20,20 left\n10,20,LS\n10,20,-150\n' >"$OUT/corpus/mapped_lines/slide"
printf '\000MD INC AZ\n300 2.1234567 90\n100\t\t1 45\n300 9 9\n200 1.5 1,2\n' >"$OUT/corpus/fixed_columns/survey"
printf '\0017,0\n5,1\n5,2\n6,0\n' >"$OUT/corpus/fixed_columns/curve"
printf 'UWI\tWell Name\n100/1\tO'"'"'Brien & Sons\tOps\t\t\t\tIMPERIAL\t\t\t\t\t1,500.5\t12\t\t\t\t\t300\tN\t\t\t\t\t\t\t03/15/2001\t13/45/2001\t2,000\n' >"$OUT/corpus/ags_lines/list"
# Curve seeds: sorted samples with nulls, a NaN, an infinity, repeated and unsorted depths.
python3 - "$OUT/corpus/curve_walk" <<'PY'
import struct, sys, math
out = sys.argv[1]
def block(pairs): return b"".join(struct.pack("<dd", x, y) for x, y in pairs)
seeds = {
    "sorted": [(i * 0.5, 75 + 80 * math.sin(i)) for i in range(200)],
    "nulls": [(i, -999.25 if i % 3 == 0 else i * 10) for i in range(50)],
    "odd": [(1, 2), (1, 3), (0.5, float("nan")), (2, float("inf")), (-1, -float("inf"))],
}
for name, pairs in seeds.items():
    open(f"{out}/{name}", "wb").write(block(pairs) + (b"\x01" if name == "odd" else b""))
PY
# Seeds of the service requests and of a settings file.
printf 'CONNECT REFRESH\nPOKE WELL 100/1\tx\n' >"$OUT/corpus/service_request/seed1"
printf 'WILDCONNECT\nREQUEST Topics\nDISCONNECT\n' >"$OUT/corpus/service_request/seed2"
printf '[General]\nHome Directory=C:\\KORVELAN\n; note\n[Favorites]\nRock Acc=3\n' >"$OUT/corpus/ini/seed1"
# Seeds of rocks.txt and of RTF.
printf 'SS,sandstone silty,extra\r\nSH\r\n,,LS,,limestone\r\n1 2 3 100.2 100.7\n' >"$OUT/corpus/flat_file/seed1"
printf '{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'"'"'e9\\par x\\u233?}' >"$OUT/corpus/flat_file/seed2"
# Template seeds: the stock templates; a bitmap; a printer settings file.
cp home/REPORT/*.tpt home/REPORT/*.TPT "$OUT/corpus/report_template/" 2>/dev/null || true
printf 'BeginPane[0,0,100,50,m,0,5]\nDataGroup[well]\nFont[Arial]\nDrawText[comment1,10,5,c,4,b]\nDrawData[uwi,1,1,r,3,n]\nFrameRndRect[3,0,0,100,50]\nDrawMetafile[FACIES\\FACIES,1,1][$255,0,4,1]\nDrawDynamicText[overflow,0,1,1,r,3,n][x]\nEndPane[]\n' >"$OUT/corpus/report_template/seed1"
printf 'BM\106\000\000\000\000\000\000\000\066\000\000\000\050\000\000\000\002\000\000\000\376\377\377\377\001\000\030\000\000\000\000\000\020\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\377\000\000\000\377\000\000\000\000\000\377\377\377\000\000' >"$OUT/corpus/bmp/seed1"
printf 'Korvelan printer settings 1\nPrinter=Office\nDriver=winspool\nPort=CUPS\nOrientation=2\nPaper=5\nResolution=300\n' >"$OUT/corpus/printer_settings/seed1"
# A page header file: every block enabled, one picture.
python3 - "$OUT/corpus/page_header/seed1" <<'PY'
import struct, sys
def s(t): return bytes([len(t)]) + t.encode()
def block(x, y, w, h, path=""): return struct.pack("<6i", x, y, w, h, 0, 1) + s(path) + struct.pack("<5i", 0, 6, 12, 5, 10)
b = struct.pack("<d3i", 1.0001, 0xFF, 5, 2) + s("Letter") + s("Portrait") + struct.pack("<2d2i", 8.5, 11.0, 1, 1)
b += block(200, 20, 580, 200) + block(10, 230, 380, 65) + block(400, 230, 375, 75) + block(10, 850, 765, 100)
b += block(10, 20, -1, -1, "logo.png") + block(10, 310, 375, 265) + struct.pack("<i", 0x808080)
for r in [(400, 330, 375, 120), (400, 495, 380, 75), (10, 760, 765, 75), (10, 670, 765, 75), (10, 585, 765, 75)]:
    b += block(*r)
open(sys.argv[1], "wb").write(b)
PY
# Profile seeds (two records; a count larger than the file) and photo seeds (an
# uncompressed TIFF, a BMP, a PNG header cut short, the metafile seeds).
python3 - "$OUT/corpus/core_profile" "$OUT/corpus/core_photo" <<'PY'
import struct, sys, zlib
prof, photo = sys.argv[1], sys.argv[2]
open(f"{prof}/two", "wb").write(struct.pack("<Id", 2, 1.0) + struct.pack("<4i", 0, 0, 10, 20) + struct.pack("<4i", 0, 20, 10, 40))
open(f"{prof}/over", "wb").write(struct.pack("<Id", 9, 1.0) + struct.pack("<4i", 1, 2, 3, 4))
w, h = 4, 2
pixels = bytes(range(w * h * 3))
entries = [(256, 3, 1, w), (257, 3, 1, h), (258, 3, 3, 8 + 0), (259, 3, 1, 1), (262, 3, 1, 2), (273, 4, 1, 0),
           (277, 3, 1, 3), (278, 3, 1, h), (279, 4, 1, len(pixels))]
ifd_off = 8
data_off = ifd_off + 2 + 12 * len(entries) + 4
bps_off = data_off + len(pixels)
out = b"II*\x00" + struct.pack("<I", ifd_off) + struct.pack("<H", len(entries))
for tag, typ, cnt, val in entries:
    if tag == 273: val = data_off
    if tag == 258: val = bps_off
    out += struct.pack("<HHI", tag, typ, cnt) + (struct.pack("<I", val) if typ == 4 or tag == 258 else struct.pack("<HH", val, 0))
out += struct.pack("<I", 0) + pixels + struct.pack("<3H", 8, 8, 8)
open(f"{photo}/tiff", "wb").write(out)
row = b"\x00\x00\xff" * 2 + b"\x00\x00"
open(f"{photo}/bmp", "wb").write(b"BM" + struct.pack("<IHHI", 54 + 16, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0) + row * 2)
open(f"{photo}/png_cut", "wb").write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 60000, 60000, 8, 2, 0, 0, 0))
PY
cp "$OUT"/corpus/wmf/* "$OUT/corpus/core_photo/" 2>/dev/null || true
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\qc\\li360\\fi-360\\tx720{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt}\\f0\\fs20\\b Top:\\b0\\cf1  sand\\u8364?\\par\\line x}' >"$OUT/corpus/rtf/seed1"
export QT_QPA_PLATFORM=offscreen
# Qt keeps some allocations for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
# Every target runs for its share whatever the others found; each one's
# outcome is told, and the script fails at the end when any found a problem.
set +e
found=()
for t in "${TARGETS[@]}"; do
  echo "== fuzz target $t: $SHARE s"
  if "$OUT/${t}_fuzz" -max_total_time="$SHARE" -rss_limit_mb=4096 -max_len=65536 -timeout=20 \
      -artifact_prefix="$OUT/artifacts/${t}-" "$OUT/corpus/$t"; then
    echo "== fuzz target $t: nothing found"
  else
    echo "== fuzz target $t: FOUND A PROBLEM (its input in $OUT/artifacts/${t}-*)"
    found+=("$t")
  fi
done
echo "== fuzz targets run: ${#TARGETS[@]}, with a problem: ${#found[@]}${found:+ (${found[*]})}"
[ "${#found[@]}" -eq 0 ]
