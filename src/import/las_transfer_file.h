#pragma once
// The LAS 2.0 file endpoint of the transfer: reads and checks the ~V, ~W and ~C
// sections, reads the ~A data whole or row by row (wrapped or not), and writes
// all four sections. Every reading message names the file line it is about.
#include "common/line_source.h"
#include "import/las_header_readback.h"
#include "import/las_transfer.h"

#include <QFile>

#include <string>
#include <string_view>
#include <vector>

// The text of a LAS 2.0 item line before its value: the mnemonic, the
// unit's period and the unit. A mnemonic that ends in a period of its own
// ("Cond.") takes the unit's period right after it ("Cond..MS/M"): the
// double period is where the LAS readers end such a mnemonic.
QString LasMnemonicAndUnit(const QString& mnemonic, const QString& unit);

// How a curve line of `mnemonic` in `unit` reads back with this program's
// LAS reader; false when the reader refuses the line.
bool LasCurveLineReadBack(const QString& mnemonic, const QString& unit, QString* readMnemonic,
                          QString* readUnit);

// The mnemonic a LAS 2.0 curve line writes for a curve: `mnemonic` itself
// when its line reads back as it and no name in `taken` is the same (in any
// letter case); else a name that does: the characters the line cannot hold
// as they stand put as '_', with "_2", "_3"... when that name is taken.
QString LasWritableMnemonic(const QString& mnemonic, const QString& unit, const QStringList& taken);

class CDTLASFileSource : public CDTSource {
public:
    CDTLASFileSource();
    ~CDTLASFileSource() override;

    QString units = QStringLiteral("M");
    QString wellIdMnemonic = QStringLiteral("UWI");
    int headerPending = 1;
    int valuesPerLine = 4;
    QString fileName;
    int curveHeaderPending = 0;

    // What splitting a header line gives.
    enum LineKind { kSection, kFatal, kComment, kSkip, kItem };
    // Splits one header line (tabs already blanks) into the item.
    LineKind ParseLine(const QString& line, CDTItem& item);
    // 'V', 'W', 'C', 'A', 'P', 'O' for a section line, 0 for none.
    static char ClassifySection(const QString& line);

    bool SetReadFile(const QString& path) override;
    // Reads the bytes instead of a file (the name stays for messages).
    void SetReadBuffer(const QByteArray& bytes);
    bool SetWriteFile(const QString& path) override;
    bool OpenFile() override;
    bool ReadHeader() override;
    bool ReadHeaderForTransfer() override;
    bool BuildSummary(const QString& lineEnd) override;
    bool ReadAllData() override;
    std::size_t RowsHint() const override;
    bool Resample() override;
    bool Close() override;
    int ReadRow(int row, int selection) override;
    bool ReadsWholeFile() const override { return true; }
    int ReadKeptRows() override;

    bool WriteVersionSection() override;
    bool WriteWellSection() override;
    bool WriteCurveSection(int selection) override;
    bool WriteAllData() override;
    bool WriteRow(int selection) override;

    bool IsOpen() const { return m_reading || m_out.isOpen(); }

    // The values of the ~V and ~W sections written that this program's LAS
    // reader does not read back as they were meant (a colon in a value, a
    // line break), each named as it reads back; empty when all come back.
    QStringList HeaderValuesNotReadBack() const;

private:
    bool ReadHeaderSections();
    bool ReadVersionSection();
    bool ReadWellSection();
    bool ReadCurveSection();
    bool CheckVersionEnd(int line);
    bool CheckWellEnd(int line);
    bool Fail(const QString& text, int line);

    // The next header line (tabs made blanks); false at the end of the file.
    bool NextHeaderLine(QString& line, int& number);
    void PutBack(const QString& line, int number);

    // One data record of `n` values; 1 read, 0 end of data, -1 error.
    int ReadRecord(double* out, int n, int& recordLine);
    bool ReportRows();
    // What ReadRow makes of the record in hand by its depth: read, skipped
    // (outside the extract interval) or the end (past it).
    int DepthRule();
    // The next record read and taken as ReadRow takes it.
    int NextRow(CDTValues* const* kept);
    // The record's values made the curves' current values and widened into
    // their ranges; kept (one per curve, null: none) keeps them too.
    void TakeRecord(CDTValues* const* kept);

    void Write(const QByteArray& bytes);
    void WriteLine(const QString& text);
    QString ItemLine(const CDTItem& item, const char* gap) const;
    QString DataHeaderLine() const;
    void WriteDataRow(std::size_t row, bool wrapped);
    bool InExtract(double depth) const;

    kv::LineSource m_in;
    bool m_reading = false;
    bool m_hasPending = false;
    QString m_pending;
    int m_pendingLine = 0;
    int m_lastLine = 0;
    bool m_wrapped = false;
    bool m_dataEnded = false;
    long long m_rowsRead = 0;
    std::vector<double> m_record;

    QFile m_out;
    QByteArray m_outBuffer;
    // The header sections as written, and the values they were to carry.
    bool m_inHeader = false;
    QByteArray m_headerBytes;
    std::vector<kv::las::MeantValue> m_meant;
    bool m_writeFailed = false;
};
