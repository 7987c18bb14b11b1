/*
 * Copies one grain-size or carbonate-texture sub-row into a holder and reads it back, so later
 * changes to the source row do not reach the copy.
 */
#include "layers/lithology/struct_classes.h"

namespace kv::lithology {

CStructSubRow::CStructSubRow(LithTable kind) : m_kind(kind), m_pRow(std::make_unique<LithSubRow>(kind)) {}

void CStructSubRow::SetFrom(const LithSubRow* row) {
    if (!row)
        return;
    // The new row is complete before it replaces m_pRow, so a caller may pass this holder's own
    // Row(). It takes the holder's kind, not the source's, and the two comment columns are copied
    // for grain size only.
    auto copy = std::make_unique<LithSubRow>(m_kind);
    copy->m_cStatus = row->m_cStatus;
    copy->m_strSpare = row->m_strSpare;
    copy->setSubTop(row->subTop());
    copy->setSubBase(row->subBase());
    QStringList columns{"SIZE_FROM", "SIZE_TO", "SCALE_SOURCE", "TYPE_IND", "COARSENING_SEQ"};
    if (m_kind == LithTable::GrainSize)
        columns << QStringLiteral("PREFIX_CMT") << QStringLiteral("SUFFIX_CMT");
    for (const QString& c : columns) {
        const QByteArray name = c.toLatin1();
        copy->col(name.constData()) = row->col(name.constData());
    }
    m_pRow = std::move(copy);
}

char CStructSubRow::GetStatus() const {
    return m_pRow ? m_pRow->m_cStatus : ' ';
}

// Depths keep the two decimals of their columns.
CNumberText CStructSubRow::GetSubTopDepth() const {
    return m_pRow ? CNumberText(m_pRow->subTop(), 2) : CNumberText();
}

CNumberText CStructSubRow::GetSubBaseDepth() const {
    return m_pRow ? CNumberText(m_pRow->subBase(), 2) : CNumberText();
}

} // namespace kv::lithology
