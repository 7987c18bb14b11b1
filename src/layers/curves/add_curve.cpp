/*
 * Proposes, collects and stores the heading of a new log curve: its units, depth units, scales and
 * grid type. RunAddCurveDialog works on a copy of the caller's AddCurveValues; when the dialog
 * opens, ApplyCurveDefaults fills the copy from the curve's name, and LoadTemplateCurve then
 * overrides that with what the template log's well holds under the same name. After OK the copy
 * replaces the caller's values, but nothing has reached the database yet. WriteNewCurve is the
 * separate step that saves them in one transaction and, once that is committed, brings the layer
 * in memory into line.
 */
#include "layers/curves/add_curve.h"

#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/well_read_door.h"
#include "layers/curves/curve_scale.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <QStringList>

namespace kv::curves {

namespace {

struct Rule {
    // Lower-case spellings, compared with the whole curve name: "gamma ray" matches, "gamma ray 2"
    // does not.
    QStringList names;
    bool contains;
    QString unitsMetric, unitsImperial, grid;
    // Left may be greater than right for a curve that runs backwards, as the porosities do with 60
    // to 0.
    double leftMetric, rightMetric, leftImperial, rightImperial;
};

// The table is built on the first call and shared afterwards. ApplyCurveDefaults stops at the
// first row that holds the name, so a spelling repeated in a later row has no effect. New names
// must be entered in lower case, because the curve's name is lowered before the lookup.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> r = {
        {{"drill rate", "drill rate (rotating)", "drill rate (orienting)"}, false, "min/m", "min/ft", "Linear", 0, 15, 0, 15},
        {{"c1 (methane)", "c2 (ethane)", "c3 (propane)", "c4 (total butane)", "nc4 (normal butane)",
          "ic4 (iso butane)", "c5 (total pentane)", "nc5 (normal pentane)", "ic5 (iso pentane)",
          "c4 (total butanes)", "c5 (total pentanes)"},
         false, "%", "%", "Logarithmic", 0.001, 100, 0.001, 100},
        {{"tg", "tg (total gas)", "total gas"}, false, "units", "units", "Linear", 0, 1500, 0, 1500},
        {{"core rate"}, false, "min/0.2m", "min/ft", "Linear", 0, 10, 0, 10},
        {{"true vertical depth"}, false, "m", "ft", "Linear", 900, 890, 900, 890},
        {{"gamma ray"}, false, "gapi", "gapi", "Linear", 0, 150, 0, 150},
        {{"curve"}, false, "units", "units", "Linear", 0, 150, 0, 150},
        {{"deep induction", "shallow induction", "medium induction"}, false, "ohmm", "ftohms", "Logarithmic", 0.2, 2000, 0.2, 2000},
        {{"density porosity", "neutron porosity"}, false, "%", "%", "Linear", 60, 0, 60, 0},
        {{"hole size", "x caliper", "y caliper"}, false, "mm", "in", "Linear", 150, 400, 6, 16},
        {{"pef"}, false, "b/e", "b/e", "Linear", 0, 10, 0, 10},
        {{"sonic curve"}, false, "ms/m", "ms/ft", "Linear", 500, 100, 140, 40},
        {{"sp"}, false, "Mv", "Mv", "Linear", -100, 200, -100, 200},
        {{"gr density"}, false, "kg/m3", "kg/m3", "Linear", 2.6, 3, 2.6, 3},
        {{"core porosity"}, false, "%", "%", "Linear", 0.2, 0, 0.2, 0},
        {{"kmax", "k90", "kv", "kair"}, false, "mD", "mD", "Logarithmic", 1, 10000, 1, 10000},
        {{"bulk density", "grain density"}, false, QString::fromUtf8("Kg/m\u00b3"), "g/cc", "Linear", 2500, 3000, 2500, 3000},
        {{"kvert"}, false, "mD", "mD", "Logarithmic", 0.01, 100, 0.01, 100},
    };
    return r;
}

struct WordScale {
    const char* word;
    double left, right;
};

void setScales(AddCurveValues& v, double l, double r) {
    v.leftScale.SetValue(l);
    v.rightScale.SetValue(r);
    v.leftScale.TrimZeros();
    v.rightScale.TrimZeros();
}

