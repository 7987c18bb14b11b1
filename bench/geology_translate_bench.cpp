// Translating a description of 40,000 characters through a geology dictionary
// of 5,000 entries, short to long and long to short. The way back goes
// through the dictionary's reverse index, so it should cost about as much as
// the way there (at most twice as much).
#include "annotations/geology_dictionary.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 5000;
constexpr int kChars = 40000;

CGeologyDictionary& Dictionary() {
    static CGeologyDictionary g = [] {
        CGeologyDictionary d;
        for (int i = 0; i < kEntries; ++i)
            d.Add(QStringLiteral("ab%1").arg(i), QStringLiteral("longform%1").arg(i));
        return d;
    }();
    return g;
}

// Words of the dictionary (every third one unknown), separated as typed.
QString Text(bool longForms) {
    QString text;
    for (int i = 0; text.size() < kChars; ++i) {
        const int n = (i * 7919) % kEntries;
        if (i % 3 == 2)
            text += QStringLiteral("unknown");
        else
            text += longForms ? QStringLiteral("Longform%1").arg(n) : QStringLiteral("Ab%1").arg(n);
        text += i % 5 == 4 ? QStringLiteral(", ") : QStringLiteral(" ");
    }
    text.truncate(kChars);
    return text;
}

void Translate(benchmark::State& state, bool toLong) {
    const CGeologyDictionary& g = Dictionary();
    const QString text = Text(!toLong);
    QString out;
    g.Translate(text, out, toLong); // the reverse index is built once, before timing
    for (auto _ : state) {
        g.Translate(text, out, toLong);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_GeologyShortToLong(benchmark::State& state) { Translate(state, true); }
void BM_GeologyLongToShort(benchmark::State& state) { Translate(state, false); }
BENCHMARK(BM_GeologyShortToLong)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeologyLongToShort)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
