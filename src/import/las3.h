#pragma once
// The LAS reader: reads a LAS 3.0 file (and the 1.2 and 2.0 files before it)
// in one pass, checks it against the rules of the standard that the program
// relies on, and keeps a header and seven data categories. Every problem found
// goes into one error text, each with the file line it was found on.
//
// Data blocks are kept compactly: a column holds a double for every value that
// reads wholly as a number and a text only for the others.
#include "common/large_block_allocator.h"
#include "common/line_source.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CNumberText;

namespace kv {
class ProgressSink;
}

// One parsed parameter, definition or header line:
// MNEM.UNIT VALUE : DESCRIPTION {FORMAT} | ASSOCIATIONS
struct Clas3Item {
    QString m_section;
    QString m_mnemonic;
    QString m_unit;
    std::vector<double> m_numbers;
    QStringList m_texts;
    QString m_description;
    QString m_format;
    QStringList m_associations;
    QString m_valueText; // the value as written, before the colon, trimmed
    int m_line = 0; // the file line it came from
};

struct Clas3WellItem {
    QString m_mnemonic;
    QString m_unit;
    QString m_description;
    QString m_value;
    double m_number = -1;
    bool m_hasNumber = false; // m_number is the file's, not the -1 of an empty value
    QString m_format;
    int m_line = 0;
    bool IsEmpty() const { return m_mnemonic.isEmpty(); }
};

class Clas3Header {
public:
    enum WellItem {
        STRT, STOP, STEP, NUL, COMP, WELL, FLD, SRVC, CTRY, DATE, LOC, LATI, LONG, GDAT,
        X, Y, HZCS, PROV, UWI, LIC, STAT, CNTY, API, kWellItemCount
    };
    static const char* WellItemName(int index);

    QString m_versionDescription;
    QString m_wrapDescription;
    QString m_delimiterDescription;
    QStringList m_versionComments;
    double m_VERS = 0;
    int m_WRAP = 0;
    char m_DLM = ' ';
    QStringList m_wellComments;
    Clas3WellItem m_items[kWellItemCount];
    // Lines of the well section that give a depth as TVD: the reader keeps
    // no true vertical depths, so the import must say so.
    std::vector<int> m_tvdLines;
};

// One column of a data block.
class Clas3Column {
public:
    QString m_dataSection;
    QString m_definitionSection;
    QString m_mnemonic;

    int RowCount() const { return int(m_numbers.size()); }
    // Whether the value of the row read wholly as a number.
    bool IsNumber(int row) const;
    // The number of the row; NaN for a text value.
    double Number(int row) const { return m_numbers[std::size_t(row)]; }
    // The value as a text: the file's text for a text value, the shortest
    // text of the number otherwise.
    QString ValueText(int row) const;
    // A text value that is a number written with a decimal comma ("123,420").
    static bool IsDecimalComma(const QString& text);
    // The rows of text values that are such numbers; `others` gets how many
    // text values are not.
    std::vector<int> DecimalCommaRows(int* others = nullptr) const;
    // Reads every such value with the comma as the decimal mark; how many.
    int AcceptDecimalCommas();
    // `utf8`: a text value is UTF-8, else Windows-1252.
    void AppendValue(std::string_view text, bool utf8 = false);
    void Reserve(std::size_t rows) { m_numbers.reserve(rows); }
    void Clear() {
        m_numbers.clear();
        m_textRows.clear();
        m_texts.clear();
    }

private:
    std::vector<double, kv::LargeBlockAllocator<double>> m_numbers; // NaN where the value is a text
    std::vector<int> m_textRows;     // rows holding a text, ascending
    std::vector<QString> m_texts;    // their texts
};

// One data block: its columns, the file line of every row and of its title.
struct Clas3DataSet {
    std::vector<Clas3Column> m_columns;
    std::vector<int, kv::LargeBlockAllocator<int>> m_rowLines;
    int m_titleLine = 0;
    // Data lines left out when readable rows are kept (KeepReadableRows):
    // the line and why.
    std::vector<std::pair<int, QString>> m_leftOutRows;
    int RowCount() const { return int(m_rowLines.size()); }
};

// A data block the reader did not keep, and why.
struct Clas3RejectedBlock {
    QString m_section;
    int m_titleLine = 0;
    QString m_reason;
};

using Clas3ItemSet = std::vector<Clas3Item>;

class Clas3DataSection {
public:
    virtual ~Clas3DataSection() = default;
    virtual QString GetKindName() const { return QString(); }

