// Fuzz target for report templates: any bytes as a .tpt file are read and
// drawn in both unit systems, then expanded as a legend template with a few
// symbol descriptions and read again.
#include "fuzz_app.h"
#include "print/report_page.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzApp();
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/fuzz.tpt");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    for (bool bitmap : {false, true}) {
        CReportPage page;
        page.m_bBitmapUnits = bitmap;
        page.m_nStrip = 1;
        page.m_rcStrip = kv::Rect(0, 0, 2159, 2794);
        page.m_strHomeDir = dir.path();
        if (page.ReadTemplate(path, bitmap)) {
            QImage img = kv::makeImage(200, 260, 24);
            kv::DC dc(&img);
            page.LayoutPanes(dc);
        }
    }
    std::vector<CSymbolDesc> symbols(3);
    symbols[0].m_strCategory = QStringLiteral("lithology");
    symbols[0].m_strLegendText = QStringLiteral("Sand, [fine]\nx");
    symbols[0].m_strFileName = QStringLiteral("ss.wmf");
    symbols[1].m_strCategory = QStringLiteral("");
    symbols[1].m_strFileName = QStringLiteral("../x.wmf");
    symbols[2].m_strCategory = QStringLiteral("facies");
    symbols[2].m_nFaciesColour = 255;
    symbols[2].m_nPatternType = 9;
    CReportPage legend;
    legend.m_bBanner = false;
    if (legend.PrepareTemplate(path, &symbols)) {
        QImage img = kv::makeImage(200, 260, 24);
        kv::DC dc(&img);
        legend.LayoutPanes(dc);
    }
    return 0;
}
