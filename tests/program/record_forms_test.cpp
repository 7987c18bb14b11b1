// A record form on a log is browsed and left as a user does it, with the
// mouse on its buttons and keys into the field with the caret: what the
// program loads into the fields is never taken for typing, what the user
// types is offered once, and closing the log can be taken back. Another
// login's changes never move a form off the row it shows.
#include "program_fixture.h"
#include "context_menu_fixture.h"

#include "../app/reloads_settled.h"
#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/colleague_changes.h"
#include "app/command_table.h"
#include "app/kelvane_app.h"
#include "app/log_windows.h"
#include "common/dialog_registry.h"
#include "data/dictionary_buffers.h"
#include "forms/generic3_button_dlg.h"
#include "forms/record_protocol.h"
#include "forms/symbol_choice.h"
#include "forms/well_dlg.h"
#include "layers/core_records/core_record_dialogs.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "layers/symbol_layers/free_symbols.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "logview/doc_access.h"
#include "logview/layer_factory.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/modal_runs.h"
#include "platform/profile.h"
#include "platform/propertysheet.h"
#include "platform/sql_text.h"
#include "platform/wmf.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "support/schema/archive_seed.h"
#include "support/test_role.h"

#include <sqlext.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>
#include <typeinfo>

namespace {

class RecordForms : public kvtest::ContextMenus {
protected:
    static QPushButton* Button(QWidget* window, const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == text)
                return b;
        return nullptr;
    }
    // The record buttons clicked with the mouse where they are enabled: a new
    // record begun and left at once, then every way through the stored rows.
    static int Browse(QWidget* form) {
        int clicks = 0;
        for (const char* name : {"New", "First", "Next", "Last", "Prev", "New", "Prev", "First"})
            if (QPushButton* b = Button(form, name); b && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                ++clicks;
            }
        return clicks;
    }
    // A field's text, whatever kind of box shows it.
    static QString FieldText(const QWidget* field) {
        if (auto* e = qobject_cast<const QLineEdit*>(field))
            return e->text();
        if (auto* e = qobject_cast<const QPlainTextEdit*>(field))
            return e->toPlainText();
        if (auto* e = qobject_cast<const QComboBox*>(field))
            return e->currentText();
        return {};
    }
    // A shown box the user may type `length` characters into.
    static bool TakesText(const QWidget* field, int length) {
        if (!field || !field->isVisible() || !field->isEnabled())
            return false;
        if (auto* combo = qobject_cast<const QComboBox*>(field))
            field = combo->lineEdit();
        if (auto* e = qobject_cast<const QLineEdit*>(field))
            return !e->isReadOnly() && e->maxLength() >= length;
        if (auto* e = qobject_cast<const QPlainTextEdit*>(field))
            return !e->isReadOnly();
        return false;
    }
    // The form's own way out, as the user takes it.
    static void Leave(QWidget* form) {
        for (const char* name : {"Exit", "Close", "Cancel"})
            if (QPushButton* b = Button(form, name); b && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        form->close();
    }
    // The boxes that asked something.
    QStringList Questions() {
        QStringList out;
        for (const kvtest::ShownBox& b : ui_->boxes)
            out << b.text;
        return out;
    }
    // Every record form of the dialog registry, made as the program makes it
    // on the open log's well (the context its use names, each key its own
    // form); `visit` gets its window, while it runs when it is modal. Each
    // form is then left with No to any question. `withEditMenu` adds the
    // Well and Log forms of the Edit menu, `withLayerSheets` the Layer
    // Configuration sheet of each layer of the log.
    void ForEachRecordForm(const std::function<void(QWidget*, const QString&)>& visit,
                           bool withEditMenu = false, bool withLayerSheets = false) {
        QString running;
        kv::setModalDriver([&](QDialog& d) {
            if (auto* shortcuts = dynamic_cast<CGeneric3ButtonDlg*>(&d)) {
                shortcuts->endDialog(4); // Cancel: the form stays on the record
                return;
            }
            if (kv::RecordFormIn(&d) && d.isVisible()) {
                made_.insert(kvtest::ClassName(d));
                visit(&d, running + " (modal " + kvtest::ClassName(d) + ")");
            }
            ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d); w && !w->isEnded())
                w->endDialog(kv::IdCancel);
            else if (d.isVisible())
                d.reject();
        });
        for (const auto& [name, use] : kv::RegisteredRecordForms()) {
            for (const QString& key : use.keys) {
                if (!doc_)
                    return;
                running = key.isEmpty() ? name : name + " (" + key + ")";
                kv::DialogArgs args;
                args.parent = main_;
                args.db = doc_->GetDatabase();
                args.uwi = doc_->GetUwi();
                args.key = key;
                std::unique_ptr<IWellDlgLog> services;
                switch (use.context) {
                case kv::DialogContext::Nothing:
                    break;
                case kv::DialogContext::OpenLog:
                    args.context = doc_;
                    args.in = CNumberText();
                    break;
                case kv::DialogContext::WellDialogLog:
                    services = MakeWellDlgLog(*doc_);
                    args.context = services.get();
                    args.in = static_cast<CKelvaneDoc*>(doc_);
                    break;
                }
                if (beforeEachForm_)
                    beforeEachForm_();
                const std::set<QWidget*> open = TopLevels();
                kv::OpenRegisteredDialog(name, args);
                QCoreApplication::processEvents();
                // A visit may end the form, or another window.
                QList<QPointer<QWidget>> shown;
                for (QWidget* w : QApplication::topLevelWidgets())
                    shown << w;
                for (const QPointer<QWidget>& w : shown)
                    if (w && w->isVisible() && !open.count(w) && kv::RecordFormIn(w)) {
                        made_.insert(kvtest::ClassName(*w));
                        visit(w, running);
                        ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
                        if (w && w->isVisible())
                            Leave(w);
                    }
                CloseTools();
            }
        }
        for (const int command : {6046, 6047}) { // Edit > Log..., Edit > Well...
            if (!withEditMenu || !doc_)
                break;
            running = kv::commands::CommandName(command);
            if (beforeEachForm_)
                beforeEachForm_();
            main_->executeCommand(command);
            QCoreApplication::processEvents();
            CloseTools();
        }
        if (!withLayerSheets || !doc_ || !doc_->m_pConfigSet)
            return;
        for (const QStringList& layer :
             db_->selectTexts("SELECT TRACK_ID, ID FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND "
                              "LOG_CONFIG_ID = ? ORDER BY ID",
                              {doc_->m_pConfigSet->m_PRJ_ID, doc_->m_pConfigSet->m_ID})) {
            running = kv::dialogs::kLayerConfiguration + " " + layer.at(1);
            kv::DialogArgs args;
            args.parent = main_;
            args.db = doc_->GetDatabase();
            args.context = doc_;
            args.key = layer.at(1);
            args.in = layer.at(0);
            if (beforeEachForm_)
                beforeEachForm_();
            kv::OpenRegisteredDialog(kv::dialogs::kLayerConfiguration, args);
            QCoreApplication::processEvents();
            CloseTools();
        }
    }
    std::set<QString> made_; // the classes of the forms made from the registry
    std::function<void()> beforeEachForm_; // run before each form is opened
    std::unique_ptr<kvtest::TestRole> login_; // another login, outliving the program
    // The text fields of a form's front record the user may type into, by
    // the index of their column.
    static std::vector<std::pair<int, QWidget*>> TextFields(QWidget* window) {
        std::vector<std::pair<int, QWidget*>> out;
        CRecordProtocol* form = kv::RecordFormIn(window);
        auto* dlg = dynamic_cast<kv::Dialog*>(form);
        CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
        if (!dlg || !rs || !rs->IsOpen())
            return out;
        for (int i = 0; i < rs->GetFieldCount(); ++i) {
            const int type = rs->columnInfo(i).sqlType;
            if (type != 1 && type != 12 && type != -1 && type != -8 && type != -9 && type != -10)
                continue;
            const int control = dlg->controlOf(rs->fieldMember(i));
            QWidget* e = control >= 0 ? dlg->item(control) : nullptr;
            if (TakesText(e, 1))
                out.emplace_back(i, e);
        }
        return out;
    }
    // The answers to every question: No.
    void AnswerNo() {
        ui_->answers.clear();
        for (int i = 0; i < 40; ++i)
            ui_->answers.push_back(kv::IdNo);
    }

    // The classes of the record forms the Reports and Data menus open on the
    // log, each opened and closed.
    std::set<QString> MenuRecordForms() {
        std::set<QString> out;
        kv::setModalDriver([&](QDialog& d) {
            if (kv::RecordFormIn(&d))
                out.insert(kvtest::ClassName(d));
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d); w && !w->isEnded())
                w->endDialog(kv::IdCancel);
            else if (d.isVisible())
                d.reject();
        });
        for (const kv::commands::CommandRow& row : kv::commands::CommandTable()) {
            const QString menu = row.menu ? QString::fromUtf8(row.menu) : QString();
            if (!row.id || !(row.menus & kv::commands::kMenu4) || !(menu.startsWith("&Reports") || menu.startsWith("&Data")))
                continue;
            if (!doc_ || !main_->queryCommand(row.id).enabled())
                continue;
            const std::set<QWidget*> open = TopLevels();
            ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
            main_->executeCommand(row.id);
            QCoreApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !open.count(w) && kv::RecordFormIn(w))
                    out.insert(kvtest::ClassName(*w));
            CloseTools();
        }
        return out;
    }
    QString Stored() {
        QString all;
        for (const char* sql : {"SELECT UWI, ID, FORMATION, SAMPLE_TOP_MD FROM KV_FORMATION ORDER BY ID",
                                "SELECT UWI, ID, UNITS, DEPTH_UNITS FROM KV_DIGITAL_CURVE ORDER BY ID"})
            for (const QStringList& row : db_->selectTexts(sql))
                all += row.join(QLatin1Char('|')) + QLatin1Char('\n');
        return all;
    }
    void SeedRows() {
        db_->execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SHORT_FORMATION, SAMPLE_TOP_MD) VALUES "
                     "('W1', 1, 'Alpha Fm', 'ALP', 1002), ('W1', 2, 'Beta Fm', 'BET', 1010)");
        // Units whose spelling differs in case from the lists' entries.
        db_->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE) VALUES "
                     "('W1', 'DT', 'US/M', 'M', -999.25), ('W1', 'GR', 'GAPI', 'M', -999.25)");
    }

    // The depth the rows another program wrote share where a depth is their
    // key (their numbers that are no key, depths among them, are deeper):
    // where the windows of the log's layers open.
    static constexpr double kTiedDepth = 1005;
    // What the rows another program wrote hold, beside what ties them
    // together (keys, parents, groups, fills).
    enum class Written {
        ShortCodes,      // short lower-case codes ("p1", "f"), numbers no list holds (1010)
        LongUpperCodes,  // upper-case codes as long as their columns hold, fractions (1010.5)
        WindowsLineEnds, // "\r\n" in every text
        EmptyTexts,      // empty (not NULL) texts, no numbers or dates
        Nothing,         // NULL in every column
    };
    static QString WrittenName(Written w) {
        switch (w) {
        case Written::ShortCodes:
            return QStringLiteral("values no list holds");
        case Written::LongUpperCodes:
            return QStringLiteral("long upper-case codes");
        case Written::WindowsLineEnds:
            return QStringLiteral("Windows line ends");
        case Written::EmptyTexts:
            return QStringLiteral("empty texts");
        case Written::Nothing:
            return QStringLiteral("empty fields");
        }
        return {};
    }
    // The value a column takes, by its kind and length, as written.
    static kv::DbValue WrittenValue(Written w, const kv::archive::LayoutColumn& c) {
        using ::ColKind;
        const int length = std::min(c.length > 0 ? c.length : 255, 300);
        switch (c.kind) {
        case ColKind::Number:
            return w == Written::Nothing          ? kv::DbValue()
                   : w == Written::LongUpperCodes ? kv::DbValue(1010.5)
                                                  : kv::DbValue(1010.0);
        case ColKind::NumberAsText:
            return w == Written::Nothing          ? kv::DbValue()
                   : w == Written::EmptyTexts     ? kv::DbValue(QString(QLatin1String("")))
                   : w == Written::LongUpperCodes ? kv::DbValue(QStringLiteral("1010.5"))
                                                  : kv::DbValue(QStringLiteral("1010"));
        case ColKind::Timestamp:
            return w == Written::Nothing ? kv::DbValue()
                   : w == Written::LongUpperCodes
                       ? kv::DbValue(kv::DbTimestamp::fromDate(2011, 2, 3, 4, 5, 6))
                       : kv::DbValue(kv::DbTimestamp::fromDate(2010, 1, 1));
        case ColKind::LongBinary:
            return w == Written::Nothing ? kv::DbValue() : kv::DbValue(QByteArray(16, 'b'));
        default:
            break;
        }
        switch (w) {
        case Written::ShortCodes:
            return QStringLiteral("p1").left(length);
        case Written::LongUpperCodes: {
            QString text = QStringLiteral("P1");
            while (text.size() < length)
                text += QStringLiteral("LONGERCODE");
            return text.left(length);
        }
        case Written::WindowsLineEnds:
            return QStringLiteral("l1\r\nl2\r\n").left(length);
        case Written::EmptyTexts:
            return QString(QLatin1String(""));
        case Written::Nothing:
            return kv::DbValue();
        }
        return {};
    }

    // The sweep of the windows left as loaded (see its tests below), over
    // rows another program wrote as `written` says.
    void SweepWindowsLeftAsLoaded(Written written) {
        QTemporaryDir home;
        OpenLog(Kinds(1, kv::logview::kMaxLayerType), [&](CDynaDatabase& db) {
            db.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SHORT_FORMATION, "
                       "SAMPLE_TOP_MD) VALUES "
                       "('W1', 1, 'Alpha Fm', 'ALP', 1002), ('W1', 2, 'Beta Fm', 'BET', 1010)");
            // A curve of an imperial well as the LAS imports store it, beside one in metres.
            db.execute(
                "INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE) VALUES "
                "('W1', 'DT', 'us/m', 'm', -999.25), ('W1', 'GR', 'gAPI', 'f', -999.25)");
            // Every table of the registry, written with plain SQL; the log's
            // own well keeps what opening the log needs (its units), and a
            // second well shows the values in the Well form.
            const auto untied = [written](const kv::archive::LayoutColumn& c) {
                return WrittenValue(written, c);
            };
            const auto shortCodes = [](const kv::archive::LayoutColumn& c) {
                return WrittenValue(Written::ShortCodes, c);
            };
            // Rows tied at the log's depth and at 1, the number the forms of
            // the dialog registry are made with where a key is a number.
            for (const double tied : {kTiedDepth, 1.0})
                for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
                    try {
                        const bool wellHeader =
                            l.table.compare(QLatin1String("KV_WELL"), Qt::CaseInsensitive) == 0;
                        const QString uwi =
                            wellHeader ? QStringLiteral("W2") : QStringLiteral("W1");
                        // Emptied below, column by column, where the table allows it.
                        kvtest::PutTiedRow(db, l, uwi, home.path(),
                                           written == Written::Nothing
                                               ? kvtest::UntiedValue(shortCodes)
                                               : kvtest::UntiedValue(untied),
                                           tied);
                        // The second well's header written over as the rows below.
                        if (wellHeader &&
                            (written == Written::Nothing || written == Written::EmptyTexts))
                            kvtest::SetUntiedColumns(
                                db, l, uwi, [written](const kv::archive::LayoutColumn& c) {
                                    return written == Written::Nothing || c.kind == ::ColKind::Text
                                               ? std::optional<kv::DbValue>(
                                                     WrittenValue(written, c))
                                               : std::nullopt;
                                });
                    } catch (const kv::DbError&) {
                        // a key that allows one row per well
                    }
            // The well's other rows (the beds, cores and boxes the log shows
            // where its tools open) written over the same way: every column
            // emptied, else their texts (their depths and numbers place them).
            for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
                if (l.table.compare(RegisteredLogTables().logTable, Qt::CaseInsensitive) != 0 &&
                    l.table.compare(QLatin1String("KV_WELL"), Qt::CaseInsensitive) != 0)
                    kvtest::SetUntiedColumns(
                        db, l, "W1", [written](const kv::archive::LayoutColumn& c) {
                            return written == Written::Nothing || c.kind == ::ColKind::Text
                                       ? std::optional<kv::DbValue>(WrittenValue(written, c))
                                       : std::nullopt;
                        });
        });
        ASSERT_FALSE(HasFatalFailure());
        const QString rows = WrittenName(written);
        // Every table of the schema registry, read with plain SQL.
        QStringList tables;
        for (const CTableClassEntry& entry : AllTableClasses())
            tables << entry.create(nullptr)->DescribeTable().name;
        tables.removeDuplicates();
        const auto everyRow = [&] {
            std::map<QString, QStringList> out;
            for (const QString& table : tables) {
                QStringList all;
                for (const QStringList& row :
                     db_->selectTexts("SELECT * FROM " + kv::sqlName(table, db_->engine())))
                    all << row.join(QChar(0x1f));
                all.sort();
                out[table] = all;
            }
            return out;
        };
        enum class Way { Browsed, Escape, CloseBox, Query, OtherRow };
        const auto wayName = [](Way w) {
            switch (w) {
            case Way::Browsed:
                return QStringLiteral("browsed, Exit");
            case Way::Escape:
                return QStringLiteral("Escape");
            case Way::CloseBox:
                return QStringLiteral("close box");
            case Way::Query:
                return QStringLiteral("\"?\", then Exit");
            case Way::OtherRow:
                return QStringLiteral("another row clicked, then Exit");
            }
            return QString();
        };
        // A click on another row of the first list or grid of rows the window
        // shows; false when it shows none with two rows.
        const auto clickAnotherRow = [](QWidget* window) {
            for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
                if (!view->isVisible() || !view->isEnabled() || view->window() != window ||
                    !view->model() || view->model()->rowCount(view->rootIndex()) < 2)
                    continue;
                const int current =
                    view->currentIndex().isValid() ? view->currentIndex().row() : -1;
                const QModelIndex other =
                    view->model()->index(current == 0 ? 1 : 0, 0, view->rootIndex());
                view->scrollTo(other);
                const QRect at = view->visualRect(other);
                if (at.isEmpty())
                    continue;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
                QCoreApplication::processEvents();
                return true;
            }
            return false;
        };
        QStringList faults, left;
        auto last = everyRow();
        // The rows that differ from `last`, by table, named for `where`; `last`
        // then holds the rows as they are.
        const auto rowsWritten = [&](const QString& where) {
            const auto now = everyRow();
            for (const QString& table : tables)
                if (now.at(table) != last.at(table)) {
                    QStringList changed;
                    for (const QString& row : now.at(table))
                        if (!last.at(table).contains(row))
                            changed << QString(row).replace(QChar(0x1f), u'|');
                    faults << where + ": " + table + " changed: " + changed.join(" / ").left(400);
                }
            last = now;
        };
        // Set, each window's writes are told with its name (slow).
        const bool eachWindow = qEnvironmentVariableIsSet("KV_SWEEP_EACH_WINDOW");
        // Leaves the window the way given; what was asked meanwhile is a fault.
        // `elsewhere` clicks another item on the log, for a window a layer opened.
        const auto leave = [&](QWidget* window, const QString& what, Way way,
                               const std::function<void()>& elsewhere = {}) {
            QPointer<QWidget> guard(window);
            ui_->boxes.clear();
            ui_->answers.assign(
                40, kv::IdCancel); // a question keeps the window, as a user unsure would
            if (way == Way::Browsed) {
                const auto browse = [&] {
                    for (const char* name : {"Next", "Prev", "First", "Last", "Prev"})
                        if (QPushButton* b = guard ? Button(guard, name) : nullptr;
                            b && b->isEnabled()) {
                            QTest::mouseClick(b, Qt::LeftButton);
                            QCoreApplication::processEvents();
                        }
                };
                browse();
                if (auto* sheet = guard ? dynamic_cast<kv::PropertySheet*>(window) : nullptr)
                    if (auto* tabs = sheet->findChild<QTabWidget*>())
                        for (int i = 0; i < tabs->count() && guard; ++i) {
                            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                              tabs->tabBar()->tabRect(i).center());
                            QCoreApplication::processEvents();
                            browse();
                        }
                if (guard)
                    Leave(guard);
            } else if (way == Way::Query) {
                // Query mode entered, the empty query applied (the rows as
                // found again), then Exit.
                if (QPushButton* q = Button(guard, "?"); q && q->isEnabled()) {
                    QTest::mouseClick(q, Qt::LeftButton);
                    QCoreApplication::processEvents();
                    if (QPushButton* apply = guard ? Button(guard, "S?") : nullptr;
                        apply && apply->isEnabled()) {
                        QTest::mouseClick(apply, Qt::LeftButton);
                        QCoreApplication::processEvents();
                    }
                }
                if (guard)
                    Leave(guard);
            } else if (way == Way::OtherRow) {
                if (elsewhere)
                    elsewhere();
                else
                    clickAnotherRow(window);
                if (guard && guard->isVisible())
                    Leave(guard);
            } else if (way == Way::Escape) {
                QTest::keyClick(window->focusWidget() ? window->focusWidget() : window,
                                Qt::Key_Escape);
            } else {
                window->close();
            }
            QCoreApplication::processEvents();
            for (const kvtest::ShownBox& b : ui_->boxes)
                faults << what + " (" + wayName(way) + "): " + b.text;
            if (eachWindow)
                rowsWritten(what + " (" + wayName(way) + ")");
            left << what;
            ui_->answers.assign(40, kv::IdNo);
        };
        for (const Way way :
             {Way::Browsed, Way::Escape, Way::CloseBox, Way::Query, Way::OtherRow}) {
            ForEachRecordForm([&](QWidget* window,
                                  const QString& what) { leave(window, rows + ", " + what, way); },
                              true, true);
            // A tool started modally is left as the forms are; any other dialog a double
            // click starts (a group to show, say) is cancelled.
            QString what;
            kv::setModalDriver([&](QDialog& d) {
                if (kv::RecordFormIn(&d) && d.isVisible())
                    leave(&d, what + " (modal " + kvtest::ClassName(d) + ")", way);
                if (auto* w = dynamic_cast<kv::ModalWindow*>(&d); w && !w->isEnded())
                    w->endDialog(kv::IdCancel);
                else if (d.isVisible())
                    d.reject();
            });
            for (int i = 0; i < trackCount_; ++i) {
                CLayerView* layer = TrackLayer(i);
                if (!layer)
                    continue;
                what =
                    rows + QStringLiteral(", the tool of layer kind %1").arg(layer->ObjectType());
                ui_->boxes.clear();
                ui_->answers.assign(40, kv::IdCancel);
                // Another item of the layer: a single click lower on the log.
                const auto clickLog = [&, i] {
                    if (CPaneView* pane = Pane(i)) {
                        QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier,
                                          QPoint(pane->width() / 2, doc_->DepthToPixel(1015)));
                        Settle();
                    }
                };
                QWidget* tool = OpenTool(i, QPoint(Pane(i)->width() / 2, doc_->DepthToPixel(1005)));
                // A layer that only shows data may say so; it asks nothing.
                for (const kvtest::ShownBox& b : ui_->boxes)
                    if ((b.style & kv::mb::ButtonMask) != kv::mb::Ok)
                        faults << what + " (opening): " + b.text;
                if (tool && tool->isVisible())
                    leave(tool, what, way, clickLog);
                CloseTools();
                // The windows the layer's menu opens.
                const QPoint at(Pane(i)->width() / 2, doc_->DepthToPixel(1005));
                std::vector<kvtest::MenuPath> items;
                if (QMenu* menu = RightClick(Pane(i), at))
                    kvtest::CollectItems(menu, {}, QString(), items);
                CloseMenus();
                for (const kvtest::MenuPath& item : items) {
                    if (!QString(item.text).remove(u'&').contains(QLatin1String("Window")) ||
                        !Pane(i))
                        continue;
                    const std::set<QWidget*> open = TopLevels();
                    QMenu* menu = RightClick(Pane(i), at);
                    if (!menu)
                        break;
                    what = rows + QStringLiteral(", layer kind %1 menu ").arg(layer->ObjectType()) +
                           item.text;
                    Choose(menu, item);
                    Settle();
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && !open.count(w) && !w->inherits("QMenu") &&
                            !w->inherits("QTipLabel"))
                            leave(w, what, way, clickLog);
                    CloseTools();
                }
            }
            kv::setModalDriver([](QDialog& d) {
                if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                    w->endDialog(kv::IdCancel);
                else
                    d.reject();
            });
            // What the windows left this way wrote.
            rowsWritten(rows + " (" + wayName(way) + ")");
        }
        EXPECT_EQ(faults, QStringList()) << faults.join('\n').toStdString();
        const QString all = left.join('\n');
        for (const QString& expected :
             {kv::dialogs::kCurves, QStringLiteral("Well..."), QStringLiteral("Log..."),
              kv::dialogs::kLayerConfiguration, QStringLiteral("tool of layer kind 36"),
              QStringLiteral(" menu ")})
            EXPECT_TRUE(all.contains(expected)) << expected.toStdString() << " was not left";
        RecordProperty("left", int(left.size()));
    }
};

