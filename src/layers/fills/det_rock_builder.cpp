#include "layers/fills/det_rock_builder.h"

#include "app/kelvane_doc.h"
#include "common/grain_size.h"
#include "common/message_box.h"
#include "data/det_lithology_buffer.h"
#include "layers/fills/det_lithology_view.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <algorithm>
#include <cmath>

using namespace kv;

const char* const CDetRockTypeBuilderDlg::kMdIncrements[6] = {"0.1", "0.25", "0.5", "1", "2", "5"};
const char* const CDetRockTypeBuilderDlg::kTvdIncrements[6] = {"0.1", "0.2", "0.5", "1", "2", "5"};

namespace {
double incrementAt(const char* const items[6], int index) {
    return QString::fromLatin1(items[std::clamp(index, 0, 5)]).toDouble();
}
int indexOf(const char* const items[6], double value) {
    for (int i = 0; i < 6; ++i)
        if (DoubleEqual(incrementAt(items, i), value))
            return i;
    return 3;
}
} // namespace

void CDetRockTypeBuilderDlg::LoadIncrements() {
    const QString section = QStringLiteral("Det Lith Inc Settings");
    m_ntMdInc.SetValue(incrementAt(kMdIncrements, profile().readString(section, QStringLiteral("MD INC"), QStringLiteral("3")).toInt()));
    m_ntTvdInc.SetValue(incrementAt(kTvdIncrements, profile().readString(section, QStringLiteral("TVD INC"), QStringLiteral("3")).toInt()));
}

void CDetRockTypeBuilderDlg::SaveIncrements() const {
    const QString section = QStringLiteral("Det Lith Inc Settings");
    profile().writeString(section, QStringLiteral("MD INC"), QString::number(indexOf(kMdIncrements, m_ntMdInc.GetValue(1))));
    profile().writeString(section, QStringLiteral("TVD INC"), QString::number(indexOf(kTvdIncrements, m_ntTvdInc.GetValue(1))));
}

QString CDetRockTypeBuilderDlg::Caption() const {
    QString c = QStringLiteral("Detailed Rock Type Builder");
    if (m_pBedBuffer)
        c += QStringLiteral(" [") + m_pBedBuffer->m_strGroupId + QLatin1Char(']');
    return c;
}

bool CDetRockTypeBuilderDlg::IsPointInCurrentBed(double depth, double value) const {
    return m_bBedSelected && kv::fills::PointInBed(depth, value, m_dMd, m_dTvd);
}

bool CDetRockTypeBuilderDlg::SetCorner(double md, double tvd, int corner) {
    const int i = corner >= 2 && corner <= 4 ? corner - 1 : 0;
    m_dMd[i] = md;
    m_dTvd[i] = tvd;
    return true;
}

void CDetRockTypeBuilderDlg::SortCorners() {
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 3; ++i)
            if (m_dMd[i] > m_dMd[i + 1]) {
                std::swap(m_dMd[i], m_dMd[i + 1]);
                std::swap(m_dTvd[i], m_dTvd[i + 1]);
            }
}

void CDetRockTypeBuilderDlg::ResetBed() {
    m_nStrokes = 0;
    m_bBedSelected = false;
    m_nSelectedBed = -1;
    m_strPosition = QStringLiteral("None");
    m_nStackingSeq = 0;
}

CDetLithologyData* CDetRockTypeBuilderDlg::GetCurrentBed() const {
    if (!m_bBedSelected || m_nSelectedBed < 0 || !m_pBedBuffer || m_nSelectedBed >= m_pBedBuffer->GetCount())
        return nullptr;
    return m_pBedBuffer->RowAt(m_nSelectedBed);
}

