#pragma once
// The column-mapping imports of well data: dip meter readings, MDT pressure
// points, perforations, range and percent data, survey stations and slide
// intervals. Each kind maps file columns ("Column n") onto its fields, keeps
// the mapping in its own section of a mapping file, and imports one file into
// one group (run, survey, data ID) of a well: the whole file is read and
// checked first, then the replaced rows are deleted and every row written in
// one transaction, so a bad line, a database error or Cancel changes nothing.
#include "import/core_imports.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

enum class MappedKind { DipMeter, Mdt, Perforation, Range, Percent, Survey, Slide };

// One destination field of a kind.
struct CMappedField {
    enum Type {
        Number,     // must read wholly as a number; stored with `decimals` (-1: as written)
        Text,       // stored as it stands
        ToolFace,   // slide tool face (with its orientation words when merged)
        Orientation // slide orientation words
    };
    QString caption;
    QString key;    // mapping-file key and table column (a data ID for range and percent)
    Type type = Number;
    int decimals = -1;
    bool required = false; // a line without it is refused
};

// A few values by key, in the order they were first set. A row holds a
// dozen at most, and a file hundreds of thousands of rows: a short vector
// searched from the front costs one allocation where a tree costs one a key.
template <class V> class CRowValues {
public:
    using Item = std::pair<QString, V>;
    using const_iterator = typename std::vector<Item>::const_iterator;
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_iterator find(const QString& key) const {
        return std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.first == key; });
    }
    std::size_t count(const QString& key) const { return find(key) == end() ? 0 : 1; }
    // Throws std::out_of_range when the key is not set.
    const V& at(const QString& key) const {
        const auto it = find(key);
        if (it == end())
            throw std::out_of_range("CRowValues::at");
        return it->second;
    }
    V& operator[](const QString& key) {
        for (Item& i : items_)
            if (i.first == key)
                return i.second;
        if (items_.empty())
            items_.reserve(8);
        return items_.emplace_back(key, V{}).second;
    }

private:
    std::vector<Item> items_;
};

// The values gathered from one data line.
struct CMappedRow {
    int line = 0;
    CRowValues<QString> text; // key -> stored text (missing: NULL)
    CRowValues<double> value; // key -> number of numeric fields
    QString Get(const QString& key) const {
        const auto it = text.find(key);
        return it == text.end() ? QString() : it->second;
    }
};

class CMappedImport {
public:
    // Range and percent imports take their data IDs (as the layers write them,
    // no repeats whatever their case).
    explicit CMappedImport(MappedKind kind, const QStringList& dataIds = {});

    MappedKind kind;
    std::vector<CMappedField> fields;
    CFieldMapping mapping;
    QString dataFile;
    int delimiterCode = 2;
    QString uwi;
    QString group;          // dip meter group, MDT run or survey group
    bool horizontal = false; // the log is horizontal (generic-category rows)
    bool verbal = true;      // slides: orientation by words
    bool merged = true;      // slides: tool face and words in one column
    QString preselectedId;   // range/percent: the layer's data ID (old mapping keys)

    static const char* Section(MappedKind kind);
    static const char* Extension(MappedKind kind); // without the point
    static const char* HeaderChars(MappedKind kind);
    // The window title of the kind's dialog.
    static QString Title(MappedKind kind);

    // The slide fields depend on the options; call after changing them.
    void RebuildSlideFields();
    // The caption of a key, or empty.
    QString CaptionOf(const QString& key) const;
    QString KeyOf(const QString& caption) const;

    // The message naming unmapped mandatory fields, or empty.
    QString CheckMandatoryFields() const;
    bool SaveMapping(const QString& path, QString* error = nullptr) const;
    // Reads the kind's keys; the survey mapping also gives SURVEY_GROUP in `group`.
    bool LoadMapping(const QString& path, QString* error = nullptr);

    // Whether the line is a header: it holds a header character of the kind,
    // or it is words only (no field reads as a number).
    bool IsHeaderLine(const QString& line) const;
    // Splits one tidied data line into its row. A value that is not a number
    // is left empty and noted in `notes`; false (the line is skipped) with the
    // reason when a mandatory value is missing or not a number.
    bool ParseLine(const QString& line, int lineNumber, CMappedRow& row, QString* error,
                   QStringList* notes = nullptr) const;

    // The groups a line may be imported into: dip meter groups, MDT runs,
    // survey groups without SYSTEM. Throws kv::DbError.
    static QStringList GroupsOf(CDynaDatabase& db, MappedKind kind, const QString& uwi);
    // The data IDs of the log's range (71) or percent (48) layers as they are
    // written, without repeats in any case; with `noSystem` those holding
    // SYSTEM are left out.
    static QStringList DataIdsOf(CDynaDatabase& db, MappedKind kind, const QString& projectId, bool noSystem);

    // The survey import's closing text when no line gave a station.
    static QString NoSurveyDataText();
    // Reads the whole file, checks it and writes it in one transaction; lines
    // that cannot be imported are skipped and listed at the end of the message.
    CColumnImportResult Import(CDynaDatabase& db, kv::ProgressSink* progress = nullptr) const;
    // Replaces and writes the rows inside the caller's transaction (another
    // import storing several kinds in one); throws kv::DbError.
    bool WriteRowsInto(CDynaDatabase& db, const std::vector<CMappedRow>& rows, kv::ProgressSink* progress,
                       CColumnImportResult& result) const;

private:
    // The field index (into `fields`) of each file column, from column 1; -1
    // where none is mapped. Columns past its end are looked up one by one.
    std::vector<int> ColumnFields() const;
    int FieldOfColumn(const std::vector<int>& columnFields, int column) const;
    bool ParseFields(const QString& line, int lineNumber, const std::vector<int>& columnFields, CMappedRow& row,
                     QStringList* notes,
                     QString* error) const;
    bool ApplySlideValue(CMappedRow& row, const CMappedField& f, const QString& text, QString& why) const;
    bool WriteRows(CDynaDatabase& db, const std::vector<CMappedRow>& rows, kv::ProgressSink* progress,
                   CColumnImportResult& result) const;
};