// Every record form the Reports and Data menus open on a log, modeless or
// modal, browsed with the mouse and then left by its Exit: nothing is asked
// (a new record left untouched included) and nothing is written.
TEST_F(RecordForms, BrowsedWithTheMouseTheyAskNothingAndStoreNothing) {
    OpenLog({3});
    SeedRows();
    const QString before = Stored();
    QStringList browsed;
    const auto browseAndLeave = [&](QWidget* form, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        ui_->boxes.clear();
        ui_->answers = {kv::IdCancel, kv::IdCancel, kv::IdCancel};
        if (Browse(form) == 0)
            return;
        EXPECT_EQ(Questions(), QStringList()) << "browsing asked";
        if (QWidget* modeless = form; kv::LogOfWindow(modeless))
            EXPECT_FALSE(kv::HoldsTyping(modeless)) << "browsing is taken for typing";
        ui_->boxes.clear();
        QPointer<QWidget> guard(form);
        Leave(form);
        QCoreApplication::processEvents();
        EXPECT_EQ(Questions(), QStringList()) << "the Exit asked about typing never done";
        EXPECT_TRUE(!guard || !guard->isVisible()) << "the Exit kept the form";
        browsed << what;
    };
    ForEachRecordForm(browseAndLeave);
    // No form of the menus is missing from the registry's record forms.
    for (const QString& form : MenuRecordForms())
        EXPECT_TRUE(made_.count(form)) << form.toStdString() << " opens from the menus but is no record form of the registry";
    EXPECT_TRUE(browsed.join('\n').contains(kv::dialogs::kCurves)) << browsed.join('\n').toStdString();
    EXPECT_TRUE(browsed.join('\n').contains(kv::dialogs::kFormation)) << "the Formation form was not browsed";
    EXPECT_EQ(Stored(), before);
}

