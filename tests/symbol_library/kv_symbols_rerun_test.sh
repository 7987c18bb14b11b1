#!/bin/sh
# kv-symbols twice into fresh folders: the metafiles and the seed rows are the
# same bytes, and the seed rows are the ones checked in; a second run into the
# same folders writes nothing.
set -e
tool=$1
src=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for run in a b; do
  mkdir -p "$out/$run/seed"
  QT_QPA_PLATFORM=offscreen "$tool" --symbol "$out/$run/symbol" --symbolm "$out/$run/symbolm" --seed "$out/$run/seed" >/dev/null
done
diff -r "$out/a" "$out/b"
for t in KV_SYMBOL KV_SYMBOL_REFERENCE KV_CHOICE_LIST; do
  cmp "$out/a/seed/$t.tsv" "$src/home/seed/$t.tsv"
done
QT_QPA_PLATFORM=offscreen "$tool" --symbol "$out/a/symbol" --symbolm "$out/a/symbolm" | grep -q "^0 metafiles written"
echo "kv-symbols reruns are byte-identical"