namespace {
void cornersOf(const CDetLithologyData& r, double md[4], double tvd[4]) {
    const CNumberText* m[4] = {&r.m_strMd1, &r.m_strMd2, &r.m_strMd3, &r.m_strMd4};
    const CNumberText* t[4] = {&r.m_strTvd1, &r.m_strTvd2, &r.m_strTvd3, &r.m_strTvd4};
    for (int i = 0; i < 4; ++i) {
        md[i] = m[i]->GetValue(0);
        tvd[i] = t[i]->GetValue(0);
    }
}
void setCorners(CDetLithologyData& r, const double md[4], const double tvd[4]) {
    CNumberText* m[4] = {&r.m_strMd1, &r.m_strMd2, &r.m_strMd3, &r.m_strMd4};
    CNumberText* t[4] = {&r.m_strTvd1, &r.m_strTvd2, &r.m_strTvd3, &r.m_strTvd4};
    for (int i = 0; i < 4; ++i) {
        m[i]->SetValue(md[i]);
        t[i]->SetValue(tvd[i]);
    }
}
} // namespace

int CDetRockTypeBuilderDlg::SelectBedAt(CDetLithologyBuffer* buffer, double depth, double value) {
    if (!buffer)
        return -1;
    const int r = buffer->FindByDepth(depth, QStringLiteral("<="), 1);
    if (r < 0) {
        ResetBed();
        return -1;
    }
    const int start = std::max(0, r - 30);
    int found = -1;
    auto md1 = [&](int i) { return buffer->RowAt(i)->m_strMd1.GetValue(0); };
    if (IsPointInCurrentBed(depth, value)) {
        for (int i = start; i < buffer->GetCount() && md1(i) <= depth; ++i) {
            double md[4], tvd[4];
            cornersOf(*buffer->RowAt(i), md, tvd);
            bool same = true;
            for (int k = 0; k < 4; ++k)
                same = same && DoubleEqual(md[k], m_dMd[k]) && DoubleEqual(tvd[k], m_dTvd[k]);
            if (same) {
                found = i;
                break;
            }
        }
    }
    ResetBed();
    int hit = -1, last = -1;
    for (int i = found >= 0 ? found + 1 : start; i < buffer->GetCount() && md1(i) <= depth; ++i) {
        last = i;
        double md[4], tvd[4];
        cornersOf(*buffer->RowAt(i), md, tvd);
        if (kv::fills::PointInBed(depth, value, md, tvd)) {
            hit = i;
            break;
        }
    }
    if (hit < 0 && (last >= 0 || found >= 0)) {
        const int end = last >= 0 ? last : found;
        for (int i = start; i <= end && i < buffer->GetCount(); ++i) {
            double md[4], tvd[4];
            cornersOf(*buffer->RowAt(i), md, tvd);
            if (kv::fills::PointInBed(depth, value, md, tvd)) {
                hit = i;
                break;
            }
        }
    }
    if (hit < 0)
        return -1;
    const CDetLithologyData* row = buffer->RowAt(hit);
    m_bBedSelected = true;
    m_nSelectedBed = hit;
    cornersOf(*row, m_dMd, m_dTvd);
    m_nStackingSeq = int(row->m_strSeqNo.GetValue(0));
    JoinRockDescription(m_strRockType, row->m_strMajorRockType, row->m_strRockModifier, row->m_strColor);
    m_strPosition = row->m_strMd1.GetText() + QLatin1Char(' ') + row->m_strTvd1.GetText();
    return hit;
}

bool CDetRockTypeBuilderDlg::FinishBed() {
    ResetBed();
    return OnSave();
}

void CDetRockTypeBuilderDlg::SelectRockType(const QString& favourite) {
    const int colon = favourite.indexOf(QLatin1Char(':'));
    m_strRockType = (colon < 0 ? favourite : favourite.mid(colon + 1)).trimmed();
}