// On a log the login may not change, every record form of the registry, the
// Well and Log forms of the Edit menu among them, says so in its last line
// and offers no Save, Del or New. Typing in it, then every record button,
// every page of a sheet and its OK: nothing offers to save, the typing stays
// on view (the question to let it go answered No), and nothing is written.
TEST_F(RecordForms, OnALogTheLoginMayNotChangeNoModalFormOffersSave) {
    OpenLog({3});
    SeedRows();
    const QString before = Stored();
    const QString line = QStringLiteral("You (GEO) may read the well W1 but not change it.");
    kv::SetLogReadOnly(doc_, line, QStringLiteral("Told once."), false);
    QStringList seen, typed, faults;
    const auto offers = [this] {
        QStringList out;
        for (const QString& q : Questions())
            if (q.contains("Would you like to save") || q.contains("Save it before") ||
                q.contains("Do you really want to change") || q.contains("has deleted"))
                out << q;
        return out;
    };
    ForEachRecordForm(
        [&](QWidget* window, const QString& what) {
            SCOPED_TRACE(what.toStdString());
            // A modeless form is the log's window, as the log's own commands make it.
            if (!what.contains("(modal ") && !kv::LogOfWindow(window))
                kv::AttachToLog(window, doc_);
            QPointer<QWidget> guard(window);
            auto* note = window->findChild<QLabel*>("readOnlyNote", Qt::FindDirectChildrenOnly);
            EXPECT_TRUE(note && note->isVisibleTo(window) && note->text() == line);
            AnswerNo();
            ui_->boxes.clear();
            for (const char* name : {"Save", "Del", "Delete", "New"})
                if (QPushButton* b = Button(window, name)) {
                    EXPECT_FALSE(b->isEnabled()) << name;
                    QTest::mouseClick(b, Qt::LeftButton);
                }
            seen << what;
            const auto fields = TextFields(window);
            if (fields.empty())
                return;
            QPointer<QWidget> field = fields.front().second;
            kvtest::TypeInto(field, QStringLiteral("Kept typing"));
            QCoreApplication::processEvents();
            const QString text = FieldText(field); // as far as the field's limit took it
            const auto pressEverything = [&] {
                for (const char* name :
                     {"Next", "Prev", "First", "Last", "New", "Save", "Del", "OK"})
                    if (QPushButton* b = guard ? Button(window, name) : nullptr;
                        b && b->isEnabled()) {
                        AnswerNo();
                        QTest::mouseClick(b, Qt::LeftButton);
                        QCoreApplication::processEvents();
                    }
            };
            pressEverything();
            // Every page of a sheet, each brought forward by its tab, and its buttons.
            if (auto* sheet = guard ? dynamic_cast<kv::PropertySheet*>(window) : nullptr)
                if (auto* tabs = sheet->findChild<QTabWidget*>())
                    for (int i = 0; i < tabs->count(); ++i) {
                        if (!guard)
                            break;
                        AnswerNo();
                        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                          tabs->tabBar()->tabRect(i).center());
                        QCoreApplication::processEvents();
                        pressEverything();
                    }
            if (!offers().isEmpty())
                faults << what + ": " + offers().join(" | ");
            if (!guard)
                faults << what + ": the window closed";
            else if (!field || FieldText(field) != text)
                faults << what + ": the typing went (" +
                              (field ? FieldText(field) : QString("no field")) + ")";
            typed << what;
            // Let go at last.
            ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        },
        true, true);
    EXPECT_EQ(faults, QStringList()) << faults.join('\n').toStdString();
    EXPECT_TRUE(seen.join('\n').contains("(modal ")) << seen.join('\n').toStdString();
    EXPECT_TRUE(typed.join('\n').contains("Well...")) << typed.join('\n').toStdString();
    EXPECT_TRUE(typed.join('\n').contains("Log...")) << typed.join('\n').toStdString();
    EXPECT_TRUE(typed.join('\n').contains(kv::dialogs::kLayerConfiguration))
        << typed.join('\n').toStdString();
    kv::SetLogReadOnly(doc_, QString(), QString(), false);
    EXPECT_EQ(Stored(), before);
    RecordProperty("typed", typed.join(" ; ").toStdString());
}

// A line of one well (its access taken back, a log format) guards the forms
// whose rows belong to a well; every record form of the registry whose table
// names no well (a dictionary, a list, a setting) stays writable, without the
// line. Which table names a well is read from the database's columns.
TEST_F(RecordForms, ALineOfOneWellLeavesTheFormsOfNoWellWritable) {
    OpenLog({3});
    SeedRows();
    const QString line = QStringLiteral("You (GEO) have no access to the well W1: nothing is saved here.");
    kv::SetLogReadOnly(doc_, line, QStringLiteral("Told once."), false, QStringLiteral("W1"));
    const bool postgres = db_->engine() == kv::DbEngine::PostgreSQL;
    const auto namesAWell = [&](const QString& table) {
        const auto columns =
            postgres ? db_->selectTexts("SELECT column_name FROM information_schema.columns WHERE "
                                        "lower(table_name) = lower(?) AND table_schema = current_schema()",
                                        {table})
                     : db_->selectTexts("SELECT name FROM pragma_table_info(?)", {table});
        for (const QStringList& c : columns) {
            const QString name = c.value(0).toUpper();
            if (name == "UWI" || name.endsWith("_UWI") || name == "PRJ_ID" || name == "LOG_ID")
                return true;
        }
        return false;
    };
    QStringList seen, faults;
    ForEachRecordForm(
        [&](QWidget* window, const QString& what) {
            if (!what.contains("(modal ") && !kv::LogOfWindow(window))
                kv::AttachToLog(window, doc_);
            QCoreApplication::processEvents();
            CRecordProtocol* form = kv::RecordFormIn(window);
            CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
            if (!rs)
                return;
            QString table = rs->tableName();
            if (table.isEmpty())
                table = rs->describeTable().name;
            if (table.isEmpty() || table.contains(' '))
                return;
            const bool ofWell = namesAWell(table);
            auto* note = window->findChild<QLabel*>("readOnlyNote", Qt::FindDirectChildrenOnly);
            const bool lined = note && note->isVisibleTo(window) && note->text() == line;
            if (ofWell && !lined)
                faults << what + " (" + table + "): no line";
            if (!ofWell && (lined || !WindowMayWrite(window)))
                faults << what + " (" + table + "): read-only";
            seen << what + " (" + table + (ofWell ? ", a well's)" : ", no well's)");
        },
        true, false);
    kv::SetLogReadOnly(doc_, QString(), QString(), false);
    EXPECT_EQ(faults, QStringList()) << faults.join('\n').toStdString();
    EXPECT_TRUE(seen.join('\n').contains("KV_GEOLOGY_DICTIONARY, no well's")) << seen.join('\n').toStdString();
    EXPECT_TRUE(seen.join('\n').contains("a well's")) << seen.join('\n').toStdString();
    std::cout << seen.join('\n').toStdString() << std::endl;
}

