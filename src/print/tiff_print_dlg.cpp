/*
 * Runs the Print to TIFF setup dialog and keeps its choices in the profile. SetDocument supplies
 * the well and its depths; onInitDialog then fills the lists, loads the stored setup and shows it
 * through doDataExchange. OK reads the controls back, and OnOK turns the choices into core
 * captions and template names before saving them. Flags are integers in which -1 means never
 * stored and a value above 0 means on. Several choices are stored as positions in a list, so the
 * order of those lists matters to stored setups.
 */
#include "print/tiff_print_dlg.h"

#include "app/kelvane_doc.h"
#include "common/date_format.h"
#include "common/number_text.h"
#include "common/units.h"
#include "platform/db_error.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "print/log_print_dlg.h"
#include "print/print_templates.h"
#include "schema/core_image_sets.h"
#include "schema/well_sets.h"

#include <cmath>

namespace {
const QString kSection = QStringLiteral("BMP Print Settings");
// The order is that of m_views and of the check box ids in doDataExchange; the three must change
// together.
const char* const kViewKeys[5] = {"topdown", "perspective", "azimuth", "end", "multi"};

QString twoDecimalsTrimmed(double v) {
    CNumberText n(v, 2);
    n.TrimZeros();
    return n.m_strText;
}

} // namespace

const QStringList& CPrintToBMPDlg::Papers() {
    // An image takes any paper: the six of the templates first (stored
    // choices are kept by their place), then the other common papers.
    static const QStringList papers = kv::print::PapersOffered(std::nullopt);
    return papers;
}

// The position in this list is what is stored as the title type, and it depends on the log: 1 is
// "core title" on a vertical log but "bore hole title" on another. OnOK compares the texts, so a
// renamed entry must be renamed there too.
QStringList CPrintToBMPDlg::TitleTypes() const {
    if (m_bVertical)
        return {QStringLiteral("standard"), QStringLiteral("core title"), QStringLiteral("alt. core title"),
                QStringLiteral("bore hole title")};
    return {QStringLiteral("standard"), QStringLiteral("bore hole title")};
}

// Reads the stored setup, with -1 or an empty text for what was never stored, then replaces some
// of those by defaults from the open log. The core ids, section depths and document values must be
// in place before this runs, as onInitDialog sees to, because stored cores are checked against
// them and the default interval is taken from them.
void CPrintToBMPDlg::LoadSettings() {
    const kv::IniFile& ini = kv::profile();
    auto i = [&](const char* key) { return ini.readInt(kSection, QString::fromLatin1(key), -1); };
    auto s = [&](const char* key, const QString& def = {}) { return ini.readString(kSection, QString::fromLatin1(key), def); };
    // A stored text that is no number counts as never stored, like a missing key.
    auto d = [&](const char* key) {
        bool ok = false;
        const double v = s(key, QStringLiteral("-1.00")).toDouble(&ok);
        return ok ? v : -1.0;
    };
    m_nPaper = i("page orient idx");
    m_bTitlePage = i("use title page");
    m_nTitleType = i("title page idx");
    // A type stored from a vertical log can lie past the shorter list of another log: 3 is dropped
    // when there are two types.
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
    // Scales are stored as ratios and shown in the scale style in force.
    const bool ratio = RatioScales();
    // Gives an empty text when no ratio is stored, which the defaults below test for. The text
    // ends in a blank, so compare it trimmed.
    auto scale = [&](const char* ratioKey, const char* textKey) {
        const int n = kv::print::StoredScaleRatio(ini, kSection, QString::fromLatin1(ratioKey),
                                                  QString::fromLatin1(textKey), ratio);
        return n > 0 ? ScaleTextFromRatio(n, ratio) + u' ' : QString();
    };
    m_strScale = scale("scale ratio", "scale");
    m_bHeader = i("use header");
    m_strPrintSection = s("Print Section", QStringLiteral("User-defined Interval"));
    m_dFrom = d("from");
    m_dTo = d("to");
    // An interval is of the well it was chosen for: another well's depths
    // (a metric well's metres for a well in feet) start from this log's.
    if (const QString well = s("interval uwi"); !well.isEmpty() && !m_strUwi.isEmpty() && well != m_strUwi)
        m_dFrom = m_dTo = -1;
    m_strCoreScale = scale("core scale ratio", "core scale");
    m_bCoreHeader = i("use core header");
    // A stored core is a line of the core list, not a core id. Lines the present well does not
    // have and repeated lines are dropped: with three cores listed, a stored 5 is ignored.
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
    // A first run (nothing stored) starts from what prints the open log: the
    // printer's paper, the log's scale, its described interval, no margin.
    if (m_nPaper < 0) {
        // The paper is looked up by its exact text; -1 means it is not among those offered.
        m_nPaper = Papers().indexOf(m_strPaperText);
        if (m_nPaper < 0) // a paper of the printer's own size: letter as it lies
            m_nPaper = std::max<int>(0, Papers().indexOf(kv::print::TemplatePaper(m_strPaperText)));
    }
    if (m_strScale.trimmed().isEmpty()) // the log's own scale
        m_strScale = ScaleTextFromRatio(m_nDocScale > 0 ? m_nDocScale : 240, ratio) + u' ';
    if (m_strCoreScale.trimmed().isEmpty())
        m_strCoreScale = ScaleTextFromRatio(120, ratio) + u' ';
    // The log header is the one flag that starts switched on. The others may stay at -1, which the
    // code treats as off.
    if (m_bHeader < 0)
        m_bHeader = 1;
    // Both ends must be unset for a default to apply. The described interval comes first, rounded
    // to hundredths (1234.567 becomes 1234.57), then the well's depths, then the depths in view.
    // An interval whose base is not below its top is passed over.
    if (m_dFrom < 0 && m_dTo < 0) {
        if (m_dLithBase > m_dLithTop)
            m_dFrom = std::round(m_dLithTop * 100) / 100, m_dTo = std::round(m_dLithBase * 100) / 100;
        else if (m_dWellBase > m_dWellTop)
            m_dFrom = m_dWellTop, m_dTo = m_dWellBase;
        else
            m_dFrom = m_dViewTop, m_dTo = m_dViewBottom;
    }
    if (m_dMargin < 0)
        m_dMargin = 0;
}

