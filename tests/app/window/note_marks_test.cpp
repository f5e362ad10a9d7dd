// The calendar marks the days that have a note: the window's own saves and
// deletes show at once, and notes changed by tarnel-cal while the window is
// open show as soon as the file's change is noticed.
#include "annotations/day_serial.h"
#include "app/notes/day_notes.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "app/ui/note_marks.h"
#include "month_view/cell_grid.h"
#include "month_view/month_calendar.h"
#include "tests/app/window/offscreen_screen.h"
#include "tests/app/window/window_parts.h"
#include "tests/support/run_tool.h"

#include <QDir>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace tarnel;

class NoteMarksTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        qputenv("TARNEL_DATA_DIR", folder_->path().toLocal8Bit());
        SetErrorPresenter([](const QString& caption, const QString& text) {
            QFAIL(qPrintable(caption + ": " + text));
        });
    }
    void cleanup()
    {
        SetErrorPresenter({});
        folder_.reset();
    }

    void savesDeletesAndTheTerminalToolMoveTheDots()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MonthCalendar* cal = testing::Calendar(window);
        cal->SetDateTime(EncodeDate(2024, 2, 10));
        const auto hasNote = [&](int day) {
            for (int i = 1; i <= MonthModel::kLastDayCell; ++i)
                if (cal->Model().Cells[i].Valid && cal->Model().Cells[i].Day == day)
                    return cal->Model().Cells[i].HasNote;
            return false;
        };
        QVERIFY(!hasNote(10));

        // The window's own save and delete.
        QTest::keyClicks(testing::NoteEdit(window), QStringLiteral("pay the rent"));
        QTest::mouseClick(testing::SaveButton(window), Qt::LeftButton);
        QVERIFY(hasNote(10));
        testing::AnswerNextDialog(QStringLiteral("DeleteNoteDialog"), QStringLiteral("Return"));
        QTest::mouseClick(testing::DeleteButton(window), Qt::LeftButton);
        QVERIFY(!hasNote(10));

        // tarnel-cal on the same file while the window is open; the file is
        // replaced each time, so the second and third change must be seen too.
        const std::vector<testing::EnvChange> env{
            {"TARNEL_DATA_DIR", folder_->path().toStdString() + "/"}};
        auto run = testing::RunTarnelCal({"notes", "set", "20240214"}, "情人节晚餐\n订位", env);
        QCOMPARE(run.status, 0);
        QTRY_VERIFY(hasNote(14));
        run = testing::RunTarnelCal({"notes", "set", "20240220"}, "体检", env);
        QCOMPARE(run.status, 0);
        QTRY_VERIFY(hasNote(20));
        run = testing::RunTarnelCal({"notes", "delete", "20240214"}, "", env);
        QCOMPARE(run.status, 0);
        QTRY_VERIFY(!hasNote(14));
        QVERIFY(hasNote(20));

        // The tooltip over the 20th ends with the note's first line.
        CellGrid* grid = cal->DayGrid();
        QPoint p;
        for (int i = 1; i <= MonthModel::kLastDayCell; ++i)
            if (cal->Model().Cells[i].Day == 20 && cal->Model().Cells[i].Valid)
                p = grid->CellRect(MonthModel::ColOfCell(i), MonthModel::RowOfCell(i)).center();
        QTest::mouseMove(grid, p);
        QHelpEvent help(QEvent::ToolTip, p, grid->mapToGlobal(p));
        QApplication::sendEvent(grid, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().endsWith(QStringLiteral("\n记事：体检")),
                 qPrintable(QToolTip::text()));
    }

    // The notes file is read off the window's thread, after the burst of
    // changes a rewrite makes: many rewrites in a row end with the marks of
    // the last, and a note the window saves meanwhile keeps its mark.
    void aBurstOfRewritesEndsWithTheLastOne()
    {
        const std::string file = folder_->filePath("config.ini").toStdString();
        NoteMarks marks(file);
        const DayNotes notes(file);
        for (int day = 1; day <= 28; ++day) {
            notes.Save(2025, 2, day, "day " + std::to_string(day));
            QCoreApplication::processEvents();
            if (day == 14) {
                notes.Save(2026, 1, 1, "saved by the window");
                marks.Saved(2026, 1, 1, "saved by the window");
            }
        }
        QTRY_COMPARE(marks.Index().Size(), size_t{29});
        QTRY_VERIFY(!marks.ReloadPending());
        QCOMPARE(marks.Index().Size(), size_t{29});
        QCOMPARE(marks.Index().FirstLine(2025, 2, 28), std::string("day 28"));
        QCOMPARE(marks.Index().FirstLine(2026, 1, 1), std::string("saved by the window"));
    }

    // Deleting the data folder ends its watch; once it is made again, the
    // marks follow the notes file as before.
    void marksFollowTheNotesAgainAfterTheirFolderIsMadeAgain()
    {
        const QString data = folder_->filePath("data");
        QVERIFY(QDir().mkpath(data));
        const std::string file = (data + "/config.ini").toStdString();
        NoteMarks marks(file);
        DayNotes(file).Save(2024, 2, 10, "before");
        QTRY_COMPARE(marks.Index().FirstLine(2024, 2, 10), std::string("before"));

        QVERIFY(QDir(data).removeRecursively());
        QTRY_COMPARE(marks.Index().Size(), size_t{0});
        QVERIFY(QDir().mkpath(data));
        DayNotes(file).Save(2024, 2, 14, "after");
        QTRY_COMPARE(marks.Index().FirstLine(2024, 2, 14), std::string("after"));
        DayNotes(file).Save(2024, 2, 15, "and again");
        QTRY_COMPARE(marks.Index().FirstLine(2024, 2, 15), std::string("and again"));
    }

  private:
    std::unique_ptr<QTemporaryDir> folder_;
};

int main(int argc, char** argv)
{
    qputenv("TARNEL_SITE_BASE", "http://127.0.0.1:1/");
    QTemporaryDir screens;
    tarnel::testing::UseOffscreenScreen(screens, 1920, 1080);
    Application app(argc, argv);
    NoteMarksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "note_marks_test.moc"
