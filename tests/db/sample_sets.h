/*
 * Binds KV_TEST_SAMPLE columns to members by name. Both classes read the same table, and in
 * CSampleSet the members bound in DoFieldExchange also supply the key that BuildKeyFilter writes.
 */
#pragma once
// Table classes of the database tests: one of every column kind, and an
// aggregate over it.
#include "common/ext_recordset.h"
#include "common/number_text.h"
#include "common/rfx.h"

class CSampleSet : public CExtRecordset {
public:
    explicit CSampleSet(CDynaDatabase* db) : CExtRecordset(db) { m_DEPTH.SetDecimals(2); }

    QString m_UWI;
    CNumberText m_DEPTH;
    QString m_REMARKS;
    TIMESTAMP_STRUCT m_SAMPLE_DATE{};
    QByteArray m_PICTURE;

    QString GetDefaultConnect() override { return "ODBC;DSN=KORVELAN;"; }
    QString GetDefaultSQL() override { return "KV_TEST_SAMPLE"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        pFX->setFieldType(CFieldExchange::outputColumn);
        RFX_TextField(pFX, "UWI", m_UWI);
        RFX_NumberText(pFX, "DEPTH", m_DEPTH);
        RFX_TextField(pFX, "REMARKS", m_REMARKS, 40000);
        RFX_TimestampField(pFX, "SAMPLE_DATE", m_SAMPLE_DATE);
        RFX_LongBinaryField(pFX, "PICTURE", m_PICTURE);
    }
    void BuildKeyFilter() override {
        // Cleared first, so an empty UWI leaves no key from an earlier row.
        m_keyFilter.clear();
        // DEPTH belongs to the key because one UWI can have several rows, such as OPEN at depths 1
        // and 4.
        if (!m_UWI.isEmpty())
            m_keyFilter = SqlTextTerm("UWI", m_UWI) + " AND " + SqlNumberTerm("DEPTH", m_DEPTH);
    }
};

class CSampleMaxSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    CNumberText m_MAX_DEPTH;
    QString GetDefaultSQL() override { return "KV_TEST_SAMPLE"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        // Without a GROUP BY, SQL answers MAX with one row, holding NULL when no row matches.
        RFX_NumberText(pFX, "MAX(DEPTH)", m_MAX_DEPTH);
    }
};
