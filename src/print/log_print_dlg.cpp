#include "print/log_print_dlg.h"

#include "platform/ini_file.h"
#include "platform/profile.h"
#include "print/print_templates.h"

#include <QDir>

#include <cmath>

namespace {
const QString kSection = QStringLiteral("Quillane Print Settings");
const char* const kViewKeys[5] = {"m_bTopDownView", "m_bPerspectiveView", "m_bAzimuthView", "m_bEndView",
                                  "m_bMultiView"};

// The Print Log dialog compares paper texts exactly: any other text is
// letter portrait.
QString exactPaper(const QString& paper) {
    return CExtLogPrintDlg::Papers().contains(paper) ? paper : QStringLiteral("letter portrait");
}
} // namespace

const QStringList& CExtLogPrintDlg::Papers() {
    static const QStringList papers = {QStringLiteral("letter portrait"),  QStringLiteral("letter landscape"),
                                       QStringLiteral("legal portrait"),   QStringLiteral("legal landscape"),
                                       QStringLiteral("tabloid portrait"), QStringLiteral("tabloid landscape")};
    return papers;
}

QStringList CExtLogPrintDlg::SectionLines() const {
    auto line = [](const char* name, double a, double b) {
        return QString::asprintf("%s (%.2lf to %.2lf)", name, a, b);
    };
    return {QStringLiteral("None"), QStringLiteral("User-defined Interval"),
            line("Today Section", m_dTodayTop, m_dTodayBase), line("Well Section", m_dWellTop, m_dWellBase),
            line("Lithology Section", m_dLithTop, m_dLithBase)};
}

QStringList CExtLogPrintDlg::ScaleList(bool metricStyle) const {
    const char* const ratios[] = {"1",   "5",   "10",  "15",  "20",  "48",  "96",   "120",  "160", "180",
                                  "200", "240", "360", "480", "500", "600", "1200", "2400", "5000"};
    const char* const inches[] = {"0.25", "0.5", "1", "2", "5", "10", "15", "20", "25", "30", "40", "50"};
    QStringList out;
    if (m_strUnits == u"M" || metricStyle)
        for (const char* r : ratios)
            out << QString::fromLatin1(r) + u' ';
    else
        for (const char* r : inches)
            out << QString::fromLatin1(r) + u' ';
    return out;
}

QString CExtLogPrintDlg::NormaliseScale(const QString& text) { return text.trimmed() + u' '; }

int CExtLogPrintDlg::ScaleRatio(const QString& text, bool metricStyle) const {
    if (m_strUnits == u"M" || metricStyle)
        return std::max(0, text.trimmed().toInt());
    bool ok = false;
    const double inchesPer100Ft = text.trimmed().toDouble(&ok);
    if (!ok || inchesPer100Ft <= 0)
        return 0;
    return int(std::lround(1200.0 / inchesPer100Ft)); // 100 ft = 1200 in
}

void CExtLogPrintDlg::CheckTitle(int which) {
    m_bTitlePage = which == 0;
    m_bCoreTitle = which == 1;
    m_bCoreTitle2 = which == 2;
    m_bBoreHoleTitle = which == 3;
}

void CExtLogPrintDlg::CheckLegend(bool dynamic) {
    m_bDynamicLegend = dynamic;
    m_bLegend = !dynamic;
}

void CExtLogPrintDlg::PickSection(const QString& line) {
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    if (line.contains(u"Lithology Section")) {
        m_dIntervalFrom = round2(m_dLithTop);
        m_dIntervalTo = round2(m_dLithBase);
    } else if (line.contains(u"Today Section")) {
        m_dIntervalFrom = m_dTodayTop;
        m_dIntervalTo = m_dTodayBase;
    } else if (line.contains(u"Well Section")) {
        m_dIntervalFrom = m_dWellTop;
        m_dIntervalTo = m_dWellBase;
    }
    m_strPrintSection = line;
}

void CExtLogPrintDlg::OnHorizontalLog() {
    m_bVertical = false;
    m_bCoreTitle = false;
    m_bCoreTitle2 = false;
}