namespace {
// Writes the dialog's keys as SaveSettings writes them.
struct KeyWriter {
    kv::IniFile& ini = kv::profile();
    // An unset flag is written as 0, so after one save it counts as chosen off and no longer as
    // never stored. Indexes for which -1 has to survive are written past this helper.
    void i(const char* key, int v) const { ini.writeInt(kSection, QString::fromLatin1(key), v < 0 ? 0 : v); }
    // Line breaks are taken out because an ini value ends with its line.
    void s(const char* key, QString v) const {
        v.remove(u'\r').remove(u'\n');
        ini.writeString(kSection, QString::fromLatin1(key), v);
    }
    void d(const char* key, double v) const { s(key, QString::number(v, 'f', 2)); }
    void cores(const QList<int>& lines) const {
        for (int c = 0; c < 20; ++c)
            ini.writeString(kSection, QStringLiteral("Core %1").arg(c), QString());
        for (int line : lines)
            if (line >= 0 && line < 20)
                ini.writeInt(kSection, QStringLiteral("Core %1").arg(line), line);
    }
};
} // namespace

void CPrintToBMPDlg::SaveSettings() const {
    const KeyWriter w;
    // Written directly, as is the title type below, so that "nothing selected" stays -1 instead of
    // turning into the first entry.
    w.ini.writeInt(kSection, QStringLiteral("page orient idx"), m_nPaper);
    w.i("use title page", m_bTitlePage);
    w.ini.writeInt(kSection, QStringLiteral("title page idx"), m_nTitleType);
    w.i("use logo", m_bLogo);
    w.s("logo file", m_strLogoFile);
    w.s("title page line 1", m_strLine1);
    w.s("title page line 2", m_strLine2);
    w.i("use map", m_bMap);
    w.s("location map", m_strMapFile);
    for (int v = 0; v < 5; ++v)
        w.i(kViewKeys[v], m_views[size_t(v)]);
    w.i("use legend", m_bLegend);
    w.i("use dyna legend", m_bDynaLegend);
    // The ratio is stored rather than the text alone, so the setup can be shown again in whichever
    // scale style is then in force.
    kv::print::StoreScaleRatio(w.ini, kSection, QStringLiteral("scale ratio"), QStringLiteral("scale"),
                               ScaleRatio(m_strScale));
    w.i("use header", m_bHeader);
    w.s("Print Section", m_strPrintSection);
    w.d("from", m_dFrom);
    w.d("to", m_dTo);
    // LoadSettings compares this well with the open one and discards the interval when they
    // differ.
    w.s("interval uwi", m_strUwi);
    kv::print::StoreScaleRatio(w.ini, kSection, QStringLiteral("core scale ratio"), QStringLiteral("core scale"),
                               ScaleRatio(m_strCoreScale));
    w.i("use core header", m_bCoreHeader);
    w.cores(m_selectedCores);
    w.i("formation tops", m_bTops);
    w.d("page margins", m_dMargin);
    w.i("mono", m_bMono);
    w.i("EUB", m_bEub);
}

