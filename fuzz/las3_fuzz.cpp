// Fuzz target for the LAS reader: any bytes are parsed as a LAS file (item
// lines and value lists within), then the parsed structures are walked through
// the query interface, and every curve's samples and every section's rows are
// collected as the import takes them (a text among numbers a gap), with the
// file's depth unit converted or refused as the imports do.
#include "common/number_text.h"
#include "import/las3.h"
#include "import/las_import_common.h"
#include "import/las_unwrap.h"
#include "platform/interaction.h"

#include <cstdint>
#include <memory>

namespace {
// Boxes answer at once and print nothing.
class Quiet final : public kv::Interaction {
public:
    int messageBox(const QString&, const QString&, unsigned) override { return kv::IdOk; }
    void statusText(const QString&) override {}
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const bool installed = [] {
        kv::setInteraction(std::make_unique<Quiet>());
        return true;
    }();
    (void)installed;
    CLas3 las;
    las.Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.las"));
    (void)las.GetVersionSummary();
    const Clas3DataSection* cats[] = {las.GetCurves(), las.GetCores(), las.GetDrilling(), las.GetInclinometry(),
                                      las.GetTest(), las.GetTops(), las.GetUserDefined()};
    for (const Clas3DataSection* c : cats) {
        for (int r = -1; r < 3; ++r)
            for (int k = -1; k < 3; ++k)
                (void)las.GetValueText(*c, r, k);
        (void)las.GetDefinitionAt(*c, 0);
        (void)las.GetParameterAt(*c, 1);
        QString dump;
        las.DumpDataSection(dump, *c);
    }
    for (const QString& name : las.GetSectionNames()) {
        (void)las.GetValue(name, 0, 0);
        (void)las.GetValue(name, 1, -1);
        (void)las.GetRowCount(name);
        (void)las.GetDefinitionField(name, 0, 1);
        (void)las.FindColumnIndex(name, QStringLiteral("DEPT"));
        (void)las.CountDefinitions(name);
        (void)las.CountParameters(name);
    }
    delete las.GetColumnValues(0);
    // Every column of every log data block by the name the imports offer it by.
    const std::vector<kv::las::CurveBlock> blocks = kv::las::CurveBlocks(las);
    (void)kv::las::BlocksKeptApart(blocks);
    for (std::size_t k = 0; k < blocks.size() && k < 16; ++k)
        for (std::size_t i = 0; i < blocks[k].keys.size() && i < 64; ++i) {
            std::vector<std::pair<double, double>> samples;
            QString why;
            QStringList gaps;
            (void)kv::las::CollectCurveSamples(las, blocks[k].keys[i], samples, why, {}, &gaps);
        }
    (void)kv::las::HeaderSummary(las);
    // The tops, stations, perforations and tests as the import stores them,
    // for a metric and a feet well, the file's depth unit settled as the
    // imports settle it (converted, or refused by name).
    const auto yes = [](const QString&, const QString&, unsigned) { return int(kv::IdYes); };
    // Where STRT and the depth column disagree, the column's unit as answered.
    (void)kv::las::DepthUnitsDisagree(las);
    const QString unit = kv::las::ChooseDepthUnit(las, yes).value_or(kv::las::FileDepthUnit(las));
    // Each block's own unit, asked as the import asks it for sets in several units.
    (void)kv::las::NoDepthIndexRefusal(blocks);
    for (std::size_t k = 0; k < blocks.size() && k < 16; ++k)
        if (blocks[k].indexRefusal.isEmpty())
            (void)kv::las::AskDepthConversion(kv::las::DepthUnitOf(blocks[k], unit), QStringLiteral("Metric"), yes,
                                              QStringLiteral("The depths of a set"), false);
    // Each section in its own unit, as the import reads it; one it refuses is not collected.
    const std::vector<kv::las::SectionBlock> sections = kv::las::SectionBlocks(las, unit);
    for (const char* well : {"Metric", "Imperial"}) {
        if (kv::las::AskDepthConversion(unit, QString::fromLatin1(well), yes) == kv::las::DepthChoice::Refused)
            (void)kv::las::DepthUnitRefusal(unit);
        const char kind = kv::las::WellDepthKind(QString::fromLatin1(well));
        (void)kv::las::CollectSectionRows(las, [&](const Clas3ItemSet& defs) -> std::optional<double> {
            for (const kv::las::SectionBlock& s : sections)
                if (s.defs == &defs && s.refusal.isEmpty())
                    return kv::las::DepthFactorTo(s.unit, kind);
            return std::nullopt;
        });
    }
    (void)kv::las::CollectSectionRows(las, [](const Clas3ItemSet&) { return std::optional<double>(1.0); });
    return 0;
}
