/*
 * Keeps the dip meter readings of one well, filed under groups, and the two dialogs that work on
 * them. One dialog lists the groups found among the well's readings and takes a chosen or typed
 * one; the other browses and edits the readings of a single group, ordered by depth. In the record
 * form a start depth serves two ends: on opening it only picks the row to show, while a pick from
 * the depth list turns it into a lower bound of the query. Well and group are fixed when the form
 * is built and go into both its filter and its new rows.
 */
#include "forms/dip_meter_dlgs.h"

#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/well_read_door.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <QSet>

using kv::Ctl;
namespace cs = kv::cs;

// Inserts the group only when the well has no such row yet, so storing it again changes nothing.
// Database errors are left to the caller.
void StoreDipMeterGroup(CDynaDatabase& db, const QString& uwi, const QString& group) {
    if (db.selectTexts(QStringLiteral("SELECT GROUP_ID FROM KV_DIP_METER_GROUP WHERE UWI = ? AND GROUP_ID = ?"),
                       {uwi, group})
            .empty())
        db.execute(QStringLiteral("INSERT INTO KV_DIP_METER_GROUP (UWI, GROUP_ID) VALUES (?, ?)"), {uwi, group});
}

// Reads the groups from the readings themselves, so a group stored without readings does not
// appear. Names are lowered before comparing: "Main" and "MAIN" come back once, as "main", in the
// order first met.
QStringList DipMeterGroups(CDynaDatabase& db, const QString& uwi) {
    QStringList out;
    QSet<QString> seen;
    for (const QStringList& r :
         kv::SelectWellTexts(&db, uwi, QStringLiteral("SELECT GROUP_ID FROM KV_DIP_METER WHERE UWI = ?"), {uwi})) {
        const QString g = r.value(0).toLower();
        if (!seen.contains(g)) {
            seen.insert(g);
            out << g;
        }
    }
    return out;
}

namespace {

kv::DialogTemplate groupTemplate() {
    std::vector<kv::ControlEntry> c;
    c.push_back({CDipMeterGroupDlg::IdGroup, Ctl::ComboBox, {}, 7, 7, 120, 80, cs::Sort});
    c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 134, 7, 50, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 134, 24, 50, 14});
    return {CDipMeterGroupDlg::IDD, QStringLiteral("Enter or Choose Dip Meter Group"), 190, 44, std::move(c)};
}

kv::DialogTemplate dataTemplate() {
    using D = CDipMeterDataDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({D::IdDepthList, Ctl::PushButton, QStringLiteral("Measured Depth..."), 4, 24, 80, 14});
    c.push_back({D::IdDepth, Ctl::Edit, {}, 88, 24, 80, 12});
    // The label sits 2 units below the top of its edit box to line up with the text: y = 42 puts
    // the label at 44.
    auto row = [&](int id, const char* text, int y) {
        c.push_back({-1, Ctl::Static, QString::fromUtf8(text), 4, y + 2, 80, 10});
        c.push_back({id, Ctl::Edit, {}, 88, y, 80, 12});
    };
    row(D::IdDip, "Dip Angle(°)", 42);
    row(D::IdAzimuth, "Dip Azimuth", 58);
    row(D::IdQuality, "Quality", 74);
    row(D::IdDeviation, "Hole Devi. (°)", 90);
    row(D::IdHoleAzimuth, "Hole Azimuth", 106);
    row(D::IdType, "Dip Type", 122);
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 108, 142, 60, 14});
    return {D::IDD, QStringLiteral("Dip Meter Data"), 180, 162, std::move(c)};
}

} // namespace

CDipMeterGroupDlg::CDipMeterGroupDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent)
    : kv::Dialog(groupTemplate(), parent), m_pDatabase(db), m_strUwi(uwi) {}

bool CDipMeterGroupDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    if (!m_pDatabase)
        return true;
    try {
        for (const QString& g : DipMeterGroups(*m_pDatabase, m_strUwi))
            addString(IdGroup, g);
    } catch (const kv::DbError& e) {
        // A failed read is shown, but the dialog still opens, so a group can be typed by hand.
        kv::ui().messageBox(e.text(), QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconError);
    }
    return true;
}

void CDipMeterGroupDlg::doDataExchange(kv::DataExchange& dx) {
    DDX_CBStringText(&dx, IdGroup, m_strGroup);
    // A layer without a group shows nothing and would ask again at every refresh.
    if (!dx.loading() && m_strGroup.trimmed().isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Please enter or choose a dip meter group."), QString(),
                            kv::mb::Ok | kv::mb::IconWarning);
        dx.fail();
    }
}