// Stores the choices of the Print Log dialog under this dialog's keys, so that the next
// LoadSettings starts from them. Keys that are not written here, such as the title type, the map
// and the views, keep their values.
void CPrintToBMPDlg::KeepPrintLogChoices(const CExtLogPrintDlg& p) {
    const KeyWriter w;
    // A paper that this dialog does not offer leaves the stored one alone.
    if (const int paper = Papers().indexOf(p.m_strPaper); paper >= 0)
        w.i("page orient idx", paper);
    w.i("use logo", p.m_bLogo);
    w.s("logo file", p.m_strLogoFile);
    w.s("title page line 1", p.m_strComment1);
    w.s("title page line 2", p.m_strComment2);
    w.i("use legend", p.m_bLegend);
    w.i("use dyna legend", p.m_bDynamicLegend);
    // The text is read with the other dialog's own scale style, since the same text can mean
    // another ratio in the other style.
    kv::print::StoreScaleRatio(w.ini, kSection, QStringLiteral("scale ratio"), QStringLiteral("scale"),
                               p.ScaleRatio(p.m_strLogScale, p.m_bMetricStyle));
    w.i("use header", p.m_bLogHeader);
    w.s("Print Section", p.m_strPrintSection);
    w.d("from", p.m_dIntervalFrom);
    w.d("to", p.m_dIntervalTo);
    w.s("interval uwi", p.m_strUwi);
    kv::print::StoreScaleRatio(w.ini, kSection, QStringLiteral("core scale ratio"), QStringLiteral("core scale"),
                               p.ScaleRatio(p.m_strCoreScale, p.m_bMetricStyle));
    w.i("use core header", p.m_bCoreHeader);
    w.cores(p.m_selectedCores);
    w.i("formation tops", p.m_bFormationTops);
    w.d("page margins", p.m_dPageMargin);
    // The other dialog has a numbered colour option; its value 2 becomes the mono flag, and other
    // values clear it.
    w.i("mono", p.m_nColorOption == 2);
    w.i("EUB", p.m_bAerUwi);
}

// Decides for the whole dialog how scales are written and read: as ratios for a database in "M",
// in either case, or when the metric style is set. Reading and writing must agree on it, or a
// scale would be taken for another ratio.
bool CPrintToBMPDlg::RatioScales() const {
    return m_strDbUnits.compare(u"M", Qt::CaseInsensitive) == 0 || m_bMetricStyle;
}

int CPrintToBMPDlg::ScaleRatio(const QString& text) const { return ScaleRatioFromText(text, RatioScales()); }

bool CPrintToBMPDlg::Validate(QString* why) const {
    // Written as a negated range so that a value that is not a number is refused as well, since
    // its comparisons are false.
    if (!(m_dMargin >= 0 && m_dMargin <= 1)) {
        if (why)
            *why = QStringLiteral("Please enter a number between 0 and 1.");
        return false;
    }
    return true;
}

