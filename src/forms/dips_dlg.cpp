#include "forms/dips_dlg.h"

#include "common/number_text.h"
#include "platform/ini_file.h"
#include "platform/profile.h"

using kv::Ctl;
namespace cs = kv::cs;

namespace {
const QString kSection = QStringLiteral("Dips");
const QString kSize = QStringLiteral("size");

kv::DialogTemplate dipsTemplate() {
    using D = CDipsDlg;
    std::vector<kv::ControlEntry> c;
    c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 156, 101, 50, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 93, 101, 50, 14, cs::Hidden});
    c.push_back({D::IdList, Ctl::ListBox, {}, 7, 41, 188, 40, cs::MultiSel});
    c.push_back({-1, Ctl::Static, QStringLiteral("Depth"), 7, 7, 20, 8});
    c.push_back({-1, Ctl::Static, QStringLiteral("Degree"), 49, 7, 24, 8});
    c.push_back({D::IdDepth, Ctl::Edit, {}, 7, 20, 40, 14});
    c.push_back({D::IdDegree, Ctl::Edit, {}, 51, 20, 40, 14});
    c.push_back({D::IdAdd, Ctl::PushButton, QStringLiteral("Add"), 95, 19, 50, 14});
    return {D::IDD, QStringLiteral("Lithology Dips"), 213, 122, std::move(c)};
}
} // namespace

QString FormationDipText(double depth, double degrees) {
    return FormatFixed(depth, 2) + QLatin1Char(' ') + FormatFixed(degrees, 2) + QChar(0xB0);
}

namespace {
// Pairs added from this sequence number on carry it in kWidth digits: "AB" and
// "AB1" then never share a key ("AB000012" against "AB1000002"). Keys written
// before keep their bare number and are read as they are.
const QString kPaddedFrom = QStringLiteral("padded from");
constexpr int kWidth = 6;
} // namespace

QString FormationDipKey(const QString& uwi, int sequence) {
    const int from = kv::profile().readInt(kSection, kPaddedFrom, 0);
    if (from > 0 && sequence >= from)
        return uwi + QString::number(sequence).rightJustified(kWidth, QLatin1Char('0'));
    return uwi + QString::number(sequence);
}

QStringList ReadFormationDips(const QString& uwi) {
    kv::IniFile& ini = kv::profile();
    const int n = ini.readInt(kSection, kSize, 0);
    QStringList out;
    for (int i = 1; i <= n; ++i) {
        const QString v = ini.readString(kSection, FormationDipKey(uwi, i));
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

QString AddFormationDip(const QString& uwi, double depth, double degrees) {
    kv::IniFile& ini = kv::profile();
    int k = ini.readInt(kSection, kSize, 0) + 1;
    if (ini.readInt(kSection, kPaddedFrom, 0) <= 0)
        ini.writeInt(kSection, kPaddedFrom, k);
    // A key holding a pair is never taken (only a stored bare key could clash).
    while (!ini.readString(kSection, FormationDipKey(uwi, k)).isEmpty())
        ++k;
    const QString key = FormationDipKey(uwi, k);
    ini.writeString(kSection, key, FormationDipText(depth, degrees));
    ini.writeInt(kSection, kSize, k);
    return key;
}

double WellDepthConversion::Tvd(double md) const {
    const double tvd = mdToTvd ? mdToTvd(md) : -1.0;
    return tvd < 0 ? md : tvd;
}

double WellDepthConversion::Md(double tvd) const {
    const double md = tvdToMd ? tvdToMd(tvd) : -1.0;
    return md < 0 ? tvd : md;
}

int ShiftFormationDips(const QString& uwi, double T, double B, double N, const WellDepthConversion& depths) {
    kv::IniFile& ini = kv::profile();
    const int n = ini.readInt(kSection, kSize, 0);
    int moved = 0;
    for (int i = 1; i <= n; ++i) {
        const QString key = FormationDipKey(uwi, i);
        const QString v = ini.readString(kSection, key);
        const QStringList parts = v.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        bool okDepth = false, okDegrees = false;
        const double depth = parts[0].toDouble(&okDepth);
        // The angle up to its degree sign, however the settings file spelled that.
        QString degrees = parts[1];
        qsizetype end = 0;
        while (end < degrees.size() && (degrees[end].isDigit() || degrees[end] == u'.' || degrees[end] == u'-'))
            ++end;
        const double angle = degrees.left(end).toDouble(&okDegrees);
        if (!okDepth || !okDegrees)
            continue;
        // The pair holds a TVD: it is in the range when its MD is, and moves by
        // the shift itself, as every TVD stored beside an MD does (going through
        // the survey again would move it by less on a deviated well).
        const double md = depths.Md(depth);
        if (md < T - 0.005 || md > B + 0.005)
            continue;
        ini.writeString(kSection, key, FormationDipText(depth + (N - T), angle));
        ++moved;
    }
    return moved;
}

CDipsDlg::CDipsDlg(QWidget* parent) : kv::Dialog(dipsTemplate(), parent) {}

bool CDipsDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    if (!m_bHasDocument)
        return false;
    for (const QString& v : ReadFormationDips(m_strUwi))
        addString(IdList, v);
    return true;
}

void CDipsDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdDegree, m_dDegree);
    dx.minMax(m_dDegree, 0.0, 360.0);
    dx.text(IdDepth, m_dDepth);
}

bool CDipsDlg::onCommand(int id, kv::Notify code) {
    if (id == IdAdd && code == kv::Notify::Clicked) {
        OnAdd();
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

void CDipsDlg::OnAdd() {
    if (!updateData(true))
        return;
    addString(IdList, FormationDipText(m_dDepth, m_dDegree));
    AddFormationDip(m_strUwi, m_dDepth, m_dDegree);
}
