/*
 * Builds two small modal dialogs from control tables and moves their values in and out of public
 * members. The caller fills the members before doModal and reads them back after IdOk. The group
 * chooser gathers its list from a record set or a buffer when it opens, and the options dialog
 * recomputes the picture's size on screen from the depths while they are typed. Both check their
 * input in onOK and stay open when it is refused.
 */
#include "layers/graphics/graphics_dlgs.h"

#include "common/message_box.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "data/annotation_buffers.h"
#include "platform/db_error.h"
#include "schema/graphics_sets.h"
#include "platform/sql_text.h"

#include <cmath>

using namespace kv;

namespace {

DialogTemplate GroupsTemplate() {
    std::vector<ControlEntry> c;
    c.push_back({-1, Ctl::Static, QStringLiteral("Graphics Group:"), 4, 6, 60, 10});
    c.push_back({CGraphicsGroupsDlg::IdGroup, Ctl::ComboBox, {}, 66, 4, 110, 80, cs::Sort});
    c.push_back({IdOk, Ctl::PushButton, QStringLiteral("OK"), 70, 24, 50, 14, cs::Default});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 126, 24, 50, 14});
    return {CGraphicsGroupsDlg::IDD, QStringLiteral("Graphics Group"), 182, 44, c};
}

DialogTemplate OptionsTemplate() {
    using D = CGraphicsOptionsDlg;
    std::vector<ControlEntry> c;
    auto field = [&](int id, const char* label, int y) {
        c.push_back({-1, Ctl::Static, QString::fromLatin1(label), 4, y + 2, 50, 10});
        c.push_back({id, Ctl::Edit, {}, 58, y, 60, 12});
    };
    field(D::IdTop, "Top:", 4);
    field(D::IdBase, "Base:", 20);
    c.push_back({D::IdLockAspect, Ctl::CheckBox, QStringLiteral("Lock Apspect Ratio"), 4, 38, 90, 10});
    c.push_back({-1, Ctl::Static, QStringLiteral("Remark:"), 4, 54, 50, 10});
    c.push_back({D::IdRemark, Ctl::Edit, {}, 58, 52, 140, 12});
    c.push_back({D::IdPath, Ctl::Static, {}, 4, 70, 194, 10});
    c.push_back({D::IdSize, Ctl::Static, {}, 4, 82, 194, 10});
    c.push_back({D::IdWidth, Ctl::Static, {}, 4, 94, 90, 10});
    c.push_back({D::IdHeight, Ctl::Static, {}, 100, 94, 90, 10});
    c.push_back({D::IdScale, Ctl::Edit, {}, 4, 108, 40, 12, cs::ReadOnly});
    c.push_back({-1, Ctl::Static, QStringLiteral("% @ current scale"), 48, 110, 80, 10});
    c.push_back({IdOk, Ctl::PushButton, QStringLiteral("Save"), 94, 126, 50, 14, cs::Default});
    c.push_back({IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 148, 126, 50, 14});
    return {D::IDD, QStringLiteral("Set Graphics Options"), 204, 146, c};
}

} // namespace

CGraphicsGroupsDlg::CGraphicsGroupsDlg(QWidget* parent) : Dialog(GroupsTemplate(), parent) {}

bool CGraphicsGroupsDlg::onInitDialog() {
    Dialog::onInitDialog();
    // Names are lowered before the exact search, so "Core" and "CORE" from two rows leave the
    // single entry "core".
    auto add = [this](const QString& group) {
        const QString g = group.toLower();
        if (findStringExact(IdGroup, -1, g) < 0)
            addString(IdGroup, g);
    };
    // The set wins when both sources are given. Its filter must be in place before the dialog
    // runs, since it is opened and read to the end here; a database error closes the dialog as
    // cancelled.
    if (m_pSet) {
        try {
            m_pSet->Open(CGraphicsSet::snapshot, {}, CGraphicsSet::readOnly);
            for (; !m_pSet->IsEOF(); m_pSet->MoveNext())
                add(m_pSet->m_GROUP_ID);
            m_pSet->Close();
        } catch (const DbError& e) {
            TaskModalMessageBox(this, e.text(), e.state(), mb::Ok);
            endDialog(IdCancel);
            return false;
        }
    } else if (m_pBuffer) {
        for (int i = 0; i < m_pBuffer->GetCount(); ++i)
            add(static_cast<const CGraphicData*>(m_pBuffer->GetAt(i))->m_strGroupId);
    }
    setItemText(IdGroup, m_strGroup);
    return true;
}