// Builds the heading texts of one core from texts already formatted by the caller. The depths go
// into the caption as given: top 1000.00 and base 1018.00 in a database in feet read "Interval:
// 1000.00ft to 1018.00ft". They are also parsed for the cut, here 18, and for the recovery, where
// a text that is no number counts as 0. measuredCut replaces the difference when it is given.
CPrintToBMPDlg::CoreTexts CPrintToBMPDlg::CoreCaption(const QString& id, const QString& top, const QString& base,
                                                      const QString& recovered, const QString& coringDate,
                                                      const QString& dbUnits, int coreScale,
                                                      std::optional<double> measuredCut) {
    const double t = top.toDouble(), b = base.toDouble(), r = recovered.toDouble();
    // The cut of the stored (measured) depths when the texts are in another depth mode.
    const double cut = measuredCut ? *measuredCut : b - t;
    // The unit carries its own trailing blank, which is why the caption's pieces follow it without
    // one. Anything but "i" is taken as metres.
    const QString unit =
        dbUnits.trimmed().compare(u"i", Qt::CaseInsensitive) == 0 ? QStringLiteral("ft ") : QStringLiteral("m ");
    // A core of no length has no recovery to give.
    const std::optional<double> p = CoreRecoveryPercent(r, 0.0, cut);
    const QString recovery = p ? twoDecimalsTrimmed(*p) : QString();
    CoreTexts c;
    c.caption = QStringLiteral("Core #") + id + QStringLiteral(" Interval: ") + top + unit + QStringLiteral("to ") +
                base + unit + QStringLiteral("Cut: ") + twoDecimalsTrimmed(cut) + unit + QStringLiteral("Recovered: ") +
                recovered + unit + u'(' + recovery + QStringLiteral("%)");
    c.top = QString::number(t, 'f', 2);
    c.base = QString::number(b, 'f', 2);
    c.title = QStringLiteral("Expanded Core Log (1:%1) %2").arg(coreScale).arg(coringDate);
    return c;
}

