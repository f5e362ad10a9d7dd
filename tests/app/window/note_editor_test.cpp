// The memo and the stored notes, driven as a user drives the window: keys
// typed into the memo, clicks on days and buttons, answers given in the
// dialogs; tarnel-cal changes the notes file meanwhile, as the README
// invites. What was typed or stored is never lost or changed without the
// user's say.
#include "annotations/day_serial.h"
#include "app/notes/day_notes.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "month_view/cell_grid.h"
#include "month_view/month_calendar.h"
#include "month_view/month_model.h"
#include "tests/app/window/offscreen_screen.h"
#include "tests/app/window/window_parts.h"
#include "tests/support/run_tool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace tarnel;

namespace
{

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types text as key presses carrying it (QTest's own typing knows only
// ASCII keys).
void Type(QWidget* widget, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

QDate Shown(const MonthCalendar* calendar)
{
    const CivilDate date = DecodeDate(calendar->DateTime());
    return {date.year, date.month, date.day};
}

} // namespace

class NoteEditorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<MainWindow> window;
    QStringList boxes;
    // What the next dialog is answered with: its object name, then the key
    // pressed or the button clicked; the dialogs asked so far.
    QStringList dialogsSeen;

    QString NotesFile() const { return folder->filePath(QStringLiteral("config.ini")); }
    DayNotes Notes() const { return DayNotes(NotesFile().toStdString()); }
    std::string Stored(const QDate& d) const { return Notes().Load(d.year(), d.month(), d.day()); }
    void Store(const QDate& d, const std::string& text) const
    {
        Notes().Save(d.year(), d.month(), d.day(), text);
    }
    MonthCalendar* Calendar() const { return testing::Calendar(*window); }
    QPlainTextEdit* Memo() const { return testing::NoteEdit(*window); }
    QPushButton* Button(const char* name) const
    {
        return testing::FindPart<QPushButton>(*window, name);
    }

    void OpenWindow(const QDate& on = {})
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (on.isValid())
            Calendar()->SetDateTime(EncodeDate(on.year(), on.month(), on.day()));
    }

    // Clicks the day of the shown month, as the user would.
    void ClickDay(int day)
    {
        MonthCalendar* cal = Calendar();
        for (int i = 1; i <= MonthModel::kLastDayCell; ++i) {
            const auto& cell = cal->Model().Cells[i];
            if (cell.Valid && cell.Day == day) {
                const QRect r =
                    cal->DayGrid()->CellRect(MonthModel::ColOfCell(i), MonthModel::RowOfCell(i));
                QTest::mouseClick(cal->DayGrid(), Qt::LeftButton, {}, r.center());
                return;
            }
        }
        QFAIL("no such day in the shown month");
    }

    void TypeAtEnd(const QString& text)
    {
        Memo()->setFocus();
        QTest::keyClick(Memo(), Qt::Key_End, Qt::ControlModifier);
        Type(Memo(), text);
    }

    void AnswerNextDialog(const QString& dialog, const QString& answer)
    {
        testing::AnswerNextDialog(dialog, answer, &dialogsSeen);
    }

