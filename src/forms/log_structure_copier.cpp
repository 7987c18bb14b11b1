/*
 * Copies configuration, track and layer rows from a source database to a target one, giving them
 * the target keys held in the members. Control runs downwards: a copied configuration sets the
 * source configuration id and copies its tracks, and a track does the same for its layers. A layer
 * gets its default well data before it is saved and its display rows afterwards. The caller must
 * set both database pointers and the source and target ids first. The levels share these ids and a
 * nested transaction counter; an error is shown at the level where it occurs and travels up as
 * false.
 */
#include "forms/log_structure_copier.h"

#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/annotation_sets.h"
#include "schema/curve_analysis_sets.h"
#include "schema/log_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/project_sets.h"
#include "schema/test_sets.h"

#include <QSet>

#include <functional>

#include <vector>

namespace {

using kv::sqlQuote;

// The rows of a query, read whole before anything is written, so that rows
// added to the same table during the copy never come round again.
template <class S>
std::vector<std::unique_ptr<S>> ReadRows(CDynaDatabase* db, const QString& filter, const QString& sort) {
    S set(db);
    set.m_filter = filter;
    set.m_sort = sort;
    std::vector<std::unique_ptr<S>> rows;
    set.Open(CDynaRecordset::snapshot);
    for (; !set.IsEOF(); set.MoveNext()) {
        auto row = std::make_unique<S>();
        // The row object is made without a database and is never opened here; it just holds the
        // column values after the set has moved on.
        row->CTableSet<S>::AssignFields(set);
        rows.push_back(std::move(row));
    }
    set.Close();
    return rows;
}

// A new row on `target` holding every column of `row`; the caller keys it.
template <class S> void AddCopy(S& target, const S& row) {
    // AddNew comes first so that the assigned columns land in the pending new row. Nothing is
    // written until the caller has replaced the keys and called Save.
    target.AddNew();
    target.CTableSet<S>::AssignFields(row);
}

// A save the driver refused without an error of its own still fails the copy.
template <class S> void Save(S& set) {
    // Throwing here sends a plain false from Update through the same catch blocks as a driver
    // error. HY000 is the general error state, so NamesDuplicate does not take it for a name
    // clash.
    if (!set.Update())
        throw kv::DbError(QStringLiteral("A copied row could not be saved."), QStringLiteral("HY000"));
}

// Abandons a half-filled row after a failure, so that a set which stays open for the caller is not
// left in the middle of an add or edit. Null is accepted because the target set may not exist.
template <class S> void Drop(S* set) {
    if (set && (set->IsAdding() || set->IsEditing()))
        set->CancelUpdate();
}

// Opens a target set unless it is open; false (after the driver's message) when it cannot.
template <class S>
bool OpenTarget(std::unique_ptr<S>& set, CDynaDatabase* db, const QString& prjId, bool& opened) {
    // `opened` tells the caller whether it has to close the set again: a set that was open on
    // entry stays open after the copy, one opened here is released by the level that asked for it.
    opened = false;
    if (set && set->IsOpen())
        return true;
    try {
        set = std::make_unique<S>(db);
        set->m_filter = QStringLiteral("PRJ_ID = ") + sqlQuote(prjId);
        if (!set->Open(CDynaRecordset::dynaset)) {
            set.reset();
            return false;
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        set.reset();
        return false;
    }
    opened = true;
    return true;
}

void ShowDriverText(const kv::DbError& e) {
    TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
}

void ShowTip(const QString& text) {
    TaskModalMessageBox(nullptr, text, QStringLiteral("Database Tips"), kv::mb::Ok | kv::mb::IconInformation);
}

// SQLSTATE class 23 stands for integrity constraint violations, so a state such as 23000 matches
// by its first two characters. The word search covers errors whose state says something else but
// whose text names the cause.
bool NamesDuplicate(const kv::DbError& e) {
    const QString text = e.text().toLower();
    return e.state().startsWith(QLatin1String("23")) || text.contains(QLatin1String("integrity")) ||
           text.contains(QLatin1String("unique")) || text.contains(QLatin1String("duplicate"));
}

// A name already taken is said in words; any other refusal in the driver's.
void ReportCopyFailure(const kv::DbError& e, const QString& duplicateTip) {
    if (!duplicateTip.isEmpty() && NamesDuplicate(e))
        ShowTip(duplicateTip);
    else
        ShowDriverText(e);
}

} // namespace

CProjectStructure::CProjectStructure() = default;
CProjectStructure::~CProjectStructure() = default;

// Only the outermost call touches the database, and it alone decides joined_, which then holds for
// all nested levels. For a full copy the depth goes 1 for configurations, 2 for tracks and 3 for
// layers. The count rises last, so a begin that throws leaves it unchanged.
void CProjectStructure::BeginTrans() {
    if (m_nTransDepth == 0) {
        joined_ = m_pDatabase->inTransaction();
        if (!joined_)
            m_pDatabase->BeginTrans();
    }
    ++m_nTransDepth;
}

// At depth 2 or 3 this just counts down; the real commit happens at depth 1, and not at all in a
// joined transaction. A refused commit is shown to the user, still lowers the depth and returns
// false.
bool CProjectStructure::CommitTrans() {
    if (m_nTransDepth == 1 && !joined_) {
        try {
            m_pDatabase->CommitTrans();
        } catch (const kv::DbError& e) {
            ShowDriverText(e);
            --m_nTransDepth;
            return false;
        }
    }
    if (m_nTransDepth > 0)
        --m_nTransDepth;
    return true;
}

// An inner rollback undoes nothing by itself, it just counts down. The level must therefore also
// return false, so that its parent stops and the outermost level performs the real rollback.
bool CProjectStructure::Rollback() {
    if (m_nTransDepth == 1 && !joined_) {
        try {
            m_pDatabase->Rollback();
        } catch (const kv::DbError& e) {
            ShowDriverText(e);
            --m_nTransDepth;
            return false;
        }
    }
    if (m_nTransDepth > 0)
        --m_nTransDepth;
    return true;
}

namespace {

// One level of the copy (configurations or tracks): every source row is added
// to the target under the target keys, then its children are copied; the
// whole level is one (possibly nested) transaction.
template <class S>
bool CopyLevel(CProjectStructure& c, std::unique_ptr<S>& target, const QString& filter, QString& targetId,
               const std::function<void(S&)>& keys, const std::function<bool(const S&)>& children,
               const QString& duplicateTip) {
    bool opened = false;
    if (!OpenTarget(target, c.m_pDatabase, c.m_strPrjId, opened))
        return false;
    c.BeginTrans();
    bool ok = false;
    try {
        const auto rows = ReadRows<S>(c.m_pSrcDatabase, filter, QStringLiteral("SEQ_NO"));
        // Remembered before the loop because the loop fills targetId itself. With no id given,
        // source rows A and B keep their ids: targetId is A while A's children are copied, is
        // cleared, and then becomes B. A given id goes to every row read, so it suits a filter
        // that matches one row.
        const bool idGiven = !targetId.isEmpty();
        ok = true;
        for (const auto& row : rows) {
            S& t = *target;
            AddCopy(t, *row);
            // The keys must follow AddCopy, which has just filled the row with the source's own
            // keys.
            keys(t);
            if (!targetId.isEmpty())
                t.m_ID = targetId;
            else
                targetId = row->m_ID;
            if (c.m_cMode == QLatin1Char('b'))
                t.m_SEQ_NO.SetValue(0);
            // The parent row is saved before its children are copied, so the rows below refer to a
            // parent that is already in the table.
            Save(t);
            // The child level has already told the user what went wrong, so this level just stops
            // and rolls back without a second message.
            if (children && !children(*row)) {
                ok = false;
                break;
            }
            if (!idGiven)
                targetId.clear();
        }
        // A level without source rows gets here with ok still true and counts as a success.
        if (ok)
            ok = c.CommitTrans();
        else
            c.Rollback();
    } catch (const kv::DbError& e) {
        Drop(target.get());
        ReportCopyFailure(e, duplicateTip);
        c.Rollback();
        ok = false;
    }
    if (opened)
        target.reset();
    return ok;
}

} // namespace

// With `one`, just the configuration named by m_strSrcConfigId is copied. The filter is built
// before the loop because the tracks callback overwrites that member with the id of the row in
// hand, which CopyTracks then uses in its own filter. The empty tip means that a refused
// configuration is reported in the driver's words.
bool CProjectStructure::CopyConfigurations(bool one, bool withTracks) {
    QString filter = QStringLiteral("PRJ_ID = ") + sqlQuote(m_strSrcPrjId);
    if (one)
        filter += QStringLiteral(" AND ID = ") + sqlQuote(m_strSrcConfigId);
    std::function<bool(const CLogConfigSet&)> tracks;
    if (withTracks)
        tracks = [this](const CLogConfigSet& row) {
            m_strSrcConfigId = row.m_ID;
            return CopyTracks(false, true);
        };
    return CopyLevel<CLogConfigSet>(
        *this, m_pConfigSet, filter, m_strConfigId, [this](CLogConfigSet& t) { t.m_PRJ_ID = m_strPrjId; }, tracks,
        QString());
}

// Reads tracks of m_strSrcConfigId and writes them under m_strConfigId. Within a full copy both
// are set by the configuration level; a direct caller must set them itself. The layers callback
// passes the source track id on in the same way, while CopyLevel keeps m_strTrackId at the target
// track's id.
bool CProjectStructure::CopyTracks(bool one, bool withLayers) {
    QString filter = QStringLiteral("PRJ_ID = ") + sqlQuote(m_strSrcPrjId) + QStringLiteral(" AND LOG_CONFIG_ID = ") +
                     sqlQuote(m_strSrcConfigId);
    if (one)
        filter += QStringLiteral(" AND ID = ") + sqlQuote(m_strSrcTrackId);
    std::function<bool(const CLogTrackSet&)> layers;
    if (withLayers)
        layers = [this](const CLogTrackSet& row) {
            m_strSrcTrackId = row.m_ID;
            return CopyLayers(false);
        };
    return CopyLevel<CLogTrackSet>(
        *this, m_pTrackSet, filter, m_strTrackId,
        [this](CLogTrackSet& t) {
            t.m_PRJ_ID = m_strPrjId;
            t.m_LOG_CONFIG_ID = m_strConfigId;
        },
        layers, QStringLiteral("Track name already used in the Active Tracks. Pick a unique track name and save again."));
}

bool CProjectStructure::CopyLayers(bool one) {
    bool opened = false;
    if (!OpenTarget(m_pLayerSet, m_pDatabase, m_strPrjId, opened))
        return false;
    BeginTrans();
    bool ok = false;
    // Declared outside the try so that the catch block can still drop a pending display row.
    CLayerDisplaySet display(m_pDatabase);
    try {
        QString filter = QStringLiteral("PRJ_ID = ") + sqlQuote(m_strSrcPrjId) +
                         QStringLiteral(" AND LOG_CONFIG_ID = ") + sqlQuote(m_strSrcConfigId) +
                         QStringLiteral(" AND TRACK_ID = ") + sqlQuote(m_strSrcTrackId);
        if (one)
            filter += QStringLiteral(" AND ID = ") + sqlQuote(m_strSrcLayerId);
        const auto rows = ReadRows<CLogLayerSet>(m_pSrcDatabase, filter, QStringLiteral("SEQ_NO"));
        for (const auto& row : rows) {
            CLogLayerSet& t = *m_pLayerSet;
            AddCopy(t, *row);
            // A copied layer does not take the source's pictures, dips or MDT run.
            t.m_GRAPHICS_ID.clear();
            t.m_DIP_ID.clear();
            t.m_MDT_RUN_NO.SetText(QString());
            t.m_PRJ_ID = m_strPrjId;
            t.m_LOG_CONFIG_ID = m_strConfigId;
            t.m_TRACK_ID = m_strTrackId;
            const QString type = row->m_OBJ_TYPE.GetText();
            // A type 1 layer whose curve id is the literal "curve" takes the given layer name as
            // its curve id too; other curve ids are kept.
            if (type == QLatin1String("1") && !m_strLayerName.isEmpty() &&
                t.m_KV_DIGITAL_CURVE_ID == QLatin1String("curve"))
                t.m_KV_DIGITAL_CURVE_ID = m_strLayerName;
            // Without a given name, and with m_bKeepNames off, these types are named after the
            // target track; other types keep the source id. On track T1, a type 69 layer whose
            // source id contains "(BR)" becomes "T1 (BR)", while a type 74 layer becomes "T1".
            if (m_strLayerName.isEmpty() && !m_bKeepNames) {
                if (type == QLatin1String("74") || type == QLatin1String("76")) {
                    t.m_ID = m_strTrackId;
                } else if (type == QLatin1String("48") || type == QLatin1String("71")) {
                    t.m_PERCENT_ID = m_strTrackId;
                    t.m_ID = m_strTrackId;
                } else if (type == QLatin1String("47") || type == QLatin1String("49") ||
                           type == QLatin1String("68") || type == QLatin1String("69")) {
                    m_strLayerName = m_strTrackId;
                    if ((type == QLatin1String("69") || type == QLatin1String("49")) &&
                        row->m_ID.contains(QLatin1String("(BR)")))
                        m_strLayerName += QStringLiteral(" (BR)");
                }
            }
            if (!m_strLayerName.isEmpty())
                t.m_ID = m_strLayerName;
            // Has to run after the naming, since type 48 stores the layer's final id in its fill
            // row, and before Save, since most branches write keys into the layer row. The result
            // is ignored because false just means there was nothing to create; real failures
            // throw.
            CreateDefaultLayerData(*row, t, m_strUWI);
            const QString layerId = t.m_ID; // the members move on with the save
            Save(t);

            const QString displayFilter =
                QStringLiteral("PRJ_ID = ") + sqlQuote(row->m_PRJ_ID) + QStringLiteral(" AND LOG_CONFIG_ID = ") +
                sqlQuote(row->m_LOG_CONFIG_ID) + QStringLiteral(" AND TRACK_ID = ") + sqlQuote(row->m_TRACK_ID) +
                QStringLiteral(" AND ID = ") + sqlQuote(row->m_ID) + QStringLiteral(" AND OBJ_TYPE = ") +
                sqlQuote(type);
            const auto displays = ReadRows<CLayerDisplaySet>(m_pDatabase, displayFilter, QString());
            // Opened at the first layer that has display rows and then reused for the later ones.
            if (!displays.empty() && !display.IsOpen()) {
                display.m_filter = QStringLiteral("PRJ_ID = ") + sqlQuote(m_strPrjId);
                display.Open(CDynaRecordset::dynaset);
            }
            for (const auto& d : displays) {
                AddCopy(display, *d);
                display.m_PRJ_ID = m_strPrjId;
                display.m_LOG_CONFIG_ID = m_strConfigId;
                display.m_TRACK_ID = m_strTrackId;
                display.m_ID = layerId;
                Save(display);
            }
            // A name serves one layer only. Left in place, it would also be given to the next
            // layer of the track and clash there.
            m_strLayerName.clear();
        }
        ok = CommitTrans();
    } catch (const kv::DbError& e) {
        Drop(m_pLayerSet.get());
        Drop(&display);
        ReportCopyFailure(
            e, QStringLiteral("Layer name already used in the Active Layers. Pick a unique layer name and save again."));
        Rollback();
        ok = false;
    }
    if (opened)
        m_pLayerSet.reset();
    return ok;
}

// "NOTES12" gives "NOTES", "A1B2" gives "A1B", and a text made of digits alone gives an empty
// string.
QString CProjectStructure::StripTrailingDigits(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) >= QLatin1Char('0') && text.at(n - 1) <= QLatin1Char('9'))
        --n;
    return text.left(n);
}

