#pragma once
// The whole-file LAS import of the LAS reader program: a LAS 1.2, 2.0 or 3.0
// file read and checked by the LAS reader, then its curves (each into a
// digital curve of the well, a first scale for a new one), its well header
// (into the well's empty fields) and its core data (into the well's core
// plugs) stored through the LAS transfer's database endpoint, all in one
// transaction: a cancel or a failure leaves the database as it was. Stored
// rows it would write over are named and asked about first.
#include "import/las_import_common.h"

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class CDynaDatabase;
class CLas3;
class Clas3DataSection;
struct Clas3DataSet;
struct Clas3Item;
using Clas3ItemSet = std::vector<Clas3Item>;

namespace kv {
class ProgressSink;
}

class CLasWellImport {
public:
    explicit CLasWellImport(CDynaDatabase* db);
    ~CLasWellImport();
    CLasWellImport(const CLasWellImport&) = delete;
    CLasWellImport& operator=(const CLasWellImport&) = delete;

    // Questions and messages; the installed interaction by default.
    kv::las::Ask m_ask;
    // Reading and storing report here (null: nowhere); not owned.
    kv::ProgressSink* m_pProgress = nullptr;

    // ---- reading ------------------------------------------------------------
    // Reads and checks the file. A wrapped file is offered to the unwrap
    // utility first and its copy is read instead. False with Error() set
    // (the reader's findings among it) when nothing can be imported.
    bool Read(const QString& path);
    bool IsRead() const { return m_pReader != nullptr && m_bRead; }
    const QString& Path() const { return m_strPath; } // the file read (the copy after an unwrap)
    bool WasUnwrapped() const { return m_bUnwrapped; }
    const QString& Error() const { return m_strError; }
    const CLas3* Reader() const { return m_pReader.get(); }
    // The header a user checks before importing.
    QString HeaderText() const;
    // What the reader found against the standard (empty: nothing).
    QString Findings() const;
    // The UWI the file names (UWI, else API).
    QString FileUwi() const;

    struct FileCurve {
        QString mnemonic;
        QString unit;
        QString description;
        bool numeric = true; // data, a value other than the null among them (else it is not imported)
        QString why;         // why it is not: "text values", "only null values", "no data"
        QString into;        // the curve ID offered: the mnemonic, carried into Windows-1252
        bool commaRows = false; // numbers written with a decimal comma, not read as such
        std::size_t block = 0;  // the log data block that holds it (kv::las::CurveBlocks)
    };
    // The file's curves after the depth curve.
    const std::vector<FileCurve>& Curves() const { return m_curves; }
    // The curves that can be imported: every numeric one.
    QStringList AllCurves() const;
    // The curves that cannot be, each with why: "TIME (text values)".
    QStringList LeftOut() const;
    // Rows of core data the file holds that the import can store (a section
    // whose depths are no length is left out, kv::las::SectionBlocks).
    int CoreRowCount() const;
    // Rows of tops, inclinometry, perforations and tests the file holds, so.
    int SectionRowCount() const;

    // ---- importing ----------------------------------------------------------
    struct Options {
        QString uwi;                          // the well; empty: the file's UWI
        QStringList curves;                   // file mnemonics (AllCurves() for every one)
        std::map<QString, QString> targets;   // file mnemonic -> curve ID (default: the curve's `into`)
        bool replace = false;                 // replace stored samples instead of merging
        bool header = true;                   // fill the well's empty fields from the header
        bool cores = true;                    // the file's core data into the well's core plugs
        // The file's tops, inclinometry, perforations and tests into the
        // well's formations, a survey group, perforations and tests.
        bool sections = true;
        // The connected user: a well not on the user's access list (the schema
        // owner aside) is refused, as the program refuses it. Empty: the
        // caller has checked.
        QString userId;
    };
    struct Result {
        bool ok = false;
        bool cancelled = false;
        QString message;          // what was stored, or why nothing was
        QString uwi;              // the well written
        int curves = 0;        // curves stored: new, or given a sample or field they did not hold
        long long samples = 0; // samples stored: added, or given another value
        QStringList unchangedCurves; // chosen curves the well held as the file gives them
        QStringList newCurves;    // curves new to the well (given a first scale)
        QStringList headerFields; // well fields filled from the header
        int corePlugs = 0;
        int tops = 0;             // formation tops stored (new or moved)
        int surveyStations = 0;
        QString surveyGroup;      // the directional survey group they went into
        int perforations = 0;
        int tests = 0;
        // Stored rows removed after the user's Yes (the question named them):
        // a change as much as a row added.
        long long removedSamples = 0; // of curves replaced by fewer samples
        QStringList samplesRemovedFrom; // "2 samples removed from curve GR"
        int removedStations = 0;
        int removedPerforations = 0;
        int removedPlugs = 0;
        bool keptStoredRows = false; // the user kept the stored rows it would replace: nothing was written
        QStringList notes;        // units converted or kept, scales widened or offered
        kv::las::DepthChoice depths = kv::las::DepthChoice::Same;
    };
    Result Import(const Options& options);
    // Whether an import that went through added or changed no row.
    static bool StoredNothing(const Result& result);

private:
    bool ResolveWell(const QString& wanted, const QString& userId, QString& uwi, QString& storageUnits,
                     Result& result);
    bool CollectCorePlugs(
        const std::function<std::optional<double>(const Clas3ItemSet& defs)>& depthFactorOf,
        std::vector<std::map<QString, QString>>& rows, QString& why) const;
    // Fills only the well's empty fields from the header; the fields filled,
    // as the Well form labels them. Throws kv::DbError.
    QStringList FillWellHeader(const QString& uwi);
    // Writes the tops, inclinometry, perforations and tests in the caller's
    // transaction; what it stored and left out goes to `said`. Throws
    // kv::DbError.
    bool StoreSections(const QString& uwi, const kv::las::LasSectionRows& rows, Result& result, QStringList& said);
    // The data sections not stored, each with its rows and why.
    QStringList SectionsLeftOut(bool cores, bool sections) const;

    CDynaDatabase* m_pDatabase;
    std::unique_ptr<CLas3> m_pReader;
    bool m_bRead = false;
    QString m_strPath;
    bool m_bUnwrapped = false;
    QString m_strError;
    std::vector<FileCurve> m_curves;
    QString m_depthUnit; // the unit of the depths: STRT's, or the depth column's
    QStringList m_commaCurves; // curves read with the comma as the decimal mark
    QStringList m_carriedNames; // "name as ID" of curves whose names backups cannot carry
    mutable QStringList m_coreRowsLeftOut; // core rows the last import could not store, each with why
};