// Another login on the server, granted the well, opens every record form of
// the registry, the Well and Log forms of the Edit menu and every Layer
// Configuration sheet of the log on a stored row and types into it; the
// owner then takes the well off the access list. A Save pressed before the
// program read the list again, then every record button, every page of a
// sheet and its OK: nothing offers to save, nothing says the row was
// deleted (the server hides it), a refusal names the missing access, the
// typing stays on view and the row stays as stored.
TEST_F(RecordForms, AfterARevokeOnTheServerNoFormOffersASaveNorSaysDeleted) {
    if (!db_.isPostgres())
        GTEST_SKIP() << "SQLite has no logins: the access list is advisory";
    std::unique_ptr<kvtest::TestRole>& ben = login_;
    beforeStart_ = [&](CKelvaneApp& app) {
        app.m_fnConnectDialog = [&ben](CKelvaneApp& a) {
            a.AttachConnection(&ben->db(), false, kvtest::testDsn(), ben->user(), ben->password(),
                               QStringLiteral("MICROSOFT JET"));
            return true;
        };
    };
    QTemporaryDir home;
    OpenLog({3}, [&](CDynaDatabase& db) {
        for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
            try {
                kvtest::PutTiedRow(db, l, "W1", 1, home.path());
            } catch (const kv::DbError&) {
                // a key that allows one row per well
            }
        db.execute("UPDATE KV_WELL SET STORAGE_UNITS = 'Metric' WHERE STORAGE_UNITS IS NULL");
        db.execute("UPDATE KV_PROJECT SET START_DATE = ? WHERE START_DATE IS NULL",
                   {QDateTime(QDate(2003, 1, 5), QTime(0, 0))});
        // W1 is ben's alone, not every login's.
        db.execute("DELETE FROM KV_ACCESS_CONTROL_LIST");
        ben = std::make_unique<kvtest::TestRole>(db_, "ben", kvtest::TestRole::Kind::Member);
        ben->grantWell("W1");
    });
    ASSERT_TRUE(ben && doc_);
    app_->ColleagueChanges()->SetInterval(0);
    const kv::DbEngine engine = db_->engine();
    const QString rowId = db_->rowIdColumn();
    const auto granted = [this, &ben] {
        return !db_->selectTexts("SELECT 1 FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1' AND "
                                 "AC_GRANTEE_ID = ?",
                                 {ben->grantee()})
                    .empty();
    };
    // Each form opens with the well granted again and the log seeing it.
    beforeEachForm_ = [&] {
        if (!granted())
            ben->grantWell("W1");
        if (!doc_ || kv::ReadOnlyLineOf(doc_).isEmpty())
            return;
        QTest::keyClick(main_, Qt::Key_Shift);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !doc_ || kv::ReadOnlyLineOf(doc_).isEmpty(); }, 5000))
            << "the log did not see the grant again";
        Settle();
    };
    QStringList swept, faults;
    const auto boxesWith = [this](const QStringList& words) {
        QStringList out;
        for (const QString& q : Questions())
            for (const QString& w : words)
                if (q.contains(w, Qt::CaseInsensitive)) {
                    out << q;
                    break;
                }
        return out;
    };
    const QStringList offers = {"Would you like to save", "Save it before", "Do you really want to change",
                                "has deleted", "deleted"};
    ForEachRecordForm(
        [&](QWidget* window, const QString& what) {
            SCOPED_TRACE(what.toStdString());
            CRecordProtocol* form = kv::RecordFormIn(window);
            CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
            // Forms on a stored row of the well, writable before the revoke
            // (a dictionary's rows are no well's: the revoke leaves it be).
            if (!rs || !rs->IsOpen() || rs->IsEOF() || !rs->rowIdentity() || rs->tableName().isEmpty() ||
                !WindowMayWrite(window) || !form->RowsBelongToAWell())
                return;
            if (!what.contains("(modal ") && !kv::LogOfWindow(window))
                kv::AttachToLog(window, doc_);
            const auto fields = TextFields(window);
            if (fields.empty())
                return;
            const QString rowSql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(kv::sqlName(rs->tableName(), engine), rowId);
            const QVariant id = qlonglong(rs->rowIdentity());
            const auto stored = db_->selectTexts(rowSql, {id});
            QPointer<QWidget> guard(window);
            QPointer<QWidget> field = fields.front().second;
            kvtest::TypeInto(field, QStringLiteral("Kept typing"));
            QCoreApplication::processEvents();
            const QString text = FieldText(field);
            db_->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_OBJECT_ID = 'W1'");
            QStringList shown;
            // Save before the program read the list again: whatever is asked is answered Yes.
            ui_->boxes.clear();
            if (QPushButton* save = Button(window, "Save"); save && save->isEnabled()) {
                ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
                QTest::mouseClick(save, Qt::LeftButton);
                QCoreApplication::processEvents();
                for (const QString& q : boxesWith({"deleted"}))
                    faults << what + ": Save: " + q;
                // The question any Save of a stored row asks, a field to
                // correct, or the refusal: no other words.
                for (const QString& q : Questions())
                    if (!q.contains("Do you really want to change or update an existing record") &&
                        !q.startsWith("Data error found!") && !q.contains("have no access to the well W1"))
                        faults << what + ": Save said no access in other words: " + q;
                shown << Questions();
            }
            // Then every record button and every page, each question answered No.
            QString last = "Save";
            const auto pressEverything = [&] {
                for (const char* name : {"Next", "Prev", "First", "Last", "New", "Save", "Del", "OK"})
                    if (QPushButton* b = guard ? Button(window, name) : nullptr; b && b->isEnabled()) {
                        AnswerNo();
                        ui_->boxes.clear();
                        last = name;
                        QTest::mouseClick(b, Qt::LeftButton);
                        QCoreApplication::processEvents();
                        for (const QString& q : boxesWith(offers))
                            faults << what + ": " + name + ": " + q;
                        shown << Questions();
                    }
            };
            pressEverything();
            if (auto* sheet = guard ? dynamic_cast<kv::PropertySheet*>(window) : nullptr)
                if (QPointer<QTabWidget> tabs = sheet->findChild<QTabWidget*>())
                    for (int i = 0; guard && tabs && i < tabs->count(); ++i) {
                        AnswerNo();
                        ui_->boxes.clear();
                        last = "page " + QString::number(i);
                        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                          tabs->tabBar()->tabRect(i).center());
                        QCoreApplication::processEvents();
                        for (const QString& q : boxesWith(offers))
                            faults << what + ": page " + QString::number(i) + ": " + q;
                        pressEverything();
                    }
            if (!guard)
                faults << what + ": the window closed at " + last + " (" + shown.join(" | ") + ")";
            else if (!field || FieldText(field) != text)
                faults << what + ": the typing went (" + (field ? FieldText(field) : QString("no field")) + ")";
            if (db_->selectTexts(rowSql, {id}) != stored)
                faults << what + ": the stored row changed";
            swept << what + " [" + shown.join(" | ").left(160) + "]";
            // Let go at last.
            ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
        },
        true, true);
    EXPECT_EQ(faults, QStringList()) << faults.join('\n').toStdString();
    EXPECT_TRUE(swept.join('\n').contains(kv::dialogs::kFormation)) << swept.join('\n').toStdString();
    EXPECT_TRUE(swept.join('\n').contains("Well...")) << swept.join('\n').toStdString();
    EXPECT_TRUE(swept.join('\n').contains(kv::dialogs::kLayerConfiguration)) << swept.join('\n').toStdString();
    std::cout << "swept " << swept.size() << " forms and sheets:\n" << swept.join('\n').toStdString() << std::endl;
}

// Every text field the user may type into, on every record form of the
// registry and the Well and Log forms of the Edit menu, shows its column
// filled to the column's capacity (as an import or another program may
// store it): Save, Next, Prev and Exit refuse nothing and ask nothing, and
// the texts stay stored whole.
TEST_F(RecordForms, ATextAtItsColumnsCapacityIsNeverRefused) {
    OpenLog({3});
    SeedRows();
    QTemporaryDir home;
    for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
        try {
            kvtest::PutTiedRow(db_.db(), l, "W1", 1, home.path());
        } catch (const kv::DbError&) {
            // a key that allows one row per well
        }
    // The well and the log as the program makes them (the seed leaves out what their forms
    // require).
    db_->execute("UPDATE KV_WELL SET STORAGE_UNITS = 'Metric' WHERE STORAGE_UNITS IS NULL");
    db_->execute("UPDATE KV_PROJECT SET START_DATE = ? WHERE START_DATE IS NULL",
                 {QDateTime(QDate(2003, 1, 5), QTime(0, 0))});
    std::unique_ptr<CDynaDatabase> other = db_.openSecondConnection();
    const kv::DbEngine engine = db_->engine();
    const QString rowId = db_->rowIdColumn();
    // The capacity of each text column, from the table definitions.
    std::map<QString, int> capacity;
    for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
        for (const kv::archive::LayoutColumn& c : l.columns)
            if (c.kind == ColKind::Text)
                capacity[(l.table + '.' + c.name).toUpper()] = c.length;
    QStringList checked, faults;
    const auto refusals = [this] {
        QStringList out;
        for (const kvtest::ShownBox& b : ui_->boxes)
            if (b.caption == "Data Error" || b.text.contains("no more than") ||
                b.text.contains("Would you like to save") || b.text.contains("Save it before"))
                out << b.text;
        return out;
    };
    // Save, Next, Prev, First and the form's Exit, each question answered No:
    // what was refused or offered.
    const auto pressAndLeave = [&](QWidget* window) {
        ui_->boxes.clear();
        for (const char* name : {"Save", "Next", "Prev", "First"})
            if (QPushButton* b = Button(window, name); b && b->isEnabled()) {
                AnswerNo();
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
            }
        AnswerNo();
        Leave(window);
        QCoreApplication::processEvents();
        return refusals();
    };
    // What each form says of the rows as seeded (flags in no form a box
    // shows), before any text is long.
    std::map<QString, QStringList> baseline;
    // First every form names the row it shows and its text fields; then
    // those columns are filled to their capacity, as another program stores
    // them, and every form is opened on them.
    struct Planned {
        QString table;
        long long id = 0;
        QStringList columns, values;
        std::vector<QStringList> original;
    };
    std::map<QString, Planned> plan;
    ForEachRecordForm(
        [&](QWidget* window, const QString& what) {
            CRecordProtocol* form = kv::RecordFormIn(window);
            CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
            QPushButton* save = Button(window, "Save");
            if (!rs || !rs->IsOpen() || rs->IsEOF() || !rs->rowIdentity() ||
                rs->tableName().isEmpty() || !save || !save->isEnabled())
                return;
            Planned p{rs->tableName(), rs->rowIdentity()};
            const QString filters = rs->m_filter + ' ' + rs->m_keyFilter;
            for (const auto& [i, field] : TextFields(window)) {
                const QString name = rs->columnInfo(i).name;
                const auto it = capacity.find((p.table + '.' + name).toUpper());
                // The row's keys and its well stay as they are.
                if (it == capacity.end() || name.endsWith("UWI", Qt::CaseInsensitive) ||
                    filters.contains(QRegularExpression("\\b" + name + "\\b",
                                                        QRegularExpression::CaseInsensitiveOption)))
                    continue;
                QString value;
                while (value.size() < it->second)
                    value += QStringLiteral("Abcdefghi%1").arg(value.size() / 10 % 10);
                value.truncate(it->second);
                p.columns << kv::sqlName(name, engine);
                p.values << value;
            }
            if (!p.columns.isEmpty())
                plan[what] = p;
            baseline[what] = pressAndLeave(window);
        },
        true);
    const auto select = [&](const Planned& p) {
        return db_->selectTexts(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                    .arg(p.columns.join(u','), kv::sqlName(p.table, engine), rowId),
                                {QVariant(qlonglong(p.id))});
    };
    const auto write = [&](const Planned& p, const QStringList& texts) {
        QStringList sets;
        QVariantList params;
        for (int c = 0; c < p.columns.size(); ++c) {
            sets << p.columns[c] + " = ?";
            params << (texts[c].isEmpty() ? QVariant() : QVariant(texts[c]));
        }
        params << qlonglong(p.id);
        other->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(kv::sqlName(p.table, engine), sets.join(u','), rowId),
                       params);
    };
    for (auto& [what, p] : plan) {
        p.original = select(p);
        write(p, p.values);
    }
    ForEachRecordForm(
        [&](QWidget* window, const QString& what) {
            SCOPED_TRACE(what.toStdString());
            const auto planned = plan.find(what);
            CRecordProtocol* form = kv::RecordFormIn(window);
            CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
            if (planned == plan.end() || !rs || !rs->IsOpen())
                return;
            const Planned& p = planned->second;
            if (rs->rowIdentity() != p.id) {
                faults << what + ": opens on another row";
                return;
            }
            ui_->boxes.clear();
            for (const auto& [i, field] : TextFields(window)) {
                const int c = p.columns.indexOf(kv::sqlName(rs->columnInfo(i).name, engine));
                if (c >= 0 && FieldText(field) != p.values[c])
                    faults << what + ": " + p.columns[c] +
                                  QStringLiteral(" shows %1 of %2 characters")
                                      .arg(FieldText(field).size())
                                      .arg(p.values[c].size());
            }
            for (const QString& q : pressAndLeave(window))
                if (!baseline[what].contains(q))
                    faults << what + ": " + q;
            const auto after = select(p);
            if (after.empty() || after.front() != p.values)
                faults << what + ": the texts were not kept whole";
            checked << what;
        },
        true);
    for (auto& [what, p] : plan)
        if (!p.original.empty())
            write(p, p.original.front());
    EXPECT_EQ(faults, QStringList()) << faults.join('\n').toStdString();
    EXPECT_TRUE(checked.join('\n').contains("Well...")) << checked.join('\n').toStdString();
    EXPECT_TRUE(checked.join('\n').contains("Log...")) << checked.join('\n').toStdString();
    RecordProperty("checked", checked.join(" ; ").toStdString());
}

