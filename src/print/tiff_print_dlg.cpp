#include "print/tiff_print_dlg.h"

#include "common/number_text.h"
#include "platform/db_error.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "print/print_templates.h"
#include "schema/well_sets.h"

namespace {
const QString kSection = QStringLiteral("BMP Print Settings");
const char* const kViewKeys[5] = {"topdown", "perspective", "azimuth", "end", "multi"};

QString twoDecimalsTrimmed(double v) {
    CNumberText n(v, 2);
    n.TrimZeros();
    return n.m_strText;
}

QString shortDate(const kv::DbTimestamp& ts) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (ts.isNull() || ts.month < 1 || ts.month > 12)
        return {};
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(months[ts.month - 1]))
        .arg(ts.day, 2, 10, QLatin1Char('0'))
        .arg(ts.year % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

const QStringList& CPrintToBMPDlg::Papers() {
    static const QStringList papers = {QStringLiteral("letter portrait"),  QStringLiteral("letter landscape"),
                                       QStringLiteral("legal portrait"),   QStringLiteral("legal landscape"),
                                       QStringLiteral("tabloid portrait"), QStringLiteral("tabloid landscape")};
    return papers;
}

QStringList CPrintToBMPDlg::TitleTypes() const {
    if (m_bVertical)
        return {QStringLiteral("standard"), QStringLiteral("core title"), QStringLiteral("alt. core title"),
                QStringLiteral("bore hole title")};
    return {QStringLiteral("standard"), QStringLiteral("bore hole title")};
}

void CPrintToBMPDlg::LoadSettings() {
    const kv::IniFile& ini = kv::profile();
    auto i = [&](const char* key) { return ini.readInt(kSection, QString::fromLatin1(key), -1); };
    auto s = [&](const char* key, const QString& def = {}) { return ini.readString(kSection, QString::fromLatin1(key), def); };
    auto d = [&](const char* key) {
        bool ok = false;
        const double v = s(key, QStringLiteral("-1.00")).toDouble(&ok);
        return ok ? v : -1.0;
    };
    m_nPaper = i("page orient idx");
    m_bTitlePage = i("use title page");
    m_nTitleType = i("title page idx");
    if (m_nTitleType >= TitleTypes().size())
        m_nTitleType = -1;
    m_bLogo = i("use logo");
    m_strLogoFile = s("logo file");
    m_strLine1 = s("title page line 1");
    m_strLine2 = s("title page line 2");
    m_bMap = i("use map");
    m_strMapFile = s("location map");
    for (int v = 0; v < 5; ++v)
        m_views[size_t(v)] = i(kViewKeys[v]);
    m_bLegend = i("use legend");
    m_bDynaLegend = i("use dyna legend");
    m_strScale = s("scale");
    m_bHeader = i("use header");
    m_strPrintSection = s("Print Section", QStringLiteral("User-defined Interval"));
    m_dFrom = d("from");
    m_dTo = d("to");
    m_strCoreScale = s("core scale");
    m_bCoreHeader = i("use core header");
    m_selectedCores.clear();
    for (int c = 0; c < 20; ++c) {
        const int line = ini.readInt(kSection, QStringLiteral("Core %1").arg(c), -1);
        if (line >= 0 && line < m_coreIds.size() && !m_selectedCores.contains(line))
            m_selectedCores << line;
    }
    m_bTops = i("formation tops");
    m_dMargin = d("page margins");
    m_bMono = i("mono");
    m_bEub = i("EUB");
}

void CPrintToBMPDlg::SaveSettings() const {
    kv::IniFile& ini = kv::profile();
    auto i = [&](const char* key, int v) { ini.writeInt(kSection, QString::fromLatin1(key), v < 0 ? 0 : v); };
    auto s = [&](const char* key, QString v) {
        v.remove(u'\r').remove(u'\n');
        ini.writeString(kSection, QString::fromLatin1(key), v);
    };
    auto d = [&](const char* key, double v) { s(key, QString::number(v, 'f', 2)); };
    ini.writeInt(kSection, QStringLiteral("page orient idx"), m_nPaper);
    i("use title page", m_bTitlePage);
    ini.writeInt(kSection, QStringLiteral("title page idx"), m_nTitleType);
    i("use logo", m_bLogo);
    s("logo file", m_strLogoFile);
    s("title page line 1", m_strLine1);
    s("title page line 2", m_strLine2);
    i("use map", m_bMap);
    s("location map", m_strMapFile);
    for (int v = 0; v < 5; ++v)
        i(kViewKeys[v], m_views[size_t(v)]);
    i("use legend", m_bLegend);
    i("use dyna legend", m_bDynaLegend);
    s("scale", m_strScale.trimmed());
    i("use header", m_bHeader);
    s("Print Section", m_strPrintSection);
    d("from", m_dFrom);
    d("to", m_dTo);
    s("core scale", m_strCoreScale.trimmed());
    i("use core header", m_bCoreHeader);
    for (int c = 0; c < 20; ++c)
        ini.writeString(kSection, QStringLiteral("Core %1").arg(c), QString());
    for (int line : m_selectedCores)
        if (line >= 0 && line < 20)
            ini.writeInt(kSection, QStringLiteral("Core %1").arg(line), line);
    i("formation tops", m_bTops);
    d("page margins", m_dMargin);
    i("mono", m_bMono);
    i("EUB", m_bEub);
}

bool CPrintToBMPDlg::Validate(QString* why) const {
    if (!(m_dMargin >= 0 && m_dMargin <= 1)) {
        if (why)
            *why = QStringLiteral("Please enter a number between 0 and 1.");
        return false;
    }
    return true;
}

CPrintToBMPDlg::CoreTexts CPrintToBMPDlg::CoreCaption(const QString& id, const QString& top, const QString& base,
                                                      const QString& recovered, const QString& coringDate,
                                                      const QString& dbUnits, int coreScale) {
    const double t = top.toDouble(), b = base.toDouble(), r = recovered.toDouble();
    const double cut = b - t;
    const QString unit = dbUnits.trimmed() == u"i" ? QStringLiteral("ft ") : QStringLiteral("m ");
    // A core of no length has no recovery to give.
    const QString recovery = DoubleEqual(cut, 0.0) ? QString() : twoDecimalsTrimmed(r / cut * 100.0);
    CoreTexts c;
    c.caption = QStringLiteral("Core #") + id + QStringLiteral(" Interval: ") + top + unit + QStringLiteral("to ") +
                base + unit + QStringLiteral("Cut: ") + twoDecimalsTrimmed(cut) + unit + QStringLiteral("Recovered: ") +
                recovered + unit + u'(' + recovery + QStringLiteral("%)");
    c.top = QString::number(t, 'f', 2);
    c.base = QString::number(b, 'f', 2);
    c.title = QStringLiteral("Expanded Core Log (1:%1) %2").arg(coreScale).arg(coringDate);
    return c;
}

bool CPrintToBMPDlg::OnOK(CDynaDatabase* db, QString* why) {
    if (!Validate(why))
        return false;
    m_coreCaptions.clear();
    m_coreTops.clear();
    m_coreBases.clear();
    m_coreTitles.clear();
    const int coreScale = std::max(0, m_strCoreScale.trimmed().toInt());
    if (db) {
        try {
            for (int line : m_selectedCores) {
                if (line < 0 || line >= m_coreIds.size())
                    continue;
                CWellCoreSet core(db);
                core.setConnection(db);
                core.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi) + QStringLiteral(" AND ID = ") +
                                kv::sqlQuote(m_coreIds[line]);
                if (!core.Open(CDynaRecordset::snapshot) || core.IsEOF())
                    continue; // a chosen core without a row is skipped
                const CoreTexts c = CoreCaption(core.m_ID, core.m_TOP_DEPTH.m_strText, core.m_BASE_DEPTH.m_strText,
                                                core.m_RECOVERED_AMOUNT.m_strText, shortDate(core.m_CORING_DATE),
                                                m_strDbUnits, coreScale);
                m_coreCaptions << c.caption;
                m_coreTops << c.top;
                m_coreBases << c.base;
                m_coreTitles << c.title;
            }
        } catch (const kv::DbError&) {
        }
    }
    m_strPaperText = m_nPaper >= 0 && m_nPaper < Papers().size() ? Papers()[m_nPaper] : QString();
    const QStringList types = TitleTypes();
    const QString type = m_nTitleType >= 0 && m_nTitleType < types.size() ? types[m_nTitleType] : QString();
    m_nSpecialTitlePage = 0;
    m_strHeaderTemplate.clear();
    if (type == u"standard") {
        m_strHeaderTemplate = kv::print::HeaderTemplateName(m_strPaperText, m_bLogo > 0);
    } else if (!type.isEmpty()) {
        m_strHeaderTemplate = type == u"core title"        ? QStringLiteral("core title")
                              : type == u"alt. core title" ? QStringLiteral("alt core")
                                                           : QStringLiteral("bore hole");
        m_nSpecialTitlePage = 1;
    }
    if (m_bMap > 0 && !m_strMapFile.isEmpty())
        m_strLocationMapTemplate =
            kv::print::WriteLocationMapTemplate(m_strHomeDir, m_strUnits, m_strPaperText, m_strMapFile);
    SaveSettings();
    return true;
}

bool CPrintToBMPDlg::ChooseCustomTitlePage() {
    const QString path = kv::ui().openFileName(QStringLiteral("Custom Title Page"), {},
                                               QStringLiteral("Page Header Files (*.*)|*.*||"));
    if (path.isEmpty())
        return false;
    m_strCustomTitlePage = path;
    return true;
}