// Turns the choices into what the printing needs, then saves them. It returns false just for a
// margin out of range, before anything has been changed. Problems with the cores do not stop it.
bool CPrintToBMPDlg::OnOK(CDynaDatabase* db, QString* why) {
    if (!Validate(why))
        return false;
    // The four lists run in parallel, one entry for each core found. They are cleared so that a
    // second OK does not append to the first, and a skipped core adds to none of them, which keeps
    // their positions in step.
    m_coreCaptions.clear();
    m_coreTops.clear();
    m_coreBases.clear();
    m_coreTitles.clear();
    const int coreScale = ScaleRatio(m_strCoreScale);
    if (db) {
        // A database error ends the collecting but not the OK: the captions gathered up to then
        // are kept. Without a database there are no captions at all.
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
                // Depths and date written as the printed log writes them.
                const CoreTexts c = CoreCaption(
                    core.m_ID, QString::asprintf("%.2lf", core.m_TOP_DEPTH.GetValue(0.0)),
                    QString::asprintf("%.2lf", core.m_BASE_DEPTH.GetValue(0.0)), core.m_RECOVERED_AMOUNT.m_strText,
                    FormatStampDateByName(core.m_CORING_DATE, QStringLiteral("MMM DD, YY")), m_strDbUnits, coreScale);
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
    // Both are reset first, so that with no title type selected the header template stays empty
    // and no special page is set. A standard title depends on the paper and the logo; the other
    // types have fixed template names and set the special flag.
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
    // Comes last, so a refused margin leaves the stored setup as it was.
    SaveSettings();
    return true;
}

// Cancelling the chooser keeps the title page chosen before.
bool CPrintToBMPDlg::ChooseCustomTitlePage() {
    const QString path = kv::ui().openFileName(QStringLiteral("Custom Title Page"), {},
                                               QStringLiteral("Page Header Files (*.*)|*.*||"));
    if (path.isEmpty())
        return false;
    m_strCustomTitlePage = path;
    return true;
}

// ---- the dialog window ------------------------------------------------------

namespace {

// Describes the window: each entry gives an id, a kind, a text, then x, y, width, height and a
// style. The id -1 marks labels and group boxes that the code does not address later. The left
// half holds the pages round the log, the right half the log and the cores.
kv::DialogTemplate TiffTemplate() {
    using D = CPrintToBMPDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    std::vector<kv::ControlEntry> c;
    // Labels sit 2 units lower than the y given, so a label and its field can be passed the same y
    // and still line up.
    auto label = [&](const char* text, int x, int y, int w = 60) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(text), x, y + 2, w, 10});
    };
    auto check = [&](int id, const char* text, int x, int y, int w = 100, unsigned style = 0) {
        c.push_back({id, Ctl::CheckBox, QString::fromLatin1(text), x, y, w, 10, style});
    };
    label("Page:", 8, 8, 30);
    c.push_back({D::IdPaper, Ctl::ComboBox, {}, 40, 8, 110, 80, cs::DropList});
    check(D::IdTitlePage, "Print Title Page", 8, 26, 80);
    c.push_back({D::IdTitleType, Ctl::ComboBox, {}, 90, 24, 100, 60, cs::DropList});
    check(D::IdLogo, "Logo:", 8, 42, 40);
    c.push_back({D::IdLogoFile, Ctl::ComboBox, {}, 50, 40, 140, 80, cs::DropList});
    c.push_back({D::IdLine1, Ctl::Edit, {}, 8, 56, 182, 12});
    c.push_back({D::IdLine2, Ctl::Edit, {}, 8, 70, 182, 12});
    label("Custom Title Page:", 8, 86, 70);
    c.push_back({D::IdCustomTitle, Ctl::Edit, {}, 80, 86, 90, 12, cs::ReadOnly});
    c.push_back({D::IdCustomTitleBrowse, Ctl::PushButton, QStringLiteral("..."), 172, 86, 18, 12});
    check(D::IdMap, "Location Map", 8, 104, 66);
    c.push_back({D::IdMapFile, Ctl::Edit, {}, 76, 102, 94, 12, cs::ReadOnly});
    c.push_back({D::IdMapBrowse, Ctl::PushButton, QStringLiteral("..."), 172, 102, 18, 12});
    check(D::IdPlanView, "Plan View", 8, 120, 62);
    check(D::IdUserView, "User Defined", 72, 120, 64);
    check(D::IdAzimuthView, "Azimuth View", 138, 120, 66);
    check(D::IdCrossSection, "Cross Section", 8, 132, 64);
    check(D::IdMultiView, "Multi Views", 72, 132, 64);
    check(D::IdLegend, "Print Legend", 8, 148, 62);
    check(D::IdDynaLegend, "Use Dynamic Legend", 72, 148, 100);
    check(D::IdEub, "AER UWI Format", 8, 162, 80);
    // Hidden, yet still exchanged with its member, so the stored mono setting survives an OK
    // although the user does not see it.
    check(D::IdMono, "Grayscale", 90, 162, 60, cs::Hidden);
    check(D::IdPreview, "Preview:", 150, 162, 40, cs::Hidden);
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Log Selection"), 210, 4, 236, 130});
    label("Print Scale:", 214, 14, 44);
    // Unlike the paper and logo lists, the two scale boxes lack the DropList style, so a scale can
    // be typed; doDataExchange therefore checks that it is a number.
    c.push_back({D::IdScale, Ctl::ComboBox, {}, 260, 14, 60, 80});
    check(D::IdHeader, "Log Header and Footer", 326, 14, 116);
    c.push_back({D::IdSection, Ctl::ListBox, {}, 214, 30, 228, 50});
    label("From", 214, 84, 20);
    c.push_back({D::IdFrom, Ctl::Edit, {}, 236, 84, 60, 12});
    label("To", 302, 84, 14);
    c.push_back({D::IdTo, Ctl::Edit, {}, 318, 84, 60, 12});
    check(D::IdTops, "Include Formation Tops", 214, 100, 110);
    c.push_back({D::IdResolution, Ctl::Static, {}, 330, 102, 112, 10});
    label("Page Margin", 214, 114, 46);
    c.push_back({D::IdMargin, Ctl::Edit, {}, 262, 114, 40, 12});
    c.push_back({D::IdLogWidth, Ctl::Static, {}, 310, 116, 132, 10});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Cores"), 210, 138, 236, 90});
    label("Print Scale:", 214, 148, 44);
    c.push_back({D::IdCoreScale, Ctl::ComboBox, {}, 260, 148, 60, 80});
    check(D::IdCoreHeader, "Core Header and Footer", 326, 148, 116);
    c.push_back({D::IdCores, Ctl::ListBox, {}, 214, 164, 228, 60, cs::MultiSel});
    c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 336, 234, 50, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 392, 234, 50, 14});
    return {D::IDD, QStringLiteral("Print to TIFF"), 450, 254, c};
}

} // namespace