// Handles a family of names that share a key phrase. False means that the key is not in the name
// and `v` is untouched. True means that units and grid type were set, even if none of the words
// matched; the scales then stay as they were unless `fixed` is set. Key and words must be in lower
// case, since `name` arrives lowered and the comparison is case-sensitive.
bool applyContains(AddCurveValues& v, const QString& name, const char* key,
                   std::initializer_list<WordScale> words, double left, double right, bool fixed) {
    if (!name.contains(QLatin1String(key)))
        return false;
    v.units = QStringLiteral("%");
    v.gridType = QStringLiteral("Linear");
    if (fixed)
        setScales(v, left, right);
    // There is no break, so a later word overrides an earlier one. "sat bulk mass total water"
    // first gets 0 to 0.21 from "water" and then 0 to 1 from "total", which makes the order of the
    // words part of the rule.
    for (const WordScale& w : words)
        if (name.contains(QLatin1String(w.word)))
            setScales(v, w.left, w.right);
    return true;
}

} // namespace

const QStringList& WirelineCurveUnits() {
    static const QStringList units = {"API", "ohm.m", "us/ft", "us/m", "g/cc", "kg/m3", "v/v", "mV", "in", "mm"};
    return units;
}

// A name that matches no rule leaves units, grid type and scales as the caller had them, while the
// depth units are overwritten regardless. wellUnits must be exactly "M" to count as metric; an
// empty or lower-case value gives feet.
void ApplyCurveDefaults(AddCurveValues& v) {
    const bool metric = v.wellUnits == QLatin1String("M");
    v.depthUnits = metric ? QStringLiteral("m") : QStringLiteral("ft");
    const QString name = v.curveName.toLower();
    // Whole names are tried before phrases. "Hole Size" is lowered to "hole size" and gets mm with
    // 150 to 400 in a metric well, in with 6 to 16 in another.
    for (const Rule& r : rules())
        if (r.names.contains(name)) {
            v.units = metric ? r.unitsMetric : r.unitsImperial;
            v.gridType = r.grid;
            setScales(v, metric ? r.leftMetric : r.leftImperial, metric ? r.rightMetric : r.rightImperial);
            return;
        }
    // The space at the end of the key counts: "porosity sand" gets 0 to 0.5 here, plain "porosity"
    // does not. "density porosity" has already returned from the table above.
    if (applyContains(v, name, "porosity ", {}, 0, 0.5, true))
        return;
    if (applyContains(v, name, "sat bulk mass ",
                      {{"oil", 0.21, 0}, {"water", 0, 0.21}, {"solid", 0, 1}, {"fluid", 0, 0.42}, {"total", 0, 1}},
                      0, 0, false))
        return;
    if (applyContains(v, name, "sat grain mass ", {{"oil", 0, 0.3}, {"water", 0.3, 0}}, 0, 0, false))
        return;
    applyContains(v, name, "sat pore volume ", {{"oil", 0, 1}, {"water", 1, 0}}, 0, 0, false);
}