void CExtLogPrintDlg::LoadSettings() {
    const kv::IniFile& ini = kv::profile();
    auto yes = [&](const char* key) { return ini.readString(kSection, QString::fromLatin1(key)) == u"y"; };
    auto flag = [&](const char* key) { return ini.readInt(kSection, QString::fromLatin1(key), 0) != 0; };
    auto dbl = [&](const char* key) { return ini.readString(kSection, QString::fromLatin1(key), QStringLiteral("0")).toDouble(); };
    m_strPaper = exactPaper(ini.readString(kSection, QStringLiteral("Paper"), m_strPaper));
    m_bTitlePage = flag("Title Page");
    m_bCoreTitle = yes("Core Log Title");
    m_bCoreTitle2 = yes("Core Log Title2");
    m_bBoreHoleTitle = yes("Sample Log Title");
    m_bAerUwi = yes("EUB");
    m_bLogo = flag("Logo");
    m_strLogoFile = ini.readString(kSection, QStringLiteral("Logo File"));
    m_strComment1 = ini.readString(kSection, QStringLiteral("Comment 1"));
    m_strComment2 = ini.readString(kSection, QStringLiteral("Comment 2"));
    m_bLocationMap = flag("m_bLocationMap");
    m_strLocationMapFile = ini.readString(kSection, QStringLiteral("m_strLocationMapFile"));
    for (int i = 0; i < 5; ++i)
        m_bViews[size_t(i)] = flag(kViewKeys[i]);
    m_bLegend = flag("Legend");
    m_bDynamicLegend = yes("Dynamic Legend");
    m_strLogScale = NormaliseScale(ini.readString(kSection, QStringLiteral("Log Scale"), QStringLiteral("240")));
    m_bLogHeader = flag("Log Header");
    m_bLogFooter = yes("Strip Log Footer");
    m_bCoreAccessories = flag("Core Acc In Regular Log");
    const QString section = ini.readString(kSection, QStringLiteral("Print Section"), QStringLiteral("User-defined Interval"));
    m_strPrintSection = QStringLiteral("User-defined Interval");
    for (const QString& line : SectionLines())
        if (line.startsWith(section))
            m_strPrintSection = line;
    m_dIntervalFrom = dbl("Interval From");
    m_dIntervalTo = dbl("Interval To");
    m_strCoreScale = NormaliseScale(ini.readString(kSection, QStringLiteral("Core Scale"), QStringLiteral("120")));
    m_bCoreHeader = flag("Core Header");
    m_bCoreFooter = yes("Core Log Footer");
    m_selectedCores.clear();
    for (int i = 0; i < 20; ++i) {
        const int line = ini.readInt(kSection, QStringLiteral("Core %1").arg(i), -1);
        if (line >= 0 && line < m_coreIds.size() && !m_selectedCores.contains(line))
            m_selectedCores << line;
    }
    m_bFormationTops = flag("Footer");
    m_bBlankFirstPage = flag("Blank First Page");
    m_bPageOverlap = flag("Page Overlap");
    m_dPageMargin = std::clamp(dbl("Page Margin"), 0.0, 1.0);
    m_nPrintMethod = std::clamp(ini.readInt(kSection, QStringLiteral("Print Algorithm"), 2), 0, 2);
    m_nColorOption = std::clamp(ini.readInt(kSection, QStringLiteral("Color Option"), 1), 0, 2);
    if (!m_bVertical)
        OnHorizontalLog();
}