CPrintToBMPDlg::CPrintToBMPDlg(QWidget* parent) : kv::Dialog(TiffTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#ag"));
}

// Call this before the window opens: onInitDialog reads the cores and sections with the database,
// well and depth conversion set here. A null document changes nothing.
void CPrintToBMPDlg::SetDocument(CKelvaneDoc* doc) {
    if (!doc)
        return;
    m_pDatabase = doc->GetDatabase();
    m_strUwi = doc->GetPrimaryUwi();
    m_strUnits = doc->m_units.isEmpty() ? QStringLiteral("M") : doc->m_units;
    m_bVertical = doc->IsVerticalLog();
    m_nDocScale = doc->m_logScale;
    m_dViewTop = doc->m_topDepth;
    m_dViewBottom = doc->m_bottomDepth;
    // The well is copied into the function so that it does not depend on this dialog. The document
    // is held by plain pointer and must outlive every use of m_toView.
    const QString uwi = m_strUwi;
    m_toView = [doc, uwi](double md) { return doc->MdToViewDepth(uwi, md, 0); };
}

// The lines are made anew from the six depths at each call. They are also looked up by text, so
// the depths must not change once the list has been filled, or a lookup would miss.
QStringList CPrintToBMPDlg::SectionLines() const {
    return kv::print::SectionLineTexts(
        {m_dTodayTop, m_dTodayBase, m_dWellTop, m_dWellBase, m_dLithTop, m_dLithBase});
}

void CPrintToBMPDlg::PaperFromPrinter(const std::optional<kv::PrinterSelection>& printer) {
    m_strPaperText = kv::print::PaperFromPrinter(printer);
}

// The order matters: lists and depths are read first, LoadSettings checks the stored choices
// against them, and updateData can then select entries that exist.
bool CPrintToBMPDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    for (const QString& p : Papers())
        addString(IdPaper, p);
    for (const QString& t : TitleTypes())
        addString(IdTitleType, t);
    for (const QString& s : kv::print::ScaleTexts(RatioScales())) {
        addString(IdScale, s);
        addString(IdCoreScale, s);
    }
    // ids and lines run in parallel, so a position in the list box is also the index into
    // m_coreIds that OnOK uses.
    const kv::print::CoreLines cores = kv::print::ReadCoreLines(m_pDatabase, m_strUwi, m_toView);
    m_coreIds = cores.ids;
    for (const QString& line : cores.lines)
        addString(IdCores, line);
    if (m_strHomeDir.isEmpty())
        m_strHomeDir = kv::print::HomeDirectory();
    m_logoFiles = kv::print::LogoFiles(m_strHomeDir);
    for (const QString& f : m_logoFiles)
        addString(IdLogoFile, f);
    const kv::print::SectionDepths s = kv::print::ReadSections(m_pDatabase, m_strUwi, m_bVertical, m_toView);
    m_dTodayTop = s.todayTop, m_dTodayBase = s.todayBase, m_dWellTop = s.wellTop, m_dWellBase = s.wellBase;
    m_dLithTop = s.lithTop, m_dLithBase = s.lithBase;
    for (const QString& line : SectionLines())
        addString(IdSection, line);
    LoadSettings();
    // Filling the depth fields can raise the same edit notices as typing, which onCommand would
    // take as a change to a user-defined interval. The flag holds it back meanwhile.
    m_bLoading = true;
    updateData(false);
    m_bLoading = false;
    EnableControls();
    // Cores are offered on a vertical log only; these controls are greyed on others.
    if (!m_bVertical)
        for (int id : {int(IdCoreScale), int(IdCoreHeader), int(IdCores)})
            enableItem(id, false);
    setItemText(IdLogWidth, QStringLiteral("Log Width: ") + QString::asprintf("%.2f", m_dLogWidth) + QStringLiteral(" \""));
    setItemText(IdResolution, QStringLiteral("Resolution: %1 dpi").arg(m_nDpi));
    // Taken last, once the defaults are filled in and shown, so that onCancel does not mistake
    // them for changes by the user.
    m_setupAsOpened = kv::print::ShownSetup(*this);
    return true;
}