// Follows a chain: the well's project names a template, the template's project gives a second
// well, and the curve is looked up among that well's curves. A missing or empty link returns with
// `v` unchanged, so values proposed earlier stand. Fields assigned before a DbError is thrown keep
// their new values.
void LoadTemplateCurve(CDynaDatabase* db, AddCurveValues& v) {
    if (!db || !db->isOpen())
        return;
    const QString name = v.curveName.toLower();
    auto rows = db->selectTexts(QStringLiteral("SELECT TP_NAME FROM KV_PROJECT WHERE PRIMARY_UWI = ?"), {v.uwi});
    QString templ = rows.empty() ? QString() : rows.front().value(0);
    if (templ.isEmpty())
        return;
    templ = templ.toLower();
    // Templates with "system " in their name, space included, are passed over and leave the
    // proposed values alone.
    if (templ.contains(QLatin1String("system ")))
        return;
    // The text read from TP_NAME serves here as the ID of another project.
    rows = db->selectTexts(QStringLiteral("SELECT PRIMARY_UWI FROM KV_PROJECT WHERE ID = ?"), {templ});
    const QString well = rows.empty() ? QString() : rows.front().value(0);
    if (well.isEmpty())
        return;
    const auto curves =
        kv::SelectWellTexts(db, well, QStringLiteral("SELECT ID, UNITS FROM KV_DIGITAL_CURVE WHERE UWI = ? ORDER BY ID"),
                            {well});
    // Names are compared without regard to case, and the break at the end of the body stops at the
    // first match in ID order. A second curve that differs only in case is therefore ignored.
    for (const QStringList& c : curves) {
        if (c.value(0).toLower() != name)
            continue;
        const auto scale = db->selectTexts(
            QStringLiteral("SELECT LEFT_SCALE, RIGHT_SCALE, BACKUP_SCALE_TYPE FROM KV_DIGITAL_CURVE_SCALE "
                           "WHERE UWI = ? AND CURVE_ID = ?"),
            {well, name});
        // Units are taken only together with a scale row. Without one, both keep their earlier
        // values although the curve was found, so template units are not paired with scales
        // proposed by name.
        if (!scale.empty()) {
            v.units = c.value(1);
            v.leftScale.SetText(scale.front().value(0));
            v.rightScale.SetText(scale.front().value(1));
            v.leftScale.TrimZeros();
            v.rightScale.TrimZeros();
            v.backupScale = scale.front().value(2);
        }
        const auto layer = db->selectTexts(
            QStringLiteral("SELECT X_GRID_TYPE FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND KV_DIGITAL_CURVE_ID = ?"),
            {templ, name});
        // Without a layer row the grid type follows from the scales now in `v`, whether they came
        // from the template or from the name. A logarithmic axis cannot end at 0, so 0 to 150
        // gives Linear and 0.2 to 2000 gives Logarithmic.
        if (!layer.empty())
            v.gridType = layer.front().value(0);
        else
            v.gridType = (v.leftScale.GetValue(0) == 0 || v.rightScale.GetValue(0) == 0)
                             ? QStringLiteral("Linear")
                             : QStringLiteral("Logarithmic");
        break;
    }
}

// `failing` may be null; otherwise it receives the control ID of the first empty field, and it is
// not written when the values pass. The order of `checks` decides which field is reported, with
// the curve name tested after them.
QString ValidateAddCurve(const AddCurveValues& v, int* failing) {
    struct Check {
        int id;
        bool ok;
    };
    // Numbers fail when they are null, not when they are zero, so a depth interval of 0 to 0
    // passes. Text made up of blanks counts as empty.
    const Check checks[] = {
        {1780, !v.units.trimmed().isEmpty()},       {1214, !v.depthUnits.trimmed().isEmpty()},
        {1212, !v.backupScale.trimmed().isEmpty()}, {1164, !v.gridType.trimmed().isEmpty()},
        {1271, !v.nullValue.IsNull()},              {1136, !v.topDepth.IsNull()},
        {5052, !v.bottomDepth.IsNull()},            {1138, !v.leftScale.IsNull()},
        {1139, !v.rightScale.IsNull()},
    };
    for (const Check& c : checks)
        if (!c.ok) {
            if (failing)
                *failing = c.id;
            return QStringLiteral("Mandatory field cannot be empty.");
        }
    if (v.curveName.trimmed().isEmpty()) {
        if (failing)
            *failing = 1779;
        return QStringLiteral("Mandatory field cannot be empty.");
    }
    return {};
}