void CExtLogPrintDlg::SaveSettings(CPrinterSettings* printer) {
    kv::IniFile& ini = kv::profile();
    if (printer) {
        printer->Save(QStringLiteral("quilprntsettings"));
        ini.writeString(kSection, QStringLiteral("Settings File"), QStringLiteral("quilprntsettings"));
    }
    auto yn = [&](const char* key, bool v) {
        ini.writeString(kSection, QString::fromLatin1(key), v ? QStringLiteral("y") : QStringLiteral("n"));
    };
    auto i = [&](const char* key, int v) { ini.writeInt(kSection, QString::fromLatin1(key), v); };
    auto s = [&](const char* key, const QString& v) {
        QString clean = v;
        clean.remove(u'\r').remove(u'\n'); // one line a key
        ini.writeString(kSection, QString::fromLatin1(key), clean);
    };
    auto d = [&](const char* key, double v) { s(key, QString::asprintf("%.5lf", v)); };
    s("Paper", m_strPaper);
    i("Title Page", m_bTitlePage);
    yn("Core Log Title", m_bCoreTitle);
    yn("Core Log Title2", m_bCoreTitle2);
    yn("Sample Log Title", m_bBoreHoleTitle);
    yn("EUB", m_bAerUwi);
    i("Logo", m_bLogo);
    s("Logo File", m_strLogoFile);
    s("Comment 1", m_strComment1);
    s("Comment 2", m_strComment2);
    i("m_bLocationMap", m_bLocationMap);
    s("m_strLocationMapFile", m_strLocationMapFile);
    for (int v = 0; v < 5; ++v)
        i(kViewKeys[v], m_bViews[size_t(v)]);
    i("Legend", m_bLegend);
    yn("Dynamic Legend", m_bDynamicLegend);
    s("Log Scale", m_strLogScale.trimmed());
    i("Log Header", m_bLogHeader);
    yn("Strip Log Footer", m_bLogFooter);
    i("Core Acc In Regular Log", m_bCoreAccessories);
    const qsizetype paren = m_strPrintSection.indexOf(QStringLiteral(" ("));
    const QString section = paren < 0 ? m_strPrintSection.trimmed() : m_strPrintSection.left(paren).trimmed();
    s("Print Section", section.isEmpty() ? m_strPrintSection : section);
    d("Interval From", m_dIntervalFrom);
    d("Interval To", m_dIntervalTo);
    s("Core Scale", m_strCoreScale.trimmed());
    i("Core Header", m_bCoreHeader);
    yn("Core Log Footer", m_bCoreFooter);
    for (int c = 0; c < 20; ++c)
        ini.writeString(kSection, QStringLiteral("Core %1").arg(c), QString());
    for (int line : m_selectedCores)
        if (line >= 0 && line < 20)
            i(QStringLiteral("Core %1").arg(line).toLatin1().constData(), line);
    i("Footer", m_bFormationTops);
    i("Blank First Page", m_bBlankFirstPage);
    i("Page Overlap", m_bPageOverlap);
    d("Page Margin", m_dPageMargin);
    i("Print Algorithm", m_nPrintMethod);
    i("Color Option", m_nColorOption);
}

bool CExtLogPrintDlg::Validate(QString* why) const {
    const double min = m_strUnits.trimmed().compare(u"i", Qt::CaseInsensitive) == 0 ? 0.25 : 1.0;
    auto number = [](const QString& t, double& v) {
        bool ok = false;
        v = t.trimmed().toDouble(&ok);
        return ok;
    };
    double v = 0;
    if (!(m_dPageMargin >= 0 && m_dPageMargin <= 1)) {
        *why = QStringLiteral("Please enter a number between 0 and 1.");
        return false;
    }
    if (!number(m_strLogScale, v) || v < min || v > 6000) {
        *why = QStringLiteral("Please enter a number between %1 and 6000.").arg(min);
        return false;
    }
    if (!number(m_strCoreScale, v) || v < min || v > 5000) {
        *why = QStringLiteral("Please enter a number between %1 and 5000.").arg(min);
        return false;
    }
    return true;
}