// Every window of the registry a user meets on a log, left as it was
// loaded: the record forms of the dialog registry, the Well and Log forms of
// the Edit menu, the Layer Configuration sheet of every layer, and the
// builder or tool a double click on each layer opens, with the windows its
// menu opens. The well's rows were written by another program before the
// program starts, in every table of the schema registry: texts no list of a
// window holds ("p1" in every text column, "f" for a curve's depth unit),
// upper-case codes as long as their columns, fractions where codes are
// numbers, Windows line ends, empty texts, or nothing but what finds them
// (the well's header and the log's row keep what opening the log needs; a
// second well shows the values in the Well form). Each window is opened five
// times: browsed with Next, Prev, First and Last and every page of a sheet,
// then its Exit; left by Escape; by its close box; by "?" (query mode) and
// its empty query, then Exit; after a click on another row (of its list, or
// another item on the log), then Exit. Nothing is asked, and every row of
// every table of the schema registry stays as it was, byte for byte.
// Every field of every record form that shows a text column, the pages of
// the sheets and the Well and Log forms of the Edit menu included, takes as
// many characters as the database says the column holds ("Milled tooth" in
// the bit type, a 120-character operator), whatever the form itself would
// have allowed.
TEST_F(RecordForms, EveryTextFieldTakesWhatItsColumnHolds) {
    OpenLog({3});
    SeedRows();
    const bool pg = db_->engine() == kv::DbEngine::PostgreSQL;
    // The width the database declares for a column; PostgreSQL's citext
    // declares none, and there a field takes at least what a plain text
    // column of the other engines holds.
    const auto declaredWidth = [&](const QString& table, const QString& column) {
        if (pg) {
            const auto rows = db_->selectTexts(
                "SELECT character_maximum_length FROM information_schema.columns "
                "WHERE table_schema = current_schema() AND lower(table_name) = lower(?) AND lower(column_name) = lower(?)",
                {table, column});
            return rows.empty() || rows.at(0).at(0).isEmpty() ? 255 : rows.at(0).at(0).toInt();
        }
        const auto rows = db_->selectTexts(
            "SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", {table, column});
        const QRegularExpressionMatch m =
            QRegularExpression(R"(CHAR\s*\(\s*(\d+)\s*\))", QRegularExpression::CaseInsensitiveOption)
                .match(rows.empty() ? QString() : rows.at(0).at(0));
        return m.hasMatch() ? m.captured(1).toInt() : 0; // 0: no limit declared
    };
    QStringList checked, faults;
    const auto checkForm = [&](kv::Dialog* dialog, const QString& what) {
        auto* form = dynamic_cast<CRecordProtocol*>(dialog);
        CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
        if (!rs || !rs->IsOpen() || rs->tableName().isEmpty())
            return;
        for (int i = 0; i < rs->GetFieldCount(); ++i) {
            const int control = dialog->controlOf(rs->fieldMember(i));
            QWidget* field = control >= 0 ? dialog->item(control) : nullptr;
            if (auto* combo = qobject_cast<QComboBox*>(field))
                field = combo->lineEdit();
            auto* edit = qobject_cast<QLineEdit*>(field);
            const kv::ColumnInfo column = rs->columnInfo(i);
            const bool text = column.sqlType == SQL_CHAR || column.sqlType == SQL_VARCHAR ||
                              column.sqlType == SQL_WCHAR || column.sqlType == SQL_WVARCHAR ||
                              column.sqlType == SQL_LONGVARCHAR || column.sqlType == SQL_WLONGVARCHAR;
            if (!edit || edit->isReadOnly() || !edit->isEnabled() || !text)
                continue;
            const int width = declaredWidth(rs->tableName(), column.name);
            if (width <= 0)
                continue;
            checked << rs->tableName() + '.' + column.name;
            if (edit->maxLength() < width)
                faults << QStringLiteral("%1: %2.%3 takes %4 of the %5 characters its column holds")
                              .arg(what, rs->tableName(), column.name)
                              .arg(edit->maxLength())
                              .arg(width);
        }
    };
    ForEachRecordForm(
        [&](QWidget* window, const QString& what) {
            if (auto* sheet = dynamic_cast<kv::PropertySheet*>(window)) {
                for (int p = 0; p < sheet->pageCount(); ++p) {
                    sheet->setActivePage(p);
                    QCoreApplication::processEvents();
                    checkForm(sheet->page(p), what + ", page " + sheet->page(p)->title());
                }
                return;
            }
            checkForm(dynamic_cast<kv::Dialog*>(kv::RecordFormIn(window)), what);
        },
        true);
    EXPECT_EQ(faults, QStringList());
    for (const char* column : {"KV_BIT_RECORD.BIT_TYPE", "KV_WELL.OPERATOR", "KV_WELL.SURFACE_LOCATION"})
        EXPECT_TRUE(checked.contains(column, Qt::CaseInsensitive)) << column << " was not checked";
}

TEST_F(RecordForms, AWindowLeftAsLoadedOnValuesNoListHoldsAsksNothingAndWritesNothing) {
    SweepWindowsLeftAsLoaded(Written::ShortCodes);
}
TEST_F(RecordForms, AWindowLeftAsLoadedOnLongUpperCaseCodesAsksNothingAndWritesNothing) {
    SweepWindowsLeftAsLoaded(Written::LongUpperCodes);
}
TEST_F(RecordForms, AWindowLeftAsLoadedOnWindowsLineEndsAsksNothingAndWritesNothing) {
    SweepWindowsLeftAsLoaded(Written::WindowsLineEnds);
}
TEST_F(RecordForms, AWindowLeftAsLoadedOnEmptyTextsAsksNothingAndWritesNothing) {
    SweepWindowsLeftAsLoaded(Written::EmptyTexts);
}
TEST_F(RecordForms, AWindowLeftAsLoadedOnEmptyFieldsAsksNothingAndWritesNothing) {
    SweepWindowsLeftAsLoaded(Written::Nothing);
}

// Every record form the Reports and Data menus open on a log (and the
// curves of the dialog registry), on a stored row with a field to type in.
// Another login renames that row in that field and enters a copy of it that
// sorts before it. The user types into the same field and saves: the question
// names the field by its label, and No shows the same row as stored now;
// Save then writes that row alone. New, then Save, never writes over it, and
// adds a row unless the form refuses the copy.
TEST_F(RecordForms, AColleaguesRenameAndRowBeforeLeaveEachFormOnItsRowAndNewAdds) {
    OpenLog({3});
    SeedRows();
    QTemporaryDir home;
    // A row of short values in every table, where the well has none yet.
    for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
        try {
            kvtest::PutTiedRow(db_.db(), l, "W1", 1, home.path());
        } catch (const kv::DbError&) {
            // a key that allows one row per well
        }
    // Rows the forms' own filters look for: plugs of the group the form
    // opens on, a date format of the list, a survey prognosis beside the
    // survey, a core and a sample description of their own depths.
    db_->execute("UPDATE KV_CORE_PLUG_DATA SET GROUP_ID = '1'");
    db_->execute("UPDATE KV_DRILLING_SCHEDULE SET DISPLAY_FORMAT = 'MM/DD/YYYY'");
    for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
        if (l.table == QLatin1String("KV_DIRECTIONAL_SURVEY")) {
            QStringList columns, values;
            for (const kv::archive::LayoutColumn& c : l.columns) {
                columns << c.name;
                values << (c.name == QLatin1String("ID")          ? QStringLiteral("'Prognosed'")
                           : c.name == QLatin1String("PROGNOSIS") ? QStringLiteral("'y'")
                                                                   : c.name);
            }
            db_->execute(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (%1) SELECT %2 FROM KV_DIRECTIONAL_SURVEY")
                             .arg(columns.join(u','), values.join(u',')));
        }
    db_->execute("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, DESC_TYPE, TEXT) "
                 "VALUES ('W1', 1000, 1002, 'Cored sandstone', 100, 'C', 'fine grained'), "
                 "('W1', 1004, 1006, 'Sandstone cuttings', 100, NULL, 'medium grained')");
    std::unique_ptr<CDynaDatabase> colleague = db_.openSecondConnection();
    const QString rowId = db_->rowIdColumn();
    QStringList checked, left; // the forms checked, and those left with why
    const auto check = [&](QWidget* window, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        CRecordProtocol* form = kv::RecordFormIn(window);
        auto* dlg = dynamic_cast<kv::Dialog*>(form);
        CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
        QPushButton* save = dlg ? Button(window, "Save") : nullptr;
        // A form that only shows its rows (to pick one from) has none in edit.
        const bool readsOnly = !save || !save->isEnabled();
        if (!dlg || !rs || !rs->IsOpen() || rs->IsEOF() || (!readsOnly && !rs->rowIdentity()) ||
            (!readsOnly && form->m_nEditState != CRecordProtocol::StateEditing)) {
            left << what + QStringLiteral(" (no stored row in edit: %1 %2)").arg(form ? form->m_nEditState : -1).arg(rs && rs->IsOpen());
            return;
        }
        // A text field the user can type eight letters into (or that shows them).
        int field = -1;
        QWidget* edit = nullptr;
        for (int i = 0; i < rs->GetFieldCount() && !edit; ++i) {
            const int type = rs->columnInfo(i).sqlType;
            if (type != 1 && type != 12 && type != -1 && type != -8 && type != -9 && type != -10)
                continue;
            const int control = dlg->controlOf(rs->fieldMember(i));
            QWidget* e = control >= 0 ? dlg->item(control) : nullptr;
            if ((readsOnly ? e && e->isVisible() : TakesText(e, 8)) && !FieldText(e).isEmpty()) {
                field = i;
                edit = e;
            }
        }
        // A form of numbers only: a number field (its last, the first is
        // mostly a depth the others hang on), typed numbers.
        bool numeric = false;
        for (int i = rs->GetFieldCount() - 1; i >= 0 && !edit && !readsOnly; --i) {
            const int type = rs->columnInfo(i).sqlType;
            if (type != 2 && type != 3 && type != 4 && type != 5 && type != 6 && type != 7 && type != 8 && type != -5)
                continue;
            const int control = dlg->controlOf(rs->fieldMember(i));
            QWidget* e = control >= 0 ? dlg->item(control) : nullptr;
            if (TakesText(e, 8) && !FieldText(e).isEmpty()) {
                field = i;
                edit = e;
                numeric = true;
            }
        }
        if (!edit) {
            left << what + " (no field)";
            return;
        }
        // Their value, their copy's (sorting first), mine twice, a new record's.
        const QStringList values = numeric ? QStringList{"1.25", "0.5", "1.5", "1.75", "2.25"}
                                           : QStringList{"Their 1", "0 Their", "Mine 1", "Mine 2", "New 1"};
        const auto literal = [&](const QString& v) { return numeric ? v : kv::sqlQuote(v); };
        const auto same = [&](const QString& shown, const QString& v) {
            return numeric ? std::abs(shown.toDouble() - v.toDouble()) < 1e-9 : shown == v;
        };
        const kv::DbEngine engine = db_->engine();
        // (A set that only reads names no table of its own: its class does.)
        QString tableName = rs->tableName();
        for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
            if (tableName.isEmpty() && l.className == QString::fromStdString(typeid(*rs).name()).remove(QRegularExpression("^[0-9]+")))
                tableName = l.table;
        const QString table = kv::sqlName(tableName, engine);
        // A form that only shows rows holds no identity: its row is the one
        // whose field holds what the form shows.
        const long long id = rs->rowIdentity() ? rs->rowIdentity()
                                               : db_->selectTexts(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                                      .arg(rowId, table,
                                                                           kv::sqlName(rs->columnInfo(field).name, engine)),
                                                                  {FieldText(edit)})
                                                     .at(0)
                                                     .at(0)
                                                     .toLongLong();
        const QString column = kv::sqlName(rs->columnInfo(field).name, engine);
        QString label = dlg->fieldCaption(dlg->controlOf(rs->fieldMember(field)));
        if (label.isEmpty())
            label = rs->columnInfo(field).name;
        const auto rows = [&] {
            return db_->selectTexts(QStringLiteral("SELECT %1, * FROM %2 ORDER BY %1").arg(rowId, table));
        };
        const auto stored = [&] {
            return db_->selectTexts(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, rowId),
                                    {QVariant(qlonglong(id))});
        };
        // Their rename, and a copy of the row that sorts before it.
        colleague->execute(QStringLiteral("UPDATE %1 SET %2 = %4 WHERE %3 = ?").arg(table, column, rowId, literal(values[0])),
                           {QVariant(qlonglong(id))});
        QStringList columns;
        for (int i = 0; i < rs->GetFieldCount(); ++i)
            columns << kv::sqlName(rs->columnInfo(i).name, engine);
        QStringList copied = columns;
        copied[field] = literal(values[1]);
        try {
            colleague->execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?")
                                   .arg(table, columns.join(u','), copied.join(u','), rowId),
                               {QVariant(qlonglong(id))});
        } catch (const kv::DbError&) {
            // a key the copy repeats: the rename alone moves the row
        }
        const auto theirs = rows();
        if (readsOnly) {
            // Shown again, the form stays on the row it showed and writes nothing.
            QPushButton* reshow = Button(window, "Undo");
            ASSERT_TRUE(reshow && reshow->isEnabled()) << "no way to show the row again";
            QTest::mouseClick(reshow, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_FALSE(same(FieldText(edit), values[1])) << "the form moved to the row inserted before it";
            EXPECT_EQ(rows(), theirs) << "showing wrote";
            checked << what + " (reads only)";
            return;
        }

        ui_->boxes.clear();
        ui_->answers.clear();
        ui_->whileShown = [this](const kvtest::ShownBox& b) {
            if (b.text.startsWith("Another user has changed"))
                ui_->answers.push_front(kv::IdNo);
        };
        kvtest::TypeInto(edit, values[2]);
        QTest::mouseClick(Button(window, "Save"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QStringList asked;
        for (const QString& q : Questions())
            if (q.startsWith("Another user has changed"))
                asked << q;
        // A seeded row the form's own checks refuse is no row to save.
        if (asked.isEmpty() && std::any_of(ui_->boxes.begin(), ui_->boxes.end(), [](const kvtest::ShownBox& b) {
                return b.caption == "Data Error";
            })) {
            left << what + " (refused: " + Questions().join(" | ") + ")";
            ui_->whileShown = nullptr;
            return;
        }
        ASSERT_EQ(asked.size(), 1) << Questions().join(" | ").toStdString();
        EXPECT_TRUE(asked.front().contains(QStringLiteral("Stored now:\n%1:\t%2").arg(label, values[0])))
            << asked.front().toStdString();
        EXPECT_EQ(rows(), theirs) << "No wrote";
        EXPECT_EQ(rs->rowIdentity(), id) << "No shows another row";
        EXPECT_TRUE(same(FieldText(edit), values[0])) << FieldText(edit).toStdString();

        kvtest::TypeInto(edit, values[3]);
        QTest::mouseClick(Button(window, "Save"), Qt::LeftButton);
        QCoreApplication::processEvents();
        const auto mine = rows();
        ASSERT_EQ(mine.size(), theirs.size());
        for (size_t r = 0; r < mine.size(); ++r)
            if (mine[r].at(0).toLongLong() != id)
                EXPECT_EQ(mine[r], theirs[r]) << "Save wrote another row";
        EXPECT_TRUE(same(stored().at(0).at(0), values[3])) << stored().at(0).at(0).toStdString();

        // New, the fields filled as the row shows them, the field typed anew.
        std::vector<std::pair<QLineEdit*, QString>> shown;
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly())
                shown.emplace_back(e, e->text());
        QPushButton* add = Button(window, "New");
        if (!add || !add->isEnabled()) {
            left << what + " (no New)";
            return;
        }
        QTest::mouseClick(add, Qt::LeftButton);
        QCoreApplication::processEvents();
        for (const auto& [e, text] : shown)
            if (e && e->isVisible() && e->isEnabled() && e->text().isEmpty() && !text.isEmpty())
                e->setText(text); // seeded texts hold letters no key types
        kvtest::TypeInto(edit, values[4]);
        ui_->boxes.clear();
        QTest::mouseClick(Button(window, "Save"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(same(stored().at(0).at(0), values[3])) << "New then Save wrote over the row shown";
        const bool refused = std::any_of(ui_->boxes.begin(), ui_->boxes.end(), [](const kvtest::ShownBox& b) {
            return b.caption == "Database Error" || b.caption == "Data Error";
        });
        if (!refused)
            EXPECT_EQ(rows().size(), mine.size() + 1) << "New then Save added no row";
        ui_->whileShown = nullptr;
        checked << what;
    };
    ForEachRecordForm(check);
    EXPECT_EQ(left, QStringList()) << left.join('\n').toStdString() << "\nchecked:\n" << checked.join('\n').toStdString();
    RecordProperty("checked", checked.join(" ; ").toStdString());
    RecordProperty("left", left.join(" ; ").toStdString());
}

// Typing in the Formation form is offered at its Exit once; Yes stores it and
// closes the form. File > Close with typing in it offers Cancel, which keeps
// the log and the form with the typing; No then closes both.
TEST_F(RecordForms, TypingIsOfferedOnceYesSavesAndClosesCloseLogMayBeCancelled) {
    OpenLog({3});
    SeedRows();
    const auto openForm = [this]() -> QPointer<QWidget> {
        const std::set<QWidget*> open = TopLevels();
        main_->executeCommand(6036); // Reports > Formation...
        Settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !open.count(w) && kv::RecordFormIn(w))
                return w;
        return nullptr;
    };
    const auto firstField = [](QWidget* form) -> QLineEdit* {
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && e->text() == "Alpha Fm")
                return e;
        return nullptr;
    };
    QPointer<QWidget> form = openForm();
    ASSERT_TRUE(form);
    QTest::mouseClick(Button(form, "First"), Qt::LeftButton);
    QPointer<QLineEdit> name = firstField(form);
    ASSERT_TRUE(name) << "the form does not show the first formation";
    kvtest::TypeInto(name, "Alpha Sandstone");
    ASSERT_TRUE(kv::HoldsTyping(form));

    // Yes saves and closes, asked once.
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes, kv::IdYes, kv::IdYes};
    Leave(form);
    Settle();
    int questions = 0; // about the typing (the save's own confirmation of a change aside)
    for (const kvtest::ShownBox& b : ui_->boxes)
        questions += b.text.startsWith("Changes made") || b.text.startsWith("Save what was typed");
    EXPECT_EQ(questions, 1) << Questions().join(" | ").toStdString();
    EXPECT_TRUE(!form || !form->isVisible()) << "Yes saved but kept the form";
    EXPECT_EQ(db_->selectTexts("SELECT FORMATION FROM KV_FORMATION WHERE ID = 1").at(0).at(0), "Alpha Sandstone");

    // File > Close with typing: Cancel keeps both.
    form = openForm();
    ASSERT_TRUE(form);
    QTest::mouseClick(Button(form, "First"), Qt::LeftButton);
    name = nullptr;
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (e->isVisible() && e->text() == "Alpha Sandstone")
            name = e;
    ASSERT_TRUE(name);
    kvtest::TypeInto(name, "Alpha Shale");
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel};
    main_->executeCommand(57602);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes.front().style & kv::mb::ButtonMask, unsigned(kv::mb::YesNoCancel));
    ASSERT_TRUE(doc_ && main_->activeChild() == frame_) << "Cancel closed the log";
    ASSERT_TRUE(form && form->isVisible() && name) << "Cancel closed the form";
    EXPECT_EQ(name->text(), "Alpha Shale");
    // No closes the log and the form, storing nothing.
    ui_->boxes.clear();
    ui_->answers = {kv::IdNo, kv::IdNo};
    main_->executeCommand(57602);
    Settle();
    EXPECT_EQ(ui_->boxes.size(), 1u) << Questions().join(" | ").toStdString();
    EXPECT_TRUE(!form || !form->isVisible());
    EXPECT_EQ(db_->selectTexts("SELECT FORMATION FROM KV_FORMATION WHERE ID = 1").at(0).at(0), "Alpha Sandstone");
}