// False covers a missing or closed database, a refused write and a failed one alike, and the
// caller cannot tell them apart. The first of these shows no message.
bool WriteNewCurve(CDynaDatabase* db, CLogLayerSet& layer, const AddCurveValues& v, bool curveRow,
                   bool quietWhenRefused) {
    if (!db || !db->isOpen())
        return false;
    // An empty number becomes an invalid QVariant and not 0, so a missing value is not passed on
    // as a real zero.
    auto num = [](const CNumberText& n) { return n.IsNull() ? QVariant() : QVariant(n.GetValue(0)); };
    try {
        db->beginTransaction();
        if (curveRow)
            db->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {v.uwi, v.curveName, v.units, v.depthUnits, num(v.nullValue)});
        // The link and the scale row below are written whatever `curveRow` says. When it is false,
        // the curve ID they carry has no heading row from this call.
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET KV_DIGITAL_CURVE_ID = ?, X_GRID_TYPE = ?, "
                                   "X_GRID_CYCLE = ?, X_MAJOR_CYCLE = ?, X_MINOR_CYCLE = ?, X_INC_CYCLE = ? "
                                   "WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                    {v.curveName, v.gridType, double(v.gridCycle), double(v.majorCycle), double(v.minorCycle),
                     double(v.incCycle), layer.m_PRJ_ID, layer.m_LOG_CONFIG_ID, layer.m_TRACK_ID, layer.m_ID});
        db->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, "
                                   "LEFT_SCALE, RIGHT_SCALE, BACKUP_SCALE_TYPE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {v.uwi, v.curveName, num(v.topDepth), num(v.bottomDepth), num(v.leftScale),
                     num(v.rightScale), v.backupScale});
        db->commit();
    } catch (const DbError& e) {
        // beginTransaction is inside the try block, so the error may have come before a
        // transaction was open. Rolling back ahead of the message box also keeps the transaction
        // from staying open while the user reads it.
        if (db->inTransaction())
            db->rollback();
        // 42501 is the SQL state for insufficient privilege. Other errors are still shown when
        // `quietWhenRefused` is set.
        if (quietWhenRefused && e.state() == QLatin1String("42501"))
            return false;
        ui().messageBox(QStringLiteral("Error: ") + e.text(), QStringLiteral("Database Error"),
                        mb::Ok | mb::IconError);
        return false;
    }
    // The layer in memory is changed only after the commit, so a failed write leaves it with its
    // old curve and grid settings.
    layer.m_KV_DIGITAL_CURVE_ID = v.curveName;
    layer.m_X_GRID_TYPE = v.gridType;
    layer.m_X_GRID_CYCLE.SetText(QString::number(v.gridCycle));
    layer.m_X_MAJOR_CYCLE.SetText(QString::number(v.majorCycle));
    layer.m_X_MINOR_CYCLE.SetText(QString::number(v.minorCycle));
    layer.m_X_INC_CYCLE.SetText(QString::number(v.incCycle));
    return true;
}

// ---- the dialog ---------------------------------------------------------------------

namespace {

// WirelineCurveUnits keeps its list in a function-local static, so it can be called while this
// constant is being initialised. A namespace-level list in another source file might not have been
// built by then.
const QStringList kUnits = QStringList{"ft", "ft/hr", "min/ft", "min/2ft", "m", "min/m", "min/0.2m", "min/0.25m", "%",
                                       "ppm", "units"} +
                           WirelineCurveUnits();
constexpr int kPurposeId = 1781;
// ValidateAddCurve turns down the blank first entry for this field.
const QStringList kBackups = {"", "straight shift", "scale cutoff", "x 1", "x 2", "x 3", "x 4", "x 5", "x 10", "x 20", "x 50", "x 100"};

// With a purpose, its text stands above the fields.
DialogTemplate addCurveTemplate(bool withPurpose) {
    // A purpose moves the fields down by 44: its text takes 6 to 46, the first field starts at 50
    // instead of 6, and the dialog's height grows from 170 to 214.
    const int y = withPurpose ? 44 : 0;
    DialogTemplate t{174,
                     QStringLiteral("Add Curve"),
                     290,
                     170 + y,
                     {
                         {-1, Ctl::Static, QStringLiteral("UWI / API:"), 7, 8 + y, 60, 8},
                         {1041, Ctl::Edit, QString(), 70, 6 + y, 170, 12, cs::ReadOnly},
                         {-1, Ctl::Static, QStringLiteral("Name:"), 7, 24 + y, 60, 8},
                         {1779, Ctl::Edit, QString(), 70, 22 + y, 170, 12},
                         {-1, Ctl::Static, QStringLiteral("Curve Units:"), 7, 40 + y, 60, 8},
                         {1780, Ctl::ComboBox, QString(), 70, 38 + y, 80, 80, cs::Sort},
                         {-1, Ctl::Static, QStringLiteral("Depth Units:"), 7, 56 + y, 60, 8},
                         {1214, Ctl::ComboBox, QString(), 70, 54 + y, 80, 60, cs::Sort},
                         {-1, Ctl::Static, QStringLiteral("Null Value:"), 7, 72 + y, 60, 8},
                         {1271, Ctl::Edit, QString(), 70, 70 + y, 80, 12},
                         {-1, Ctl::Static, QStringLiteral("Depth Interval:"), 7, 88 + y, 60, 8},
                         {1136, Ctl::Edit, QString(), 70, 86 + y, 50, 12},
                         {5052, Ctl::Edit, QString(), 125, 86 + y, 50, 12},
                         {-1, Ctl::Static, QStringLiteral("(Use 0 to 0 for the whole log)"), 180, 88 + y, 105, 8},
                         {-1, Ctl::Static, QStringLiteral("Scale:"), 7, 106 + y, 60, 8},
                         {1138, Ctl::Edit, QString(), 70, 104 + y, 50, 12},
                         {-1, Ctl::Static, QStringLiteral("(Left / Bottom)"), 70, 118 + y, 55, 8},
                         {1139, Ctl::Edit, QString(), 125, 104 + y, 50, 12},
                         {-1, Ctl::Static, QStringLiteral("(Right / Top)"), 125, 118 + y, 55, 8},
                         {-1, Ctl::Static, QStringLiteral("Backup Scale:"), 7, 132 + y, 60, 8},
                         {1212, Ctl::ComboBox, QString(), 70, 130 + y, 80, 80, cs::DropList},
                         {-1, Ctl::Static, QStringLiteral("Grid Type:"), 160, 132 + y, 40, 8},
                         {1164, Ctl::ComboBox, QString(), 200, 130 + y, 60, 60, cs::DropList | cs::Sort},
                         {IdOk, Ctl::PushButton, QStringLiteral("OK"), 70, 150 + y, 50, 14, cs::Default},
                         {IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 130, 150 + y, 50, 14},
                     }};
    if (withPurpose)
        t.controls.push_back({kPurposeId, Ctl::Static, QString(), 7, 6, 276, 40});
    return t;
}

// Edits the given values in place. `m_v` is a reference, so the object must outlive the dialog,
// and what is changed here stays changed after Cancel unless the caller passes a copy.
class CAddCurveDlg : public Dialog {
public:
    CAddCurveDlg(QWidget* parent, CDynaDatabase* db, AddCurveValues& v)
        : Dialog(addCurveTemplate(!v.purpose.isEmpty()), parent), m_db(db), m_v(v) {}