bool CDetRockTypeBuilderDlg::OnSave() {
    if (!m_pBedBuffer)
        return false;
    auto allEqual = [](const double v[4]) {
        return DoubleEqual(v[0], v[1]) && DoubleEqual(v[1], v[2]) && DoubleEqual(v[2], v[3]);
    };
    if (allEqual(m_dMd) || allEqual(m_dTvd)) {
        TaskModalMessageBox(nullptr, QStringLiteral("Area defined cannot be a line."), QStringLiteral("System Message"),
                            mb::Ok | mb::IconError);
        return false;
    }
    QString text = m_strRockType;
    const int bracket = text.indexOf(QLatin1Char('['));
    if (bracket >= 0)
        text = text.left(bracket).trimmed();
    SplitRockDescription(text, m_strRockCode, m_strModifier, m_strColor);
    QString error;
    if (!m_bBedSelected) {
        SortCorners();
        const bool metric = !m_pDoc || logview::docx::IsMetric(m_pDoc);
        if (m_dMd[3] - m_dMd[0] > (metric ? 1000.0 : 3000.0)) {
            TaskModalMessageBox(nullptr,
                                QStringLiteral("Bed defined cannot be larger than ") +
                                    (metric ? QStringLiteral("1000m.") : QStringLiteral("3000ft.")),
                                QStringLiteral("System Message"), mb::Ok | mb::IconError);
            return false;
        }
        auto* row = new CDetLithologyData();
        setCorners(*row, m_dMd, m_dTvd);
        row->m_strMajorRockType = m_strRockCode;
        row->m_strRockModifier = m_strModifier;
        row->m_strColor = m_strColor;
        row->m_strSeqNo.SetValue(0);
        row->m_cStatus = 'a';
        m_strPosition = row->m_strMd1.GetText() + QLatin1Char(' ') + row->m_strTvd1.GetText();
        if (!m_pBedBuffer->CommitChange(nullptr, row, &error, QStringLiteral("Save Detailed Lithology"))) {
            delete row;
            TaskModalMessageBox(nullptr, error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
            return false;
        }
        m_bBedSelected = true;
        // The new bed is the current one at once: Save and Del act on it.
        m_nSelectedBed = -1;
        for (int i = 0; i < m_pBedBuffer->GetCount(); ++i)
            if (m_pBedBuffer->RowAt(i) == row)
                m_nSelectedBed = i;
        return true;
    }
    SortCorners();
    CDetLithologyData* current = GetCurrentBed();
    if (!current)
        return false;
    CDetLithologyData old;
    old.CopyFrom(*current);
    setCorners(old, m_dMd, m_dTvd);
    old.m_cStatus = 'u';
    auto* row = (new CDetLithologyData())->CopyFrom(old);
    row->m_strMajorRockType = m_strRockCode;
    row->m_strRockModifier = m_strModifier;
    row->m_strColor = m_strColor;
    row->m_strSeqNo.SetValue(m_nStackingSeq);
    row->m_cStatus = 'u';
    if (!m_pBedBuffer->CommitChange(&old, row, &error, QStringLiteral("Save Detailed Lithology"))) {
        delete row;
        TaskModalMessageBox(nullptr, error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    for (int i = 0; i < m_pBedBuffer->GetCount(); ++i)
        if (m_pBedBuffer->RowAt(i) == row)
            m_nSelectedBed = i;
    return true;
}

bool CDetRockTypeBuilderDlg::OnDelete() {
    if (!m_bBedSelected)
        return false;
    if (m_bConfirmDelete &&
        TaskModalMessageBox(nullptr, QStringLiteral("Do you really want to DELETE %1?").arg(m_strRockType),
                            QStringLiteral("Confirmation"), mb::YesNo | mb::IconQuestion | mb::DefButton2) != IdYes)
        return false;
    CDetLithologyData* current = GetCurrentBed();
    if (!current)
        return false;
    CDetLithologyData old;
    old.CopyFrom(*current);
    setCorners(old, m_dMd, m_dTvd);
    old.m_cStatus = 'd';
    QString error;
    if (!m_pBedBuffer->CommitChange(&old, nullptr, &error, QStringLiteral("Delete Detailed Lithology"))) {
        TaskModalMessageBox(nullptr, error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    ResetBed();
    return true;
}

bool CDetRockTypeBuilderDlg::DeleteBedAt(double depth, double value) {
    if (!IsPointInCurrentBed(depth, value)) {
        ResetBed();
        if (SelectBedAt(m_pBedBuffer, depth, value) < 0)
            return false;
    }
    OnDelete();
    return true;
}