// Carries the values both ways: into the controls when loading, back into the members when saving.
// List selections are handled by hand at the top, since they go by position or by text; the rest
// goes through the exchange object.
void CPrintToBMPDlg::doDataExchange(kv::DataExchange& dx) {
    // -1 (never stored) shows unchecked and is stored as 0 from then on.
    auto box = [&](int id, int& value) {
        int v = value > 0 ? 1 : 0;
        dx.check(id, v);
        if (dx.saving())
            value = v;
    };
    if (dx.loading()) {
        // An entry that is no longer in its list gives -1 from indexOf, which leaves that list
        // without a selection.
        setCurSel(IdPaper, m_nPaper);
        setCurSel(IdTitleType, m_nTitleType);
        setCurSel(IdLogoFile, m_logoFiles.indexOf(m_strLogoFile));
        setCurSel(IdSection, SectionLines().indexOf(m_strPrintSection));
        for (int i = 0; i < count(IdCores); ++i)
            setSel(IdCores, i, m_selectedCores.contains(i));
    } else {
        m_nPaper = curSel(IdPaper);
        m_nTitleType = curSel(IdTitleType);
        const int logo = curSel(IdLogoFile);
        m_strLogoFile = logo >= 0 ? stringAt(IdLogoFile, logo) : QString();
        const int section = curSel(IdSection);
        // With no section selected the earlier name is kept, whereas an unselected logo clears the
        // file name.
        if (section >= 0)
            m_strPrintSection = stringAt(IdSection, section);
        // Rebuilt from the list, so the cores come out as the list box reports them and not in
        // their stored order.
        m_selectedCores.clear();
        for (int i : selectedIndexes(IdCores))
            m_selectedCores << i;
    }
    box(IdTitlePage, m_bTitlePage);
    box(IdLogo, m_bLogo);
    dx.text(IdLine1, m_strLine1);
    dx.text(IdLine2, m_strLine2);
    dx.text(IdCustomTitle, m_strCustomTitlePage);
    box(IdMap, m_bMap);
    dx.text(IdMapFile, m_strMapFile);
    // Must keep the order of kViewKeys, as both index m_views.
    const int views[5] = {IdPlanView, IdUserView, IdAzimuthView, IdCrossSection, IdMultiView};
    for (int v = 0; v < 5; ++v)
        box(views[v], m_views[size_t(v)]);
    box(IdLegend, m_bLegend);
    box(IdDynaLegend, m_bDynaLegend);
    // A scale never stored selects nothing (an empty text would match every entry).
    auto scale = [&](int id, QString& value) {
        if (dx.loading() && value.trimmed().isEmpty()) {
            setCurSel(id, -1);
            setItemText(id, QString());
        } else {
            dx.comboText(id, value);
        }
    };
    scale(IdScale, m_strScale);
    box(IdHeader, m_bHeader);
    dx.text(IdFrom, m_dFrom);
    dx.text(IdTo, m_dTo);
    scale(IdCoreScale, m_strCoreScale);
    box(IdCoreHeader, m_bCoreHeader);
    box(IdTops, m_bTops);
    dx.text(IdMargin, m_dMargin);
    box(IdMono, m_bMono);
    box(IdEub, m_bEub);
    dx.check(IdPreview, m_bPreview);
    if (dx.saving()) {
        // An empty text fails this test too, so a scale left blank is refused rather than read as
        // 0.
        auto number = [](const QString& t) {
            bool ok = false;
            t.trimmed().toDouble(&ok);
            return ok;
        };
        // The cores' scale matters only when a core is chosen.
        if (!number(m_strScale) || (!m_selectedCores.isEmpty() && !number(m_strCoreScale))) {
            dx.message(QStringLiteral("Please enter a number."), kv::mb::Ok | kv::mb::IconWarning);
            dx.fail();
        }
    }
    // The same range as in Validate, which repeats the check for callers that use OnOK without the
    // window.
    dx.minMax(m_dMargin, 0.0, 1.0);
}

