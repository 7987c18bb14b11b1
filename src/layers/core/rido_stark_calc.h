#pragma once
// Rido-Stark samples computed for a whole well: runs of core from the core
// photo sections, cut by the interpreted facies into samples no shorter than
// the facies' SAMPLE_MIN and no longer than its SAMPLE_MAX, with "NA" for
// stretches not sampled and "LC" for the lost core between runs. Plain
// functions over the rows, so that they run without a log.
#include <QString>

#include <vector>

class CCoreAnalysisGroupData;
class CFillTypeData;
class CLithIntervalData;
class CRidoStarkData;
struct LithSubRow;

namespace kv::core {

struct RidoStarkSources {
    const CCoreAnalysisGroupData* group = nullptr; // the core photo group with its cores and sections
    std::vector<const CLithIntervalData*> lith;    // the facies lithology, by top depth
    std::vector<const CFillTypeData*> fillTypes;   // the facies fill types
    QString faciesId;                              // the facies group (LITHO_FACIES_ID)
    bool metric = true;                            // sample lengths in cm, else inches
};

struct CoreRun {
    double top = 0.0;
    double base = 0.0;
    bool rubble = false; // a rubble section: never sampled ("NA")
};

struct RidoStarkEntry {
    QString id;
    double top = 0.0;
    double base = 0.0;
    QString description;
};

// A sample length of a fill type (cm or inches) in depth units.
double SampleLengthToDepth(double length, bool metric);
// The fill type of the facies group with this FILL_ID (any case, trimmed), or null.
const CFillTypeData* FindFaciesFillType(const RidoStarkSources& src, const QString& fillId);
// The longest gap between core pieces that still joins them into one run at a
// depth: 0 without a facies there, -1 for an interval without components.
double LcMaxAt(const RidoStarkSources& src, double depth);
// The base of the first section (cores and sections in order, spacers too)
// within 0.05 of the depth; else the depth.
double SnapToSectionBase(const CCoreAnalysisGroupData* group, double depth);
// Runs of core in section order; maxBase takes the deepest core base and
// lastEnd the base the last run reached (-1 after a closing rubble section).
std::vector<CoreRun> BuildCoreRuns(const RidoStarkSources& src, double* maxBase, double* lastEnd);
// Every sample, "NA" and "LC" entry of the well in the order made.
std::vector<RidoStarkEntry> CalculateRidoStark(const RidoStarkSources& src);
// Numbers every interval but "LC" and "NA" (any case) from 1 in list order.
void RenumberRidoStark(const std::vector<CRidoStarkData*>& intervals);
// "LC" or "NA", any case.
bool IsReservedSampleId(const QString& id);

} // namespace kv::core
