// Depth conversions along a well's master survey, as the TVD and subsea depth
// modes draw: MD to TVD and back for 10,000 depths over 1,000 stations (a
// build, a hold and a drop, turning in azimuth). Each conversion is one
// search and one step along the stations' course.
#include "data/master_survey.h"
#include "data/welldata_buffers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

CDirSurveyPointBuffer& Survey() {
    static CDirSurveyPointBuffer* b = [] {
        auto* points = new CDirSurveyPointBuffer;
        points->m_pRows = new CRowArray;
        double tvd = 0;
        double prevInc = 0, prevMd = 0;
        for (int i = 1; i <= 1000; ++i) {
            const double md = i * 10.0;
            const double inc = i < 300 ? i * 0.2 : i < 700 ? 60.0 : std::max(20.0, 60.0 - (i - 700) * 0.1);
            tvd += (md - prevMd) * 0.5 * (std::cos(prevInc * M_PI / 180) + std::cos(inc * M_PI / 180));
            auto* r = new CDirSurveyPointData();
            r->m_dMeasuredDepth = md;
            r->m_strTvDepth.SetValue(tvd);
            r->m_strDeviationAngle.SetValue(inc);
            r->m_strDeviationAzimuth.SetValue(45.0 + (i % 7));
            r->m_strVerticalSection.SetValue(md * 0.5);
            points->m_pRows->push_back(r);
            prevInc = inc;
            prevMd = md;
        }
        SurveyGroupEntry group;
        PrepareMasterSurvey(*points, SurveyStartPoint{}, group);
        return points;
    }();
    return *b;
}

// 10,000 conversions of depths `step` apart along the survey.
void Convert(benchmark::State& state, double (*convert)(CDirSurveyPointBuffer&, double, int), double step) {
    CDirSurveyPointBuffer& b = Survey();
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(convert(b, i * step + 3.0, 0));
    state.SetItemsProcessed(state.iterations() * 10000);
}

void MdToTvd(benchmark::State& state) { Convert(state, SurveyMdToTvd, 0.997); }
BENCHMARK(MdToTvd);

void TvdToMd(benchmark::State& state) { Convert(state, SurveyTvdToMd, 0.6); }
BENCHMARK(TvdToMd);

} // namespace

BENCHMARK_MAIN();