    QStringList m_comments;
    std::vector<Clas3ItemSet> m_parameterSets;
    std::vector<Clas3ItemSet> m_definitionSets;
    std::vector<int> m_definitionLines; // the title line of each definition set
    std::vector<Clas3DataSet> m_dataSets;
    std::vector<Clas3RejectedBlock> m_rejected;
};

class Clas3Curves : public Clas3DataSection {
public:
    QString GetKindName() const override { return QStringLiteral("Curve"); }
};
class Clas3Cores : public Clas3DataSection {
public:
    QString GetKindName() const override { return QStringLiteral("Core"); }
};
class Clas3Drilling : public Clas3DataSection {
public:
    QString GetKindName() const override { return QStringLiteral("Drilling"); }
};
class Clas3Inclinometry : public Clas3DataSection {
public:
    QString GetKindName() const override { return QStringLiteral("Inclinometry"); }
};
class Clas3Test : public Clas3DataSection {
public:
    QString GetKindName() const override { return QStringLiteral("Test"); }
};
class Clas3Tops : public Clas3DataSection {
public:
    QString GetKindName() const override { return QStringLiteral("Tops"); }
};
class Clas3UserDefined : public Clas3DataSection {
public:
    QString GetKindName() const override { return QStringLiteral("user defined"); }
};

// What the query interface reports of a well.
struct Clas3WellSummary {
    QString m_path;
    double m_VERS = 0;
    QString m_empty;
    double m_STRT = 0, m_STOP = 0, m_STEP = 0, m_NULL = 0;
    QString m_COMP, m_WELL, m_FLD, m_LOC, m_PROV, m_SRVC, m_DATE, m_UWI, m_API, m_LATI, m_LONG,
        m_GDAT;
    QString m_delimiter;
};

class CLas3 {
public:
    CLas3();
    ~CLas3();
    CLas3(const CLas3&) = delete;
    CLas3& operator=(const CLas3&) = delete;

    void Reset();
    void FreeSections();

    // Reads and checks the file: 1 when read and not failed by the checks
    // that fail a parse; 0 otherwise, after a message box (none when the user
    // cancelled through the progress sink).
    int Parse(const QString& path);
    // The same over bytes in memory; `name` stands for the path in messages.
    int Parse(const QByteArray& bytes, const QString& name);
    bool Open();
    bool Close();

    // Reports reading progress (by bytes) and takes Cancel; not owned.
    void SetProgressSink(kv::ProgressSink* sink) { m_pProgress = sink; }
    bool WasCancelled() const { return m_bCancelled; }
    // A data line whose values do not match the curves defined is left out
    // (listed in its data set, a warning among the findings) instead of
    // refusing its whole block, which is refused only when no row is left.
    void KeepReadableRows(bool keep) { m_bKeepReadableRows = keep; }
    // Data rows of the log data whose depth repeats one read before (the
    // first of them at line `m_firstRepeatLine`); 0 when none.
    long long m_repeatedDepthRows = 0;
    int m_firstRepeatLine = 0;
    // The remarks of the ~Other section, as written, each with its line.
    std::vector<std::pair<int, QString>> m_otherLines;
    int m_otherTitleLine = 0;
    // A section title as the file writes it ("~Tops_Data | Tops_Definition"),
    // by its line; empty for a line that holds none.
    QString TitleAt(int line) const;
    const std::map<int, QString>& Titles() const { return m_titles; }
    // Title lines the reader does not know ("~   DEPTH GR", "~X"), each with
    // the lines under it that were passed over unread.
    struct UnreadTitle {
        int line = 0;
        QString title; // as written
        int lines = 0;
    };
    const std::vector<UnreadTitle>& UnreadTitles() const { return m_unreadTitles; }
    // Whether a log data section (~A, ~ASCII, ~Log_Data) was met.
    bool HasLogDataSection() const { return m_bLogDataSeen; }
    // The line of the log's definitions (~Curve, ~Log_Definition); 0: none.
    int DefinitionTitleLine() const { return m_nDefinitionTitleLine; }

    QString GetVersionSummary() const;
    const QString& GetErrorText() const { return m_strError; }
    const Clas3Header& GetHeader() const { return *m_pHeader; }
    Clas3Header& Header() { return *m_pHeader; }
    const QString& GetFilePath() const { return m_strPath; }
    const QStringList& GetSectionNames() const { return m_sectionNames; }
    const QStringList& GetMnemonics() const { return m_mnemonics; }