CDipMeterDataDlg::CDipMeterDataDlg(CDynaDatabase* db, const QString& uwi, const QString& group, QWidget* parent)
    : CWellRecordDialog(dataTemplate(), db, uwi, parent), m_strGroup(group) {
    m_arrMandatoryIDs = {IdDepth};
}

void CDipMeterDataDlg::BuildFilter() {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    f.Text(QStringLiteral(" AND GROUP_ID = "), m_strGroup);
    if (!m_strStartDepth.isEmpty()) {
        if (!f.Number(QStringLiteral(" AND DEPTH >= "), m_strStartDepth, QStringLiteral("Measured Depth")))
            RefuseQuery();
        // The bound serves one query; later filters built here then ask for DEPTH >= 0.00 until
        // another depth is picked.
        m_strStartDepth = QStringLiteral("0.00");
    }
    ApplyFilter(f);
}

void CDipMeterDataDlg::SetSortOrder() { m_pSet->m_sort = QStringLiteral("DEPTH"); }

bool CDipMeterDataDlg::PrepareNewRecord() {
    // The form has no boxes for these two keys; without them a new row would fall outside the
    // form's own filter.
    m_pSet->m_UWI = m_strUwi;
    m_pSet->m_GROUP_ID = m_strGroup;
    return true;
}

void CDipMeterDataDlg::doDataExchange(kv::DataExchange& dx) {
    CDipMeterSet& s = *m_pSet;
    DDX_FieldNumberText(&dx, IdDepth, s.m_DEPTH, &s);
    // Depth is required for saving, yet may stay blank while a query is being typed.
    DDV_MandatoryField(&dx, s.m_DEPTH.m_strText, &s, !m_bQueryMode);
    DDX_FieldNumberText(&dx, IdDip, s.m_DIP, &s);
    DDX_FieldNumberText(&dx, IdAzimuth, s.m_AZIM, &s);
    DDX_FieldNumberText(&dx, IdQuality, s.m_QUAL, &s);
    DDX_FieldNumberText(&dx, IdDeviation, s.m_DEVI, &s);
    DDX_FieldNumberText(&dx, IdHoleAzimuth, s.m_HAZI, &s);
    DDX_FieldTextField(&dx, IdType, s.m_TYPE, &s);
}

bool CDipMeterDataDlg::onInitDialog() {
    // The depth clicked places the form; it filters nothing, or the readings
    // above it could not be reached with First and Prev.
    const std::optional<double> at = kv::parseNumber(m_strStartDepth);
    m_strStartDepth.clear();
    StartRecords(&CDipMeterSet::m_DEPTH);
    if (m_pSet->IsOpen() && !m_pSet->IsEOF()) {
        if (at) {
            // Relies on the ascending depth order. With readings at 100, 200 and 300, a start of
            // 150 stops at 200, while 350 runs off the end and the last record is shown instead.
            // The 1e-9 keeps rounding from skipping a reading at the very depth asked for.
            while (!m_pSet->IsEOF() && m_pSet->m_DEPTH.GetValue(0) < *at - 1e-9) {
                m_pSet->MoveNext();
                // Keeps the record position in step with each row passed.
                PositionNext();
            }
        }
        if (!at || m_pSet->IsEOF()) {
            RouteCommand(ID_RECORD_LAST);
        } else {
            AfterMoveToRow();
            UpdateButtons();
        }
    }
    setWindowTitle(QStringLiteral("Dip Meter Data for Group ID ") + m_strGroup);
    return true;
}

bool CDipMeterDataDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdDepthList) {
        OnDepthList();
        return true;
    }
    return CRecordDialog::onCommand(id, code);
}

void CDipMeterDataDlg::OnDepthList() {
    if (m_bQueryMode)
        return;
    CRecDipMeterRecordBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    box.m_strGroupID = m_strGroup;
    if (RunLookupTable(box, this, QStringLiteral("Dip Meter List [ ") + m_strGroup + QStringLiteral(" ]")) !=
        kv::IdOk)
        return;
    const CNumberText depth = box.m_set.m_DEPTH;
    QueryWithKey([&] {
        m_pSet->m_DEPTH = depth;
        // BuildFilter reads this text, so the query shows the picked reading and those below it.
        m_strStartDepth = depth.GetText();
    });
}