// Works from the members, not from the check boxes, so a caller must copy the box states first, as
// onCommand does. The logo file needs both the title page and the logo switched on.
void CPrintToBMPDlg::EnableControls() {
    enableItem(IdDynaLegend, m_bLegend > 0);
    const bool title = m_bTitlePage > 0;
    for (int id : {int(IdTitleType), int(IdLogo), int(IdLine1), int(IdLine2)})
        enableItem(id, title);
    enableItem(IdLogoFile, title && m_bLogo > 0);
}

bool CPrintToBMPDlg::onCommand(int id, kv::Notify code) {
    if (m_bLoading)
        return kv::Dialog::onCommand(id, code);
    // A depth typed by hand no longer belongs to a named section, so the list moves to the
    // user-defined entry.
    if (code == kv::Notify::EditChange && (id == IdFrom || id == IdTo)) {
        setCurSel(IdSection, SectionLines().indexOf(QStringLiteral("User-defined Interval")));
        return true;
    }
    if (code == kv::Notify::SelChange && id == IdSection) {
        const int sel = curSel(IdSection);
        const QString line = sel >= 0 ? stringAt(IdSection, sel) : QString();
        // Keeps the texts set below from coming back as typed depths, which would at once undo the
        // selection just made.
        m_bLoading = true;
        if (line.contains(u"Lithology Section")) {
            // Rounded as LoadSettings rounds the same depths: 1234.567 is shown as 1234.57. A line
            // that matches none of these cases, such as the user-defined one, leaves the depths as
            // they are.
            setItemText(IdFrom, QString::number(std::round(m_dLithTop * 100) / 100));
            setItemText(IdTo, QString::number(std::round(m_dLithBase * 100) / 100));
        } else if (line.contains(u"Today Section")) {
            setItemText(IdFrom, QString::number(m_dTodayTop));
            setItemText(IdTo, QString::number(m_dTodayBase));
        } else if (line.contains(u"Well Section")) {
            setItemText(IdFrom, QString::number(m_dWellTop));
            setItemText(IdTo, QString::number(m_dWellBase));
        } else if (line == u"None") {
            setItemText(IdFrom, QStringLiteral("0"));
            setItemText(IdTo, QStringLiteral("0"));
        }
        m_bLoading = false;
        m_strPrintSection = line;
        setFocusTo(IdFrom);
        return true;
    }
    if (code != kv::Notify::Clicked)
        return kv::Dialog::onCommand(id, code);
    switch (id) {
    // The three boxes are read together because EnableControls depends on all of them, whichever
    // was clicked.
    case IdLegend:
    case IdLogo:
    case IdTitlePage:
        m_bLegend = checkState(IdLegend);
        m_bLogo = checkState(IdLogo);
        m_bTitlePage = checkState(IdTitlePage);
        EnableControls();
        return true;
    case IdMapBrowse: {
        const QString path = kv::print::ChooseLocationMapBitmap();
        if (!path.isEmpty()) {
            m_strMapFile = path;
            setItemText(IdMapFile, path);
        }
        return true;
    }
    case IdCustomTitleBrowse:
        if (ChooseCustomTitlePage())
            setItemText(IdCustomTitle, m_strCustomTitlePage);
        return true;
    default:
        return kv::Dialog::onCommand(id, code);
    }
}

// Two checks must pass before the window closes: the exchange, which covers the fields, and OnOK,
// whose reason is shown here. After a failure the window stays open with what was entered.
void CPrintToBMPDlg::onOK() {
    if (!updateData(true))
        return;
    QString why;
    if (!OnOK(m_pDatabase, &why)) {
        kv::ui().messageBox(why, QString(), kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    endDialog(kv::IdOk);
}

// Offers to save a changed setup, then closes. A save from here stores the settings alone, without
// the captions and templates that OnOK prepares, and the dialog still ends with IdCancel.
void CPrintToBMPDlg::onCancel() {
    // A setup left as it opened has nothing to save.
    if (kv::print::ShownSetup(*this) != m_setupAsOpened &&
        kv::ui().messageBox(QStringLiteral("Do you want to save the setup?"),
                            QStringLiteral("System Message"),
                            kv::mb::YesNo | kv::mb::IconQuestion) == kv::IdYes) {
        // A value its check refuses has been said, on its field: the window
        // stays for it, as Yes promised a save.
        if (!updateData(true))
            return;
        SaveSettings();
    }
    endDialog(kv::IdCancel);
}
