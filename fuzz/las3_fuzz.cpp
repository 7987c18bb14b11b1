// Fuzz target for the LAS reader: any bytes are parsed as a LAS file (item
// lines and value lists within), then the parsed structures are walked through
// the query interface.
#include "common/number_text.h"
#include "import/las3.h"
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
    return 0;
}