    // Item lines and value lists (used by every section reader). A
    // definition line (a curve's, a data section's column) may hold a
    // mnemonic with periods of its own and may lack its colon; a header line
    // (version, well, parameters) keeps the periods in its value, and a time
    // in it ("00:00:00") is no delimiter.
    enum class ItemKind { Definition, Header };
    bool ParseItemLine(const QString& line, Clas3Item& item, ItemKind kind = ItemKind::Definition);
    bool NextValue(QString& list, QString& value);
    // Known country codes of the well section (any code in LAS 2.0 and before).
    bool IsKnownCountryCode(const QString& code) const;

    // ---- query interface over the parsed file --------------------------------
    Clas3DataSection* GetCurves() const { return m_pCurves.get(); }
    Clas3DataSection* GetCores() const { return m_pCores.get(); }
    Clas3DataSection* GetDrilling() const { return m_pDrilling.get(); }
    Clas3DataSection* GetInclinometry() const { return m_pInclinometry.get(); }
    Clas3DataSection* GetTest() const { return m_pTest.get(); }
    Clas3DataSection* GetTops() const { return m_pTops.get(); }
    Clas3DataSection* GetUserDefined() const { return m_pUserDefined.get(); }

    // Per category, over the selected section (the last title of the parse).
    QString GetValueText(const Clas3DataSection& cat, int row, int column) const;
    int GetRowCount(const Clas3DataSection& cat) const;
    const Clas3Item* GetDefinitionAt(const Clas3DataSection& cat, int index) const;
    int GetDefinitionCount(const Clas3DataSection& cat) const;
    const Clas3Item* GetParameterAt(const Clas3DataSection& cat, int index) const;
    int GetParameterCount(const Clas3DataSection& cat) const;

    // By section name.
    Clas3DataSection* FindCategory(const QString& section) const;
    bool SectionBelongsTo(const Clas3DataSection& cat, const QString& section) const;
    QString GetValue(const QString& section, int valuePos, int itemPos, QString* format = nullptr) const;
    int GetRowCount(const QString& dataSection) const;
    int FindColumnIndex(const QString& dataSection, const QString& mnemonic) const;
    QString GetAssociatedDefinition(const QString& dataSection) const;
    int GetDefinitionCountOfData(const QString& dataSection) const;
    int CountDefinitions(const QString& section) const;
    int CountParameters(const QString& section) const;
    const Clas3Item* GetDefinitionItem(const QString& section, int index) const;
    const Clas3Item* GetParameterItem(const QString& section, int index) const;
    QString GetDefinitionField(const QString& dataSection, int index, int code) const;
    QString GetDefinitionMnemonic(const QString& dataSection, int index) const { return GetDefinitionField(dataSection, index, 3); }
    QString GetDefinitionUnit(const QString& dataSection, int index) const { return GetDefinitionField(dataSection, index, 5); }
    // A new list owned by the caller; null when the selected section has no definition.
    QStringList* GetColumnValues(int column) const;
    const Clas3Item* GetParameterSetItem(const Clas3DataSection& cat, int set) const;
    Clas3DataSection* FindCategoryWithCount(const QString& section, int& count) const;

    // The name a curve column goes by: its mnemonic, or for the second and
    // later column of one mnemonic in a definition set, mnemonic + ":" + its
    // ordinal ("SFLU:2"), so that no column is lost behind another.
    static QString CurveKey(const Clas3ItemSet& defs, std::size_t column);
    // The column of a definition set a curve name goes by; -1 for none.
    static int FindCurveKey(const Clas3ItemSet& defs, const QString& key);
    // The name of a column without a mnemonic: "CURVE_" + its number after
    // the index (the index is column 0).
    static QString UnnamedCurveKey(std::size_t column);

    // Curves and header.
    bool GetCurveInfo(int index, QString& mnemonic, QString& unit, QString& description) const;
    int GetCurveColumnCount() const;
    bool GetWellSummary(Clas3WellSummary* summary) const;
    QString GetWellText(int item) const { return m_pHeader->m_items[item].m_value; }
    double GetNullValue() const { return m_pHeader->m_items[Clas3Header::NUL].m_number; }
    QString GetSectionName(int index) const;
    int GetLineCount() const { return m_nLineCount; }
    char GetDelimiter() const { return m_pHeader->m_DLM; }
    QString GetDelimiterText() const { return QString(QLatin1Char(m_pHeader->m_DLM)); }
    int GetWrap() const { return m_pHeader->m_WRAP; }
    void SetDelimiter(char c) { m_pHeader->m_DLM = c; }
    void SetVersion(double v) { m_pHeader->m_VERS = v; }
    void SetWrap(int w) { m_pHeader->m_WRAP = w; }
    int GetParameterSetCount(const Clas3DataSection& cat) const { return int(cat.m_parameterSets.size()); }
    int GetDefinitionSetCount(const Clas3DataSection& cat) const { return int(cat.m_definitionSets.size()); }
    // A listing of every data set of a category (heading, then the rows).
    void DumpDataSection(QString& out, const Clas3DataSection& cat);
    static bool ApplyFormat(const QString& format, double value, CNumberText& number);