    bool onInitDialog() override {
        if (!m_v.purpose.isEmpty())
            setItemText(kPurposeId, m_v.purpose);
        for (const QString& u : kUnits)
            addString(1780, u);
        addString(1214, QStringLiteral("ft"));
        addString(1214, QStringLiteral("m"));
        for (const QString& b : kBackups)
            addString(1212, b);
        addString(1164, QStringLiteral("Linear"));
        addString(1164, QStringLiteral("Logarithmic"));
        // The defaults by name go first so that the template's curve can override them. If the
        // lookup throws, the message is shown and the dialog still opens, with the defaults or,
        // when the error came as late as the layer query, with the template's units and scales
        // already in place.
        ApplyCurveDefaults(m_v);
        try {
            LoadTemplateCurve(m_db, m_v);
        } catch (const DbError& e) {
            ui().messageBox(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        }
        // Nothing after this call copies `m_v` into the controls, so changes to the proposed
        // values belong above it.
        Dialog::onInitDialog();
        return true;
    }
    // Each mandatory check directly follows the transfer of its own field, so it tests the text
    // just exchanged.
    void doDataExchange(DataExchange& dx) override {
        dx.text(1041, m_v.uwi);
        dx.text(1779, m_v.curveName);
        dx.comboText(1780, m_v.units);
        DDV_MandatoryText(&dx, m_v.units, true);
        dx.comboText(1214, m_v.depthUnits);
        DDV_MandatoryText(&dx, m_v.depthUnits, true);
        dx.comboText(1212, m_v.backupScale);
        DDV_MandatoryText(&dx, m_v.backupScale, true);
        dx.comboText(1164, m_v.gridType);
        DDV_MandatoryText(&dx, m_v.gridType, true);
        // The list holds pointers so that the loop exchanges the numbers in `m_v` itself and not
        // copies of them.
        for (auto [id, n] : {std::pair<int, CNumberText*>{1271, &m_v.nullValue}, {1136, &m_v.topDepth},
                             {5052, &m_v.bottomDepth}, {1138, &m_v.leftScale}, {1139, &m_v.rightScale}}) {
            DDX_NumberText(&dx, id, *n);
            DDV_MandatoryText(&dx, n->GetText(), true);
        }
    }

private:
    CDynaDatabase* m_db;
    AddCurveValues& m_v;
};

} // namespace

bool RunAddCurveDialog(QWidget* parent, CDynaDatabase* db, AddCurveValues& v) {
    // onInitDialog writes defaults into the values before the user has typed anything, so without
    // this copy even a cancelled dialog would change the caller's data.
    AddCurveValues work = v;
    CAddCurveDlg dlg(parent, db, work);
    if (dlg.doModal() != IdOk)
        return false;
    v = work;
    return true;
}

} // namespace kv::curves