    testing::ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = {})
    {
        return testing::RunTarnelCal(args, input,
                                     {{"TARNEL_DATA_DIR", folder->path().toStdString() + "/"}});
    }

  private Q_SLOTS:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        qputenv("TARNEL_DATA_DIR", folder->path().toLocal8Bit());
        boxes.clear();
        dialogsSeen.clear();
        SetErrorPresenter([this](const QString&, const QString& text) { boxes << text; });
    }
    void cleanup()
    {
        window.reset();
        SetErrorPresenter({});
        folder.reset();
    }

    // A note changed by tarnel-cal while the window shows it, untouched: a
    // click on another day keeps the new text, and the memo follows the
    // file as soon as the change is noticed.
    void aNoteChangedElsewhereIsNeverReverted()
    {
        const QDate first(2024, 3, 5);
        Store(first, "first text");
        OpenWindow(first);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("first text"));

        QCOMPARE(RunTool({"notes", "set", "20240305"}, "changed elsewhere\n").status, 0);
        ClickDay(6); // before the window noticed the change
        QCOMPARE(Stored(first), std::string("changed elsewhere"));
        ClickDay(5);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("changed elsewhere"));

        QCOMPARE(RunTool({"notes", "set", "20240305"}, "changed again\n").status, 0);
        QTRY_COMPARE(Memo()->toPlainText(), QStringLiteral("changed again"));
        ClickDay(7);
        QCOMPARE(Stored(first), std::string("changed again"));
        QVERIFY(boxes.isEmpty());
    }

    // The memo was typed in, and the stored note changed meanwhile: the save
    // asks first, whatever started it, and does what the user chose.
    void aChangedMemoMeetsTheOtherTextOnlyThroughTheDialog_data()
    {
        QTest::addColumn<QString>("trigger"); // what saves: a day, 记事, closing
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("movedOn"); // the calendar left the day / the window closed
        const QString mine = QStringLiteral("first text, mine");
        const QString theirs = QStringLiteral("changed elsewhere");
        const QString merged = mine + QStringLiteral("\n———— 另一处的修改 ————\n") + theirs;
        QTest::newRow("day, Return merges") << "day"
                                            << "Return" << merged << "" << true;
        QTest::newRow("day, 合并两者") << "day"
                                       << "mergeButton" << merged << "" << true;
        QTest::newRow("day, 保留我的") << "day"
                                       << "keepMineButton" << mine << "" << true;
        QTest::newRow("day, 采用另一份") << "day"
                                         << "takeTheirsButton" << theirs << "" << true;
        QTest::newRow("day, Escape") << "day"
                                     << "Escape" << theirs << mine << false;
        QTest::newRow("记事, Return merges") << "save"
                                             << "Return" << merged << merged << false;
        QTest::newRow("记事, 采用另一份") << "save"
                                          << "takeTheirsButton" << theirs << theirs << false;
        QTest::newRow("记事, Escape") << "save"
                                      << "Escape" << theirs << mine << false;
        QTest::newRow("close, 保留我的") << "close"
                                         << "keepMineButton" << mine << mine << true;
        QTest::newRow("close, Escape") << "close"
                                       << "Escape" << theirs << mine << false;
    }
    void aChangedMemoMeetsTheOtherTextOnlyThroughTheDialog()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        QFETCH(QString, memo);
        QFETCH(bool, movedOn);
        const QDate day(2024, 3, 5);
        Store(day, "first text");
        OpenWindow(day);
        TypeAtEnd(QStringLiteral(", mine"));
        QCOMPARE(RunTool({"notes", "set", "20240305"}, "changed elsewhere\n").status, 0);
        QTest::qWait(300); // the window notices the change; the changed memo stays
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("first text, mine"));

        AnswerNextDialog(QStringLiteral("NoteConflictDialog"), answer);
        bool closed = false;
        if (trigger == QLatin1String("day"))
            ClickDay(6);
        else if (trigger == QLatin1String("save"))
            QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
        else
            closed = window->close();
        QCOMPARE(dialogsSeen, QStringList{QStringLiteral("NoteConflictDialog")});
        QCOMPARE(QString::fromStdString(Stored(day)), stored);
        QVERIFY(boxes.isEmpty());
        if (trigger == QLatin1String("close")) {
            QCOMPARE(closed, movedOn);
        } else {
            QCOMPARE(Shown(Calendar()), movedOn ? QDate(2024, 3, 6) : day);
            if (!movedOn)
                QCOMPARE(Memo()->toPlainText(), memo);
        }
        if (!movedOn && answer == QLatin1String("Escape")) {
            // Still the user's unsaved text: the next save asks again.
            AnswerNextDialog(QStringLiteral("NoteConflictDialog"),
                             QStringLiteral("keepMineButton"));
            QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
            QCOMPARE(dialogsSeen.size(), 2);
            QCOMPARE(Stored(day), std::string("first text, mine"));
        }
    }

    // A note that cannot be read keeps the memo, its day and its state: the
    // read-only start of a long note stays read-only and is never saved.
    void aFailedLoadKeepsWhatWasThere()
    {
        const QDate day(2024, 3, 5);
        const std::string longNote(kMaxEditableNoteLine + 1, 'x');
        Store(day, longNote);
        OpenWindow(day);
        QVERIFY(Memo()->isReadOnly());
        const QString shown = Memo()->toPlainText();

        QVERIFY(QFile::rename(NotesFile(), NotesFile() + QStringLiteral(".away")));
        QVERIFY(QDir().mkdir(NotesFile()));
        boxes.clear(); // the click must say why, whatever the file's watcher said
        ClickDay(6);
        QVERIFY(!boxes.isEmpty());
        QVERIFY2(boxes.last().startsWith(QStringLiteral("Unable to read ") + NotesFile()),
                 qPrintable(boxes.join(QLatin1Char('|'))));
        QCOMPARE(Shown(Calendar()), day);
        QVERIFY(Memo()->isReadOnly());
        QCOMPARE(Memo()->toPlainText(), shown);

        QVERIFY(QDir().rmdir(NotesFile()));
        QVERIFY(QFile::rename(NotesFile() + QStringLiteral(".away"), NotesFile()));
        ClickDay(6);
        QCOMPARE(Shown(Calendar()), QDate(2024, 3, 6));
        QVERIFY(!Memo()->isReadOnly());
        QCOMPARE(Stored(day), longNote);
    }

    // A notes file unreadable from the start: the text typed stays in the
    // memo on its day through every failed save, and is saved once the file
    // can be written again.
    void aFileUnreadableAtStartNeverCostsTyping()
    {
        QVERIFY(QDir().mkdir(NotesFile()));
        OpenWindow();
        QCOMPARE(boxes.size(), 1);
        const QDate today = Shown(Calendar());
        TypeAtEnd(QStringLiteral("typed at start"));

        ClickDay(today.day() == 1 ? 2 : 1);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(Shown(Calendar()), today);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("typed at start"));
        QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
        QCOMPARE(boxes.size(), 3);
        QVERIFY(!window->close()); // refused once, with the error
        QCOMPARE(boxes.size(), 4);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("typed at start"));

        QVERIFY(QDir().rmdir(NotesFile()));
        ClickDay(today.day() == 1 ? 2 : 1);
        QCOMPARE(boxes.size(), 4);
        QCOMPARE(Stored(today), std::string("typed at start"));
    }

    // 删除 asks before it deletes a note; the memo's undo brings the text
    // back, and the next day change stores it again.
    void deleteAsksFirstAndUndoBringsTheNoteBack()
    {
        const QDate day(2024, 3, 5);
        Store(day, "keep me");
        OpenWindow(day);
        QPushButton* remove = Button("deleteButton");

        AnswerNextDialog(QStringLiteral("DeleteNoteDialog"), QStringLiteral("Escape"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(dialogsSeen.size(), 1);
        QCOMPARE(Stored(day), std::string("keep me"));
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("keep me"));

        AnswerNextDialog(QStringLiteral("DeleteNoteDialog"), QStringLiteral("Return"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(dialogsSeen.size(), 2);
        QCOMPARE(Stored(day), std::string());
        QCOMPARE(Memo()->toPlainText(), QString());

        Memo()->setFocus();
        QTest::keyClick(Memo(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("keep me"));
        ClickDay(6);
        QCOMPARE(Stored(day), std::string("keep me"));

        // An empty memo deletes without a question (the key stays, empty).
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(dialogsSeen.size(), 2);
        QVERIFY(ReadAll(NotesFile()).contains("\n20240306=\r\n"));
        QVERIFY(boxes.isEmpty());
    }

    // The export holds what the memo shows: typed text is saved first.
    void theExportSavesTheMemoFirst()
    {
        const QDate day(2024, 3, 5);
        OpenWindow(day);
        TypeAtEnd(QStringLiteral("typed, not saved"));
        const QString ics = folder->filePath(QStringLiteral("out.ics"));
        window->ChooseExportFile = [&](const QString&) { return ics; };
        QTimer::singleShot(0, this, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (QAction* a : menu->actions())
                if (a->objectName() == QStringLiteral("exportICalendarItem"))
                    menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QWidget* viewport = Memo()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &event);

        QCOMPARE(Stored(day), std::string("typed, not saved"));
        QVERIFY(ReadAll(ics).contains("SUMMARY:typed\\, not saved\r\n"));
        QVERIFY(boxes.isEmpty());
    }

    // Characters the memo's plain text would turn into others (a no-break
    // space into a space, the Unicode line and paragraph separators into line
    // breaks) survive being shown, and an edit elsewhere in the note.
    void aNoteSurvivesBeingShownAndEdited_data()
    {
        QTest::addColumn<QString>("note");
        QTest::newRow("no-break space") << QStringLiteral("1\u00a0000 元");
        QTest::newRow("line separator") << QStringLiteral("上\u2028下");
        QTest::newRow("paragraph separator") << QStringLiteral("上\u2029下");
        QTest::newRow("all, with line breaks") << QStringLiteral("\u00a0a\nb\u2028c\u2029\n\u00a0");
    }
    void aNoteSurvivesBeingShownAndEdited()
    {
        QFETCH(QString, note);
        const QDate day(2024, 3, 5);
        Store(day, note.toStdString());
        const QByteArray before = ReadAll(NotesFile());
        OpenWindow(day);
        ClickDay(6);
        ClickDay(5);
        QCOMPARE(ReadAll(NotesFile()), before);

        TypeAtEnd(QStringLiteral("!"));
        ClickDay(6);
        QCOMPARE(QString::fromStdString(Stored(day)), note + QStringLiteral("!"));
        QVERIFY(boxes.isEmpty());
    }

    // A notes file that stops being readable while the window is open is
    // reported once, however often it changes afterwards.
    void aMarksReadErrorIsReportedOnce()
    {
        OpenWindow(QDate(2024, 3, 5));
        QVERIFY(QDir().mkdir(NotesFile()));
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("Unable to read ") + NotesFile()),
                 qPrintable(boxes[0]));
        // More changes in the folder, each read again and failing again.
        const QString other = folder->filePath(QStringLiteral("other"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QDir().mkdir(other));
            QTest::qWait(150);
            QVERIFY(QDir().rmdir(other));
            QTest::qWait(150);
        }
        QCOMPARE(boxes.size(), 1);
    }
};

int main(int argc, char** argv)
{
    qputenv("TARNEL_SITE_BASE", "http://127.0.0.1:1/");
    QTemporaryDir screens;
    tarnel::testing::UseOffscreenScreen(screens, 1920, 1080);
    Application app(argc, argv);
    NoteEditorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "note_editor_test.moc"