    // The section readers over the open file (Open), from where it stands up
    // to the next section title: item lines into a category's parameter or
    // definition sets, and a log data block into the curves, each column
    // described by the curves' definitions in order rather than by association.
    void ReadItemSection(Clas3DataSection& cat, bool parameters);
    void ReadCurveDataBlock();

private:
    int ParseSource();
    int ParseSections();
    bool ReadLine(std::string_view& line);
    bool ReadBodyLine(std::string_view& line);
    // Passes over the lines up to the next title; how many.
    int SkipBody();
    // Passes over the body of a title the reader does not know, noted.
    void SkipUnknownTitle(const QString& title, int line);
    void ProcessSectionTitle(const QString& title, int line);
    void ReadVersionSection();
    void ReadWellSection();
    void ReadOtherSection();
    bool ValidateWellSection();
    void ReadDataBlock(Clas3DataSection& cat, const QString& definitionName);
    void CheckAllAssociations();
    // Checks the log data against the header: every curve defined once, a
    // WRAP line, STRT and STOP as the data run, no depth twice, no number
    // written with a decimal comma. Warnings only: the file is still read.
    void CheckLogData();
    bool m_bWrapFound = false;
    int m_nVersionTitleLine = 0;
    void CheckSectionAssociations(Clas3DataSection& cat);
    void AddError(const QString& message, int line);
    bool IsLas2() const;
    const Clas3DataSection* const* Categories() const;
    bool Progress();
    QString ColumnRowValue(const Clas3DataSection& cat, int row, int column) const;

    QString m_strError;
    std::unique_ptr<Clas3UserDefined> m_pUserDefined;
    std::unique_ptr<kv::LineSource> m_pFile;
    QString m_strCurrentSection;
    QString m_strPath;
    QStringList m_sectionNames;
    std::unique_ptr<Clas3Drilling> m_pDrilling;
    std::unique_ptr<Clas3Tops> m_pTops;
    std::unique_ptr<Clas3Test> m_pTest;
    std::unique_ptr<Clas3Inclinometry> m_pInclinometry;
    std::unique_ptr<Clas3Cores> m_pCores;
    std::unique_ptr<Clas3Curves> m_pCurves;
    std::unique_ptr<Clas3Header> m_pHeader;
    int m_nLineCount = 0;
    bool m_bVersionFound = false;
    bool m_bWellFound = false;
    bool m_bAsciiSeen = false;
    bool m_bParametersSeen = false;
    bool m_bDefinitionsSeen = false;
    bool m_bLogDataSeen = false;
    QStringList m_mnemonics;
    std::map<int, QString> m_titles; // by line, as written
    std::vector<UnreadTitle> m_unreadTitles;
    int m_nDefinitionTitleLine = 0;

    // The title line that ended the section just read, handed to the scan.
    int m_nWellTitleLine = 0;
    int m_nItemLine = 0; // the line ParseItemLine is reading
    bool m_bPendingTitle = false;
    std::string m_pendingTitle;
    int m_nPendingLine = 0;
    QByteArray m_buffer; // bytes parsed from memory
    bool m_bFromBuffer = false;
    // How the file's bytes are text: a file that is valid UTF-8 is read as
    // UTF-8 (a byte-order mark skipped), any other as Windows-1252; UTF-16 is refused.
    enum class Encoding { Cp1252, Utf8, Utf16 };
    Encoding m_encoding = Encoding::Cp1252;
    Encoding DetectEncoding();
    // Turns a UTF-16 file with its byte-order mark into UTF-8 text parsed
    // from memory; false (nothing changed) for one without the mark.
    bool ReadAsUtf8();
    QString Text(std::string_view bytes) const;
    kv::ProgressSink* m_pProgress = nullptr;
    bool m_bCancelled = false;
    bool m_bKeepReadableRows = false;
    unsigned m_nProgressTick = 0;
};