// Adds one to the id of the last row in ID order, so 1, 2, 7 gives 8 and gaps are not filled. A
// well without analyses, or a failed read, gives 1; a negative result gives an empty string.
QString CProjectStructure::NextCurveAnalysisId(const QString& uwi) {
    double next = 1;
    try {
        CCurveAnalysisSet set(m_pDatabase);
        set.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi);
        set.m_sort = QStringLiteral("ID");
        set.Open(CDynaRecordset::snapshot);
        double last = 0;
        bool any = false;
        for (; !set.IsEOF(); set.MoveNext()) {
            last = set.m_ID.GetValue(0);
            any = true;
        }
        if (any)
            next = last + 1;
    } catch (const kv::DbError&) {
        next = 1;
    }
    if (next < 0)
        return {};
    return kv::sqlNumber(next);
}

// Chooses by object type what the new layer needs in the target well, and writes the matching key
// into `target`, which the caller still has to save. Rows added here go through the caller's
// transaction, so a later failure in the copy takes them back as well.
bool CProjectStructure::CreateDefaultLayerData(const CLogLayerSet& source, CLogLayerSet& target,
                                               const QString& uwi) {
    if (uwi.isEmpty())
        return false;
    const QString type = target.m_OBJ_TYPE.GetText();
    const QString wellFilter = QStringLiteral("UWI = ") + sqlQuote(uwi);

    if (type == QLatin1String("3")) {
        // A group is taken when the well has annotations in it or a
        // rich-text layer of one of the well's logs shows it. No placeholder
        // row is written: it would list as an empty annotation at -1000.
        const QString base = StripTrailingDigits(source.m_ANNOTATION_GROUP_ID);
        QSet<QString> used;
        for (const auto& row : ReadRows<CRTFAnnotationSet>(m_pDatabase, wellFilter, QStringLiteral("GROUP_ID")))
            used.insert(row->m_GROUP_ID);
        // A layer without a well of its own counts for the primary well of its log, which is why
        // the well id is bound twice.
        for (const QStringList& row : m_pDatabase->selectTexts(
                 QStringLiteral("SELECT L.ANNOTATION_GROUP_ID FROM KV_LOG_LAYER L, KV_PROJECT P WHERE "
                                "L.PRJ_ID = P.ID AND L.OBJ_TYPE = 3 AND (L.UWI = ? OR ((L.UWI IS NULL OR "
                                "L.UWI = '') AND P.PRIMARY_UWI = ?))"),
                 {uwi, uwi}))
            used.insert(row.value(0));
        // The first free number wins: from "NOTES7", with NOTES1 and NOTES3 taken, the group
        // becomes NOTES2. If all 999 are taken the copied group id stays.
        for (int n = 1; n <= 999; ++n) {
            const QString group = base + QString::number(n);
            if (used.contains(group))
                continue;
            target.m_ANNOTATION_GROUP_ID = group;
            break;
        }
        return true;
    }
    if (type == QLatin1String("24")) {
        target.m_DIR_SURVEY_ID = QStringLiteral("1");
        return true;
    }
    if (type == QLatin1String("25")) {
        QString base = StripTrailingDigits(source.m_LITH_LOG_ID);
        if (base.isEmpty())
            base = QStringLiteral("DETLITH");
        QSet<QString> used;
        for (const auto& row : ReadRows<CDetLithologyGroupSet>(m_pDatabase, wellFilter, QStringLiteral("GROUP_ID")))
            used.insert(row->m_GROUP_ID.toUpper());
        QString group;
        // Groups are compared in upper case. A source id "Lith4" gives "Lith1" in a well without
        // groups, but "LITH2" in a well that already has lith1.
        if (used.isEmpty()) {
            group = base + QStringLiteral("1");
        } else {
            for (int n = 1; n <= 999 && group.isEmpty(); ++n) {
                const QString candidate = (base + QString::number(n)).toUpper();
                if (!used.contains(candidate))
                    group = candidate;
            }
        }
        if (!group.isEmpty()) {
            target.m_LITH_LOG_ID = group;
            // The group row is written at once, which also reserves the name: a second type 25
            // layer in the same copy finds it taken and moves on to the next number.
            CDetLithologyGroupSet add(m_pDatabase);
            add.m_filter = wellFilter;
            add.Open(CDynaRecordset::dynaset);
            add.AddNew();
            add.m_UWI = uwi;
            add.m_GROUP_ID = group;
            Save(add);
        }
        return true;
    }
    if (type == QLatin1String("28")) {
        const auto projects =
            ReadRows<CProjectSet>(m_pSrcDatabase, QStringLiteral("ID = ") + sqlQuote(m_strSrcPrjId), QString());
        // Curve analyses are stored by well, so the source row is looked up through the source
        // log's primary well. Without one the layer keeps its copied dataset number.
        const QString sourceUwi = projects.empty() ? QString() : projects.front()->m_PRIMARY_UWI;
        if (sourceUwi.isEmpty())
            return true;
        const double dataset = kv::parseNumber(source.m_DATASET.GetText()).value_or(1);
        const auto analyses = ReadRows<CCurveAnalysisSet>(
            m_pSrcDatabase,
            QStringLiteral("UWI = ") + sqlQuote(sourceUwi) + QStringLiteral(" AND ID = ") + kv::sqlNumber(dataset),
            QString());
        const QString newId = NextCurveAnalysisId(uwi);
        CCurveAnalysisSet add(m_pDatabase);
        add.m_filter = QStringLiteral("UWI = ''");
        add.Open(CDynaRecordset::dynaset);
        // If the source analysis is not found, a row marked "not set" is added, so the layer's
        // dataset number still has a row behind it.
        if (analyses.empty()) {
            add.AddNew();
            add.m_CURVE_1_ID = QStringLiteral("not set");
        } else {
            AddCopy(add, *analyses.front());
        }
        // Id and well are set after AddCopy, which would otherwise leave the source's values in
        // them. The same id goes into the layer's dataset below and ties the two rows together.
        add.m_ID.SetText(newId);
        add.m_UWI = uwi;
        Save(add);
        target.m_DATASET.SetText(newId);
        return true;
    }
    // Fill rows belong to a log, not to a well, hence the LOG_ID filters; the well id plays no
    // part in this branch beyond the check at the top.
    if (type == QLatin1String("48")) {
        const auto sourceFill = ReadRows<CPercentFillSet>(
            m_pSrcDatabase,
            QStringLiteral("LOG_ID = ") + sqlQuote(m_strSrcPrjId) + QStringLiteral(" AND ID = ") +
                sqlQuote(source.m_PERCENT_ID),
            QString());
        CPercentFillSet fill(m_pDatabase);
        fill.m_filter = QStringLiteral("LOG_ID = ") + sqlQuote(m_strPrjId) + QStringLiteral(" AND ID = ") +
                        sqlQuote(source.m_PERCENT_ID);
        fill.Open(CDynaRecordset::dynaset);
        if (fill.IsEOF())
            fill.AddNew();
        else
            fill.Edit();
        if (sourceFill.empty()) {
            for (CNumberText* c : {&fill.m_BG_COLOR_RED, &fill.m_BG_COLOR_GREEN, &fill.m_BG_COLOR_BLUE,
                                   &fill.m_FG_COLOR_RED, &fill.m_FG_COLOR_GREEN, &fill.m_FG_COLOR_BLUE})
                c->SetText(QString());
            fill.m_GRADIENT = QStringLiteral("n");
        } else {
            // Just the colours and the gradient are taken over, because the row may be an existing
            // one under edit and its keys are set separately below.
            const CPercentFillSet& s = *sourceFill.front();
            fill.m_BG_COLOR_RED = s.m_BG_COLOR_RED;
            fill.m_BG_COLOR_GREEN = s.m_BG_COLOR_GREEN;
            fill.m_BG_COLOR_BLUE = s.m_BG_COLOR_BLUE;
            fill.m_FG_COLOR_RED = s.m_FG_COLOR_RED;
            fill.m_FG_COLOR_GREEN = s.m_FG_COLOR_GREEN;
            fill.m_FG_COLOR_BLUE = s.m_FG_COLOR_BLUE;
            fill.m_GRADIENT = s.m_GRADIENT;
        }
        fill.m_ID = target.m_ID;
        fill.m_LOG_ID = m_strPrjId;
        Save(fill);
        return true;
    }
    if (type == QLatin1String("62")) {
        target.m_MULTI_ID = QStringLiteral("1");
        CMultiArrayGroupSet group(m_pDatabase);
        group.m_filter = wellFilter + QStringLiteral(" AND GROUP_ID = '1'");
        group.Open(CDynaRecordset::dynaset);
        // An existing group 1 is left as it is, so its scales and units survive; the defaults of 0
        // to 1 go into a new row only.
        if (group.IsEOF()) {
            group.AddNew();
            group.m_UWI = uwi;
            group.m_GROUP_ID = QStringLiteral("1");
            group.m_RIGHT_SCALE.SetValue(1);
            group.m_LEFT_SCALE.SetValue(0);
            group.m_UNITS = QStringLiteral("units");
            Save(group);
        }
        return true;
    }
    if (type == QLatin1String("66")) {
        // CopyLayers has cleared the run number taken from the source; here the layer is tied to
        // run 1 of the target well, which is added if absent.
        target.m_MDT_RUN_NO.SetValue(1);
        CMdtRunSet run(m_pDatabase);
        run.m_filter = wellFilter + QStringLiteral(" AND RUN_NO = 1");
        run.Open(CDynaRecordset::dynaset);
        if (run.IsEOF()) {
            run.AddNew();
            run.m_UWI = uwi;
            run.m_RUN_NO.SetValue(1);
            Save(run);
        }
        return true;
    }
    return false;
}