void CGraphicsGroupsDlg::onOK() {
    // m_strGroup is overwritten before the check, so a refused OK followed by Cancel leaves it
    // empty; callers should read it only after IdOk.
    m_strGroup = itemText(IdGroup).trimmed();
    if (m_strGroup.isEmpty()) {
        TaskModalMessageBox(this, QStringLiteral("Please choose or add a Graphics Group"),
                            QStringLiteral("Sysem Message"), mb::Ok | mb::IconInformation);
        return;
    }
    Dialog::onOK();
}

CGraphicsOptionsDlg::CGraphicsOptionsDlg(QWidget* parent) : Dialog(OptionsTemplate(), parent) {}

void CGraphicsOptionsDlg::doDataExchange(DataExchange& dx) {
    dx.text(IdTop, m_dTop);
    dx.text(IdBase, m_dBase);
    dx.check(IdLockAspect, m_bLockAspect);
    dx.text(IdRemark, m_strRemark);
    dx.maxChars(m_strRemark, 50);
}

bool CGraphicsOptionsDlg::onInitDialog() {
    Dialog::onInitDialog();
    limitText(IdRemark, 50);
    setItemText(IdPath, m_strPath);
    setItemText(IdSize, QStringLiteral("Size: ") + QString::number(m_nByteSize) + QStringLiteral(" bytes"));
    UpdateSizes();
    return true;
}

// Works from m_dTop and m_dBase, not from the edit texts, so both must be current before the call.
// The depth span in whole pixels gives the size along the depth axis and the picture's proportions
// give the other: upright, a span of 192 pixels at 96 per inch is 2.00 inches high, and a picture
// 300 pixels wide by 150 high is then 4.00 wide.
void CGraphicsOptionsDlg::UpdateSizes() {
    if (!m_depthToPixel)
        return;
    const int span = int(std::trunc(m_depthToPixel(m_dBase))) - int(std::trunc(m_depthToPixel(m_dTop)));
    const int along = m_bVertical ? m_nPixelHeight : m_nPixelWidth;
    if (along > 0)
        setItemText(IdScale, FormatFixed(double(span) / along, 2));
    // The other side is found by dividing by one of these pixel sizes, so a picture without both
    // gets no size lines.
    if (m_nPixelHeight <= 0 || m_nPixelWidth <= 0)
        return;
    double width, height;
    if (m_bVertical) {
        height = span / m_dPixelsPerInchY;
        width = height * m_nPixelWidth / m_nPixelHeight;
    } else {
        width = span / m_dPixelsPerInchX;
        height = width * m_nPixelHeight / m_nPixelWidth;
    }
    setItemText(IdWidth, QStringLiteral("Width: ") + FormatFixed(width, 2) + QStringLiteral("''"));
    setItemText(IdHeight, QStringLiteral("Height: ") + FormatFixed(height, 2) + QStringLiteral("''"));
}

bool CGraphicsOptionsDlg::onCommand(int id, Notify code) {
    if ((id == IdTop || id == IdBase) && code == Notify::EditChange && isStarted()) {
        const std::optional<double> top = parseNumber(itemText(IdTop).trimmed());
        const std::optional<double> base = parseNumber(itemText(IdBase).trimmed());
        // Only an ordered pair is taken, so half-typed numbers leave the last good sizes standing:
        // with a top of 1500, typing the "1" of a new base 1520 changes nothing yet.
        if (top && base && *top < *base) {
            m_dTop = *top;
            m_dBase = *base;
            UpdateSizes();
        }
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CGraphicsOptionsDlg::onOK() {
    if (!updateData(true))
        return;
    // Written as a negation so that equal depths, and a NaN, are refused as well as reversed ones.
    if (!(m_dTop < m_dBase)) {
        TaskModalMessageBox(this,
                            QStringLiteral("You base depth is higher than your top, please correct this before exiting"),
                            QStringLiteral("Data Error"), mb::Ok | mb::IconInformation);
        return;
    }
    Dialog::onOK();
}