// The Core Plugs form's Exit (its OK button) with a plug typed in part:
// the typing is offered, Yes to correct keeps the form, No leaves it and
// stores nothing.
TEST_F(RecordForms, AnExitBoundToOkOffersTheTyping) {
    OpenLog({3});
    int runs = 0;
    kv::setModalDriver([&](QDialog& d) {
        auto* plugs = dynamic_cast<CCorePlugDlg*>(&d);
        if (!plugs) {
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
            return;
        }
        ++runs;
        auto* top = qobject_cast<QLineEdit*>(plugs->item(CCorePlugDlg::IdTop));
        ASSERT_TRUE(top);
        kvtest::TypeInto(top, "1001.5");
        ui_->boxes.clear();
        ui_->answers = {kv::IdYes}; // correct it
        Leave(plugs);
        ASSERT_EQ(ui_->boxes.size(), 1u) << "the Exit dropped the typing without a word";
        EXPECT_TRUE(ui_->boxes.front().text.startsWith("Data error found!")) << ui_->boxes.front().text.toStdString();
        ASSERT_FALSE(plugs->isEnded()) << "Yes to correct it closed the form";
        EXPECT_EQ(top->text(), "1001.5");
        ui_->answers = {kv::IdNo};
        Leave(plugs);
        EXPECT_TRUE(plugs->isEnded());
    });
    main_->executeCommand(10346); // Reports > Core Plugs...
    Settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_CORE_PLUG_DATA").at(0).at(0), "0");
}

// A rebuild that waits for a tool the user kept with its typing (View >
// Refresh Data asks, Cancel) does not close the tool once the typing is gone:
// the panes are built again when the user closes it.
TEST_F(RecordForms, ARebuildThatWaitedKeepsTheToolTheUserHolds) {
    OpenLog({74}); // Core Interval Tests
    const QPoint at(Pane(0)->width() / 2, doc_->DepthToPixel(1005));
    QPointer<QWidget> tool = OpenTool(0, at);
    ASSERT_TRUE(tool);
    QPointer<QLineEdit> field;
    for (QLineEdit* e : tool->findChildren<QLineEdit*>())
        if (!field && e->isVisible() && e->isEnabled() && !e->isReadOnly())
            field = e;
    ASSERT_TRUE(field);
    const QString shown = field->text();
    kvtest::TypeInto(field, "1005.5");
    ASSERT_TRUE(kv::HoldsTyping(tool));
    QPointer<CPaneView> pane = Pane(0);
    ui_->boxes.clear();
    ui_->answers = {kv::IdCancel};
    main_->executeCommand(10203); // View > Refresh Data
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u) << "the typing was not asked about";
    ASSERT_TRUE(tool && tool->isVisible());
    // The user takes the typing back: nothing holds the rebuild now.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (shown.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, shown);
    ASSERT_FALSE(kv::HoldsTyping(tool));
    ASSERT_TRUE(kvtest::ReloadsSettled());
    Settle();
    EXPECT_TRUE(tool && tool->isVisible()) << "the rebuild closed the tool the user holds open";
    EXPECT_TRUE(pane) << "the panes were built again under the tool";
    // Closed by the user: the panes are built again.
    ui_->answers = {kv::IdNo};
    if (tool)
        Leave(tool);
    Settle();
    ASSERT_TRUE(kvtest::ReloadsSettled());
    Settle();
    EXPECT_FALSE(pane) << "the rebuild that waited never ran";
}