bool CExtLogPrintDlg::Build(CLogPrintOptions& o) {
    const QString paper = exactPaper(m_strPaper);
    o = CLogPrintOptions{};
    o.m_bCoreTitlePage = m_bCoreTitle;
    o.m_bAltCoreTitlePage = m_bCoreTitle2;
    o.m_bBoreHoleTitlePage = m_bBoreHoleTitle;
    o.m_bTitlePage = m_bTitlePage && !m_bCoreTitle && !m_bCoreTitle2;
    o.m_bAerUwiFormat = m_bAerUwi;
    o.m_strHeaderTemplate = kv::print::HeaderTemplateName(paper, m_bLogo);
    if (m_bLogo && !m_strLogoFile.isEmpty()) {
        if (m_strHomeDir.isEmpty())
            return false;
        o.m_bPrintLogo = true;
        o.m_strLogoFile = QDir(m_strHomeDir).filePath(QStringLiteral("LOGO/") + m_strLogoFile);
        const QString temp = kv::print::WriteLogoHeaderTemplate(m_strHomeDir, m_strUnits, paper, m_strLogoFile);
        if (!temp.isEmpty())
            o.m_strHeaderTemplate = temp;
    }
    o.m_strRemark1 = m_strComment1;
    o.m_strRemark2 = m_strComment2;
    o.m_nLegendPage = m_bLegend ? 1 : 0;
    o.m_bDynamicLegend = m_bDynamicLegend;
    o.m_strLegendTemplate1 = kv::print::LegendTemplateName(paper, 1, m_bDynamicLegend);
    o.m_strLegendTemplate2 = kv::print::LegendTemplateName(paper, 2, m_bDynamicLegend);
    o.m_strOverflowTemplate = kv::print::OverflowTemplateName(paper);
    o.m_strTopsTemplate = kv::print::TopsTemplateName(paper);
    o.m_bBlankFirstPage = m_bBlankFirstPage;
    o.m_bLogHeader = m_bLogHeader;
    o.m_bLogFooter = m_bLogFooter;
    o.m_bCoreFooter = m_bCoreFooter;
    o.m_bCoreAccessories = m_bCoreAccessories;
    const int logRatio = ScaleRatio(m_strLogScale);
    o.m_nLogScale = logRatio > 0 ? logRatio : 240;
    o.m_bPrintLog = m_strPrintSection != u"None";
    if (m_strPrintSection.contains(u"User-defined")) {
        o.m_dIntervalTop = m_dIntervalFrom;
        o.m_dIntervalBase = m_dIntervalTo;
    } else if (m_strPrintSection.contains(u"Lithology Section")) {
        o.m_dIntervalTop = m_dLithTop;
        o.m_dIntervalBase = m_dLithBase;
    } else if (m_strPrintSection.contains(u"Today Section")) {
        o.m_dIntervalTop = m_dTodayTop;
        o.m_dIntervalBase = m_dTodayBase;
    } else if (m_strPrintSection.contains(u"Well Section")) {
        o.m_dIntervalTop = m_dWellTop;
        o.m_dIntervalBase = m_dWellBase;
    }
    o.m_dPageTop = o.m_dPageBottom = o.m_dIntervalTop;
    o.m_nColorOption = m_nColorOption;
    o.m_nPrintMethod = m_nPrintMethod;
    o.m_bPageOverlap = m_bPageOverlap;
    o.m_bFormationTops = m_bFormationTops;
    o.m_chCoreState = 'u';
    o.m_nCoreIndex = -1;
    o.m_bCoreHeader = m_bCoreHeader;
    const int coreRatio = ScaleRatio(m_strCoreScale);
    o.m_nCoreScale = coreRatio > 0 ? coreRatio : 120;
    for (int line : m_selectedCores)
        if (line >= 0 && line < m_coreIds.size())
            o.m_coreIds << m_coreIds[line];
    if (!o.m_coreIds.isEmpty() && m_bVertical) {
        o.m_bPrintCores = true;
        o.m_nCoreIndex = 0;
        o.m_chCoreState = 'b';
    }
    o.m_bTopDownView = m_bViews[0];
    o.m_bPerspectiveView = m_bViews[1];
    o.m_bAzimuthView = m_bViews[2];
    o.m_bEndView = m_bViews[3];
    o.m_bMultiView = m_bViews[4];
    for (int v = 0; v < 5; ++v)
        if (m_bViews[size_t(v)])
            o.m_strSurveyTemplates[size_t(v)] =
                kv::print::WriteSurveyViewTemplate(m_strHomeDir, m_strUnits, paper, v, m_strUwi);
    o.m_bLocationMap = m_bLocationMap;
    o.m_strLocationMapFile = m_strLocationMapFile;
    if (m_bLocationMap && !m_strLocationMapFile.isEmpty()) {
        const QString loc = kv::print::WriteLocationMapTemplate(m_strHomeDir, m_strUnits, paper, m_strLocationMapFile);
        if (!loc.isEmpty())
            o.m_strLocationMapFile = loc;
    }
    o.m_dPageMargin = m_dPageMargin;
    o.m_nSection = o.FirstSection();
    return true;
}