// Every record form of the dialog registry, modeless or modal: every field of
// a new record typed "1-1-7"; a field the save refuses for it is typed what it
// takes (a number with more decimals than most keep, a date, a code, an entry
// of its list) until the save writes. Each field then shows what was typed,
// each number column holds the number typed, or the save says how it is
// stored: none is cut to a leading number or rounded without a word.
//
// A form of several pages then works as on a drilling day: each further page
// of the record just made is typed and saved twice; New on the first page
// makes another record, and each of its pages is typed and saved twice.
// Nothing asks about another user, and every page is stored as typed.
TEST_F(RecordForms, ATypedValueComesBackAsTypedOrTheSaveSaysSo) {
    OpenLog({3});
    const QString rowId = db_->rowIdColumn();
    QStringList tried, unsaved, silent;
    std::map<QString, int> readBack; // the values read back from the table, by form
    QStringList pagesDone, pageFaults;
    // The page `index` of a sheet brought to the front by a click on its tab.
    const auto showPage = [](kv::PropertySheet* sheet, int index) {
        auto* tabs = sheet->findChild<QTabWidget*>();
        QTabBar* bar = tabs ? tabs->tabBar() : nullptr;
        if (!bar)
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QCoreApplication::processEvents();
        return sheet->activeIndex() == index;
    };
    // Every field of the front page's record typed a number of its own and
    // left with Tab, then Save clicked: the faults found, by the page's title.
    const auto typeAndSave = [&](kv::PropertySheet* sheet, int round, const QString& what) {
        CRecordProtocol* form = kv::RecordFormIn(sheet);
        auto* page = dynamic_cast<kv::PropertyPage*>(form);
        CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
        QPushButton* save = page ? Button(page, "Save") : nullptr;
        const QString where = QStringLiteral("%1, page \"%2\", save %3").arg(what, page ? page->title() : QString()).arg(round);
        if (!rs || !save || !save->isEnabled()) {
            pageFaults << where + ": no Save";
            return;
        }
        std::vector<std::pair<int, QPointer<QLineEdit>>> fields; // by column
        int k = 0;
        for (int i = 0; i < rs->GetFieldCount(); ++i) {
            const int control = page->controlOf(rs->fieldMember(i));
            auto* e = control >= 0 ? qobject_cast<QLineEdit*>(page->item(control)) : nullptr;
            if (!e || !e->isVisible() || !e->isEnabled() || e->isReadOnly())
                continue;
            kvtest::TypeInto(e, QStringLiteral("%1.25").arg(round * 100 + ++k));
            QTest::keyClick(e, Qt::Key_Tab);
            QCoreApplication::processEvents();
            fields.emplace_back(i, e);
        }
        // What the fields show when Save is clicked (a typed depth fills in
        // others). A field the save refuses for its length is typed a digit.
        std::map<int, QString> shown;
        QStringList said;
        const unsigned long long writes = db_->writeSerial();
        for (int attempt = 0; attempt < 6; ++attempt) {
            shown.clear();
            for (const auto& [i, e] : fields)
                if (e)
                    shown[i] = e->text();
            ui_->boxes.clear();
            ui_->answers = {kv::IdOk, kv::IdOk, kv::IdOk};
            QTest::mouseClick(save, Qt::LeftButton);
            QCoreApplication::processEvents();
            said.clear();
            for (const kvtest::ShownBox& b : ui_->boxes)
                said << b.text;
            auto* refused = page->failedControl() ? qobject_cast<QLineEdit*>(page->item(page->failedControl())) : nullptr;
            if (db_->writeSerial() != writes || !said.join('\n').contains("Data error") || !refused)
                break;
            kvtest::TypeInto(refused, QString::number(attempt + 2));
            QTest::keyClick(refused, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        for (const QString& text : said)
            if (text.contains("another user", Qt::CaseInsensitive))
                pageFaults << where + ": " + text;
        if (db_->writeSerial() == writes) {
            pageFaults << where + ": nothing stored {" + said.join(" | ") + "}";
            return;
        }
        const long long id = rs->IsOpen() ? rs->rowIdentity() : 0;
        if (!id) {
            pageFaults << where + ": the page shows no stored row";
            return;
        }
        if (said.join('\n').contains("Stored otherwise than typed"))
            return;
        for (const auto& [i, text] : shown) {
            const auto stored = db_->selectTexts(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(kv::sqlName(rs->columnInfo(i).name, db_->engine()), kv::sqlName(rs->tableName(), db_->engine()),
                         rowId),
                {QVariant(qlonglong(id))});
            const QString storedText = stored.empty() ? QString() : stored.at(0).at(0);
            bool a = false, b = false;
            const double typedValue = text.toDouble(&a), storedValue = storedText.toDouble(&b);
            ++readBack[what + ", page " + page->title()];
            if (a && b ? std::abs(typedValue - storedValue) > 1e-9 * std::max(1.0, std::abs(typedValue)) : text != storedText)
                pageFaults << where + ": " + rs->columnInfo(i).name + " shows \"" + text + "\", stored \"" + storedText + "\"";
        }
    };
    const auto everyPage = [&](kv::PropertySheet* sheet, const QString& what) {
        for (int round = 1; round <= 2; ++round) {
            const int first = round == 1 ? 1 : 0;
            if (round == 2) {
                // Another record, made with New on the first page.
                if (!showPage(sheet, 0)) {
                    pageFaults << what + ": the first page does not come to the front";
                    return;
                }
                QPushButton* add = Button(sheet->activePage(), "New");
                if (!add || !add->isEnabled()) {
                    pageFaults << what + ": no New";
                    return;
                }
                QTest::mouseClick(add, Qt::LeftButton);
                QCoreApplication::processEvents();
            }
            for (int p = first; p < sheet->pageCount(); ++p) {
                if (!showPage(sheet, p)) {
                    pageFaults << what + QStringLiteral(": page %1 does not come to the front").arg(p);
                    return;
                }
                for (int time = 0; time < (p == 0 ? 1 : 2); ++time)
                    typeAndSave(sheet, 10 * round + 2 * p + time, what);
            }
        }
        // Each page had fields read back.
        for (int p = 0; p < sheet->pageCount(); ++p)
            if (!readBack[what + ", page " + sheet->page(p)->title()])
                pageFaults << what + ", page " + sheet->page(p)->title() + ": nothing typed was read back";
        pagesDone << what;
    };
    const auto tryFields = [&](QWidget* window, const QString& what) {
        CRecordProtocol* form = kv::RecordFormIn(window);
        auto* dialog = form ? dynamic_cast<kv::Dialog*>(form) : nullptr;
        QPushButton* save = dialog ? Button(dialog, "Save") : nullptr;
        if (!dialog || !save || !save->isEnabled())
            return; // a form that only shows rows
        if (QPushButton* add = Button(dialog, "New"); add && add->isEnabled())
            QTest::mouseClick(add, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The fields of the record (not the form's tools beside them).
        CExtRecordset* rs = form->OnGetRecordset();
        std::map<QWidget*, int> ofRecord; // with the column's type
        for (int i = 0; rs && i < rs->GetFieldCount(); ++i)
            if (const int control = dialog->controlOf(rs->fieldMember(i)); control >= 0)
                ofRecord[dialog->item(control)] = rs->columnInfo(i).sqlType;
        // A date is shown back in the date format, whatever form it was typed in.
        const auto isDate = [&](QWidget* field) {
            const int t = ofRecord.count(field) ? ofRecord.at(field) : 0;
            return t == 9 || t == 10 || t == 11 || (t >= 91 && t <= 93);
        };
        // Each field typed and left with Tab, as the user goes on. A field
        // then holds what was typed into it, or what the form filled in as
        // another field was typed (a TVD from the MD): what the user sees.
        std::vector<QPointer<QLineEdit>> fields;
        std::map<QWidget*, QString> expected;
        const auto typeAndLeave = [&](QWidget* box, const QString& text) {
            std::map<QWidget*, QString> before;
            for (const QPointer<QLineEdit>& f : fields)
                if (f)
                    before[f] = f->text();
            kvtest::TypeInto(box, text);
            QWidget* typedIn = box;
            if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
                typedIn = combo->lineEdit();
            // What the keys made (a field may take fewer characters).
            const QString keyed = qobject_cast<QLineEdit*>(typedIn) ? qobject_cast<QLineEdit*>(typedIn)->text() : text;
            QTest::keyClick(typedIn, Qt::Key_Tab);
            QCoreApplication::processEvents();
            for (const QPointer<QLineEdit>& f : fields)
                if (f && f != typedIn && f->text() != before[f])
                    expected[f] = f->text();
            expected[typedIn] = keyed;
        };
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
            if (field->isVisible() && field->isEnabled() && !field->isReadOnly() && ofRecord.count(field)) {
                fields.emplace_back(field);
                typeAndLeave(field, "1-1-7");
            }
        // What a refused field is typed next, in turn.
        static const QStringList kTakes = {"12.3456789", "2", "2010-01-01", "2010-01-01 10:00", "A1"};
        std::map<QWidget*, int> turns;
        bool saved = false;
        QStringList said;
        for (int round = 0; round < 60 && !saved && save->isEnabled(); ++round) {
            ui_->boxes.clear();
            ui_->answers = {kv::IdYes, kv::IdOk, kv::IdOk, kv::IdOk};
            const unsigned long long writes = db_->writeSerial();
            QTest::mouseClick(save, Qt::LeftButton);
            QCoreApplication::processEvents();
            said.clear();
            for (const kvtest::ShownBox& b : ui_->boxes)
                said << b.text;
            const bool refusedAll = said.join('\n').contains("Data error") || said.join('\n').contains("Data Error");
            saved = db_->writeSerial() != writes && !refusedAll;
            if (saved)
                break;
            QWidget* refused = dialog->failedControl() ? dialog->item(dialog->failedControl()) : nullptr;
            int& turn = turns[refused];
            auto* combo = qobject_cast<QComboBox*>(refused);
            if (combo && turn < combo->count()) {
                // The next entry of its list, as the user steps to it.
                combo->setFocus();
                QTest::keyClick(combo, Qt::Key_Down);
                ++turn;
            } else if (combo && combo->isEditable() && turn - combo->count() < kTakes.size()) {
                typeAndLeave(combo, kTakes.at(turn++ - combo->count()));
            } else if (auto* line = qobject_cast<QLineEdit*>(refused); line && turn < kTakes.size()) {
                typeAndLeave(line, kTakes.at(turn++));
            } else {
                break; // refused for something no typing mends
            }
        }
        if (!saved) {
            unsaved << what + " {" + said.join(" | ") + "}";
        } else {
            tried << what;
            const bool explained = said.join('\n').contains("Stored otherwise than typed");
            // The form shows the row saved, or has gone on to a new one.
            const QString table = rs ? rs->tableName() : QString();
            long long id = rs && rs->IsOpen() ? rs->rowIdentity() : 0;
            const bool showsSaved = id != 0;
            if (!id && !table.isEmpty())
                id = db_->selectTexts(QStringLiteral("SELECT MAX(%1) FROM %2").arg(rowId, kv::sqlName(table, db_->engine())))
                         .at(0)
                         .at(0)
                         .toLongLong();
            for (const QPointer<QLineEdit>& field : fields)
            for (const QPointer<QLineEdit>& field : fields)
                if (showsSaved && field && !isDate(field) && field->text() != expected[field] && !explained)
                    silent << what + ": \"" + expected[field] + "\" came back as \"" + field->text() + "\" {" +
                                  said.join(" | ") + "}";
            // What is stored: each value as typed into its field.
            for (int i = 0; id && !table.isEmpty() && i < rs->GetFieldCount(); ++i) {
                const int control = dialog->controlOf(rs->fieldMember(i));
                auto* field = control >= 0 ? qobject_cast<QLineEdit*>(dialog->item(control)) : nullptr;
                if (!field || std::find(fields.begin(), fields.end(), field) == fields.end())
                    continue;
                if (isDate(field))
                    continue;
                const QString typedText = expected[field];
                bool number = false;
                const double typed = typedText.toDouble(&number);
                const auto stored = db_->selectTexts(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                        .arg(kv::sqlName(rs->columnInfo(i).name, db_->engine()), kv::sqlName(table, db_->engine()), rowId),
                    {QVariant(qlonglong(id))});
                const QString storedText = stored.empty() ? QString() : stored.at(0).at(0);
                bool isNumber = false;
                const double value = storedText.toDouble(&isNumber);
                const bool same = number && isNumber ? std::abs(value - typed) <= 1e-9 * std::max(1.0, std::abs(typed))
                                                     : storedText == typedText;
                ++readBack[what];
                if (!same && !explained)
                    silent << what + ": " + rs->columnInfo(i).name + " typed \"" + typedText + "\" is stored as \"" +
                                  storedText + "\"";
            }
            if (auto* sheet = dynamic_cast<kv::PropertySheet*>(window); sheet && sheet->pageCount() > 1)
                everyPage(sheet, what);
        }
        ui_->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
        if (dialog->isVisible())
            Leave(dialog);
        QCoreApplication::processEvents();
    };
    ForEachRecordForm(tryFields);
    EXPECT_TRUE(tried.join('\n').contains(kv::dialogs::kBitRecords)) << "the bit form was not reached";
    EXPECT_TRUE(pagesDone.join('\n').contains(kv::dialogs::kBitRecords)) << "the bit form's pages were not worked";
    EXPECT_EQ(pageFaults, QStringList()) << pageFaults.join('\n').toStdString();
    EXPECT_EQ(unsaved, QStringList()) << unsaved.join('\n').toStdString();
    EXPECT_EQ(silent, QStringList()) << silent.join('\n').toStdString();
    for (const QString& form : tried)
        EXPECT_GT(readBack[form], 0) << form.toStdString() << ": nothing typed was read back from its table";
}

// Every symbol layer's selection window (the bed kinds' builders and the
// free-standing kinds' entry windows, user categories among them), opened by
// a double click on its layer: a symbol chosen in its list with the keys, an
// abundance, Top and Base typed, Save clicked. The table holds that symbol
// over those depths with that abundance. Another symbol and depths typed
// then, and the window's Exit answered Yes to "Save what was typed": the
// table holds that one too. Whatever is not stored is said.
TEST_F(RecordForms, ASymbolWindowsSaveStoresTheSymbolItShows) {
    std::vector<int> types;
    for (const kv::symlayers::BedSymbolKind& k : kv::symlayers::BedKinds())
        types.push_back(k.type);
    for (const kv::symlayers::FreeSymbolKind& k : kv::symlayers::FreeKinds())
        types.push_back(k.type);
    QTemporaryDir home; // where the dictionary keeps its copy of the lists
    OpenLog(types, [&types, &home](CDynaDatabase& db) {
        kv::profile().writeString("General", "Home Directory", home.path());
        // Two symbols in each list of each window (a user category among
        // them), each with its picture in the library: a list shows no other.
        std::set<std::pair<QString, QString>> lists; // choice category, symbol category
        for (const int type : types)
            for (const kv::symlayers::SymbolListSpec& spec : kv::symlayers::SymbolListsOfType(type, "mycat"))
                if (!spec.qualifier.isEmpty())
                    lists.insert({spec.choiceCategory + (spec.exact ? QString() : spec.categoryContains), spec.qualifier});
        kv::MetafileRecorder tile;
        tile.selectObject(tile.createBrush(kv::solidBrush(kv::RGB(200, 0, 0))));
        const QPoint corners[] = {{-1, -1}, {10, -1}, {10, 10}, {-1, 10}};
        tile.polygon(corners, 4);
        const QByteArray picture = kv::placeableHeaderBytes(96, 8, 8) + tile.finish();
        int n = 0;
        for (const auto& [category, qualifier] : lists)
            for (const char* name : {"first", "second"}) {
                const QString shortForm = QStringLiteral("s%1").arg(++n, 2, 10, QLatin1Char('0'));
                db.execute("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) VALUES (?, ?, ?, ?)",
                           {category, shortForm, QStringLiteral("%1 bioturbated").arg(QLatin1String(name)), n});
                db.execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, WIDTH, "
                           "HEIGHT, REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, SCALING_Y, "
                           "SYMBOL_TYPE, UDC) VALUES (?, ?, 'Test mark', ?, 240, 8, 8, 'y', 900, 900, ' ', 'n', 'n', "
                           "'global', 'n')",
                           {shortForm, qualifier, shortForm + ".wmf"});
                for (const char* folder : {"/symbol/", "/symbolm/"}) {
                    QDir().mkpath(home.path() + folder);
                    QFile f(home.path() + folder + shortForm + ".wmf");
                    if (f.open(QIODevice::WriteOnly))
                        f.write(picture);
                }
            }
        // The code the user category's bed entries keep.
        db.execute("INSERT INTO KV_SYMBOL_REFERENCE (SHORT_FORM, CATEGORY, REF_SHORT_FORM, REF_CATEGORY) "
                   "VALUES ('mx', 'mycat', 'mx', '511')");
    });
    QStringList faults, stored;
    // A symbol of the window's lists chosen with the keys (the `pick`th of
    // the first list that has any), "Common" chosen, the depths typed: what
    // the window shows, short form and abundance word.
    const auto fill = [&](const std::vector<CBmpChoiceCbx*>& lists, QComboBox* abundance, QLineEdit* top,
                          QLineEdit* base, int pick, const QString& at, const QString& to, QString* shortForm,
                          QString* word) {
        for (auto* list : lists) {
            if (!list->isVisible() || list->count() <= pick)
                continue;
            list->setFocus();
            for (int k = 0; k <= pick; ++k)
                QTest::keyClick(list, Qt::Key_Down);
            *shortForm = list->currentText().section(QStringLiteral(" ["), 0, 0).trimmed();
            break;
        }
        if (abundance && abundance->isVisible()) {
            abundance->setFocus();
            for (int k = 0; k < abundance->count() && abundance->currentText() != "Common"; ++k)
                QTest::keyClick(abundance, Qt::Key_Down);
            *word = abundance->currentText();
        }
        kvtest::TypeInto(top, at);
        kvtest::TypeInto(base, to);
        QCoreApplication::processEvents();
    };
    // Whether the table holds the symbol over top .. base with the abundance
    // (3 for "Common"; not looked at when the window has no abundance).
    const auto holds = [&](bool bed, const QString& shortForm, const QString& top, const QString& base,
                           const QString& word) {
        if (bed) {
            for (const QStringList& row : db_->selectTexts(
                     "SELECT OBJ_TYPE, DISPLAY_X, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE WHERE UWI = 'W1'")) {
                if (row.at(0).section(' ', 0, 0) != shortForm)
                    continue;
                const QStringList xs = row.at(1).split(' '), ys = row.at(2).split(' ');
                for (int j = 0; j < ys.size() && j < xs.size(); ++j)
                    if (ys.at(j) == top + ".00," + base + ".00" &&
                        (word.isEmpty() || xs.at(j).section('|', 1).toDouble() == 3))
                        return true;
            }
            return false;
        }
        for (const QStringList& row : db_->selectTexts(
                 "SELECT TOP_DEPTH, BASE_DEPTH, ABUNDANCE FROM KV_NBR_SYMBOL WHERE UWI = 'W1' AND SHORT_FORM = ?",
                 {shortForm}))
            if (row.at(0).toDouble() == top.toDouble() && row.at(1).toDouble() == base.toDouble() &&
                (word.isEmpty() || row.at(2).toDouble() == 3))
                return true;
        return false;
    };
    for (int i = 0; i < int(types.size()); ++i) {
        const QString what = QStringLiteral("layer type %1").arg(types[i]);
        CloseTools();
        CPaneView* pane = Pane(i);
        if (!pane) {
            faults << what + ": no track";
            continue;
        }
        QPointer<QDialog> tool = qobject_cast<QDialog*>(OpenTool(i, QPoint(pane->width() / 2, doc_->DepthToPixel(1015))));
        QComboBox* abundance = nullptr;
        QLineEdit *top = nullptr, *base = nullptr;
        std::vector<CBmpChoiceCbx*> lists;
        bool bed = false;
        if (auto* b = dynamic_cast<kv::symlayers::CBRCoreSymbolParentDlg*>(tool.data())) {
            bed = true;
            lists = b->m_lists.m_boxes;
            abundance = b->m_pAbundance;
            top = b->m_pTop;
            base = b->m_pBase;
        } else if (auto* f = dynamic_cast<kv::symlayers::CNBRSymbolDlgParent*>(tool.data())) {
            lists = f->m_lists.m_boxes;
            abundance = f->m_pAbundance;
            top = f->m_pTop;
            base = f->m_pBase;
        } else {
            faults << what + ": the double click opened no selection window";
            continue;
        }
        const QString title = tool->windowTitle();
        // Save clicked.
        QString shortForm, word;
        fill(lists, abundance, top, base, 0, "1004", "1006", &shortForm, &word);
        ui_->boxes.clear();
        ui_->answers = {kv::IdOk, kv::IdOk};
        QTest::mouseClick(Button(tool, "Save"), Qt::LeftButton);
        Settle();
        if (!holds(bed, shortForm, "1004", "1006", word))
            faults << QStringLiteral("%1 (%2): Save stored no %3 over 1004 - 1006 {%4}")
                          .arg(what, title, shortForm, Questions().join(" | "));
        else
            stored << title;
        if (!tool)
            continue;
        // The Exit's question answered Yes.
        fill(lists, abundance, top, base, 1, "1010", "1012", &shortForm, &word);
        ui_->boxes.clear();
        ui_->answers = {kv::IdYes, kv::IdOk, kv::IdOk};
        Leave(tool);
        Settle();
        if (!holds(bed, shortForm, "1010", "1012", word))
            faults << QStringLiteral("%1 (%2): Yes to the Exit's question stored no %3 over 1010 - 1012 {%4}")
                          .arg(what, title, shortForm, Questions().join(" | "));
        EXPECT_TRUE(!tool || !tool->isVisible()) << what.toStdString() << ": Yes saved but kept the window";
    }
    EXPECT_EQ(faults, QStringList()) << faults.join('\n').toStdString();
    EXPECT_TRUE(stored.contains("Trace Fossil Selection")) << stored.join(", ").toStdString();
}

} // namespace

// Every record form of the registry with a list of choices for a column of
// its row: an entry is picked and saved while the list holds, before it, an
// entry whose code begins with its code ("ss blk" before "ss"). Read again,
// the form shows the entry picked, and Save with nothing changed stores the
// row byte for byte as it was.
TEST_F(RecordForms, AStoredChoiceIsShownByItsOwnCodeAndSavedUnchanged) {
    OpenLog({3});
    SeedRows();
    const QString rowId = db_->rowIdColumn();
    QStringList checked, faults, notSaved;
    const auto rowText = [&](const QString& table, long long id) {
        QStringList all;
        for (const QStringList& r : db_->selectTexts(
                 QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(kv::sqlName(table, db_->engine()), rowId),
                 {QVariant(qlonglong(id))}))
            all << r.join(QLatin1Char('|'));
        return all.join(QLatin1Char('\n'));
    };
    // Save clicked as the user does, any question answered Yes.
    const auto clickSave = [&](kv::Dialog* dialog) {
        QPushButton* save = Button(dialog, "Save");
        if (!save || !save->isEnabled())
            return false;
        ui_->boxes.clear();
        ui_->answers = {kv::IdYes, kv::IdOk, kv::IdOk, kv::IdOk};
        QTest::mouseClick(save, Qt::LeftButton);
        QCoreApplication::processEvents();
        return true;
    };
    ForEachRecordForm([&](QWidget* window, const QString& what) {
        CRecordProtocol* form = kv::RecordFormIn(window);
        auto* dialog = form ? dynamic_cast<kv::Dialog*>(form) : nullptr;
        CExtRecordset* rs = form ? form->OnGetRecordset() : nullptr;
        if (!dialog || !rs || !Button(dialog, "Save"))
            return;
        for (int i = 0; i < rs->GetFieldCount(); ++i) {
            const int control = dialog->controlOf(rs->fieldMember(i));
            auto* combo = control >= 0 ? qobject_cast<QComboBox*>(dialog->item(control)) : nullptr;
            if (!combo || !combo->isVisible() || !combo->isEnabled())
                continue;
            // A code of the list as loaded that another entry's code extends;
            // without one, an entry extending the first code is put before it.
            int pick = -1;
            bool loaded = false;
            for (int a = 0; a < combo->count() && !loaded; ++a)
                for (int e = 0; e < combo->count() && !loaded; ++e) {
                    const QString x = kv::ChoiceCode(combo->itemText(a)),
                                  y = kv::ChoiceCode(combo->itemText(e));
                    if (!x.isEmpty() && y.size() > x.size() && y.startsWith(x))
                        pick = a, loaded = true;
                }
            for (int a = 0; a < combo->count() && pick < 0; ++a)
                if (!kv::ChoiceCode(combo->itemText(a)).isEmpty())
                    pick = a;
            if (pick < 0)
                continue;
            const QString entry = combo->itemText(pick), code = kv::ChoiceCode(entry);
            if (!loaded) {
                const qsizetype open = entry.indexOf(QStringLiteral(" ["));
                combo->insertItem(0, code + QStringLiteral(" x") +
                                         (open < 0 ? QString() : entry.mid(open)));
                ++pick;
            }
            const QString where = what + ", " + rs->columnInfo(i).name + " \"" + code + "\"" +
                                  (loaded ? " (pair as loaded)" : "");
            combo->setCurrentIndex(pick);
            emit combo->activated(pick);
            QCoreApplication::processEvents();
            const unsigned long long writes = db_->writeSerial();
            bool saved = clickSave(dialog) && db_->writeSerial() != writes;
            if (!saved && rs->IsOpen()) {
                // A new record: its other empty fields filled as a user fills
                // them, then saved again.
                for (int f = 0; f < rs->GetFieldCount(); ++f) {
                    const int other = dialog->controlOf(rs->fieldMember(f));
                    QWidget* w = other >= 0 ? dialog->item(other) : nullptr;
                    if (!w || w == combo || !w->isVisible() || !w->isEnabled())
                        continue;
                    if (auto* edit = qobject_cast<QLineEdit*>(w);
                        edit && !edit->isReadOnly() && edit->text().isEmpty()) {
                        kvtest::TypeInto(edit, QStringLiteral("1"));
                    } else if (auto* list = qobject_cast<QComboBox*>(w);
                               list && list->currentIndex() < 0 && list->count()) {
                        list->setCurrentIndex(0);
                        emit list->activated(0);
                    }
                }
                QCoreApplication::processEvents();
                saved = clickSave(dialog) && db_->writeSerial() != writes;
            }
            if (!saved || !rs->IsOpen() || !rs->rowIdentity()) {
                QStringList said;
                for (const kvtest::ShownBox& b : ui_->boxes)
                    said << b.text;
                notSaved << where + " {" + said.join(" | ") + "}";
                continue;
            }
            const QString table = rs->tableName();
            const long long id = rs->rowIdentity();
            const QString stored = rowText(table, id);
            // Read again, as the form's Undo does.
            dialog->clickButton(CRecordProtocol::ID_RECORD_REFRESH);
            QCoreApplication::processEvents();
            if (kv::ChoiceCode(combo->currentText()).compare(code, Qt::CaseInsensitive) != 0)
                faults << where + ": shown as \"" + combo->currentText() + "\"";
            clickSave(dialog);
            if (rowText(table, id) != stored)
                faults << where + ": an unchanged Save stored\n" + rowText(table, id) + "\nover\n" + stored;
            checked << where;
        }
    });
    std::cout << "checked: " << checked.join("; ").toStdString()
              << "\nnot saved: " << notSaved.join("; ").toStdString() << std::endl;
    EXPECT_FALSE(checked.isEmpty()) << "no form's list was tried {" << notSaved.join('\n').toStdString() << "}";
    EXPECT_EQ(faults, QStringList()) << faults.join('\n').toStdString();
}
