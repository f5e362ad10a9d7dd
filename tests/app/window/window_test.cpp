// The real main window, offscreen: layout and fixed texts, the status bar,
// the caption buttons, and the default error handler.
#include "annotations/day_serial.h"
#include "app/frame/link_picture.h"
#include "app/frame/skinned_frame.h"
#include "app/frame/skinned_panel.h"
#include "app/frame/status_bar.h"
#include "app/notes/day_notes.h"
#include "app/notes/stored_values.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "app/ui/main_window_frame.h"
#include "month_view/cell_grid.h"
#include "month_view/month_calendar.h"
#include "month_view/spin_arrows.h"
#include "tests/app/window/offscreen_screen.h"
#include "tests/app/window/window_parts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarnel;

namespace
{

// One error report as the presenter installed in init receives it; tests compare entries of boxes
// against the caption and text they expect.
struct CaughtBox {
    QString caption;
    QString text;
};

// An object whose handler fails, as a note that cannot be written would.
class FailingHandler : public QObject
{
  public:
    // Counts the User events that reached the throwing branch, so the test can see that a second
    // event was still delivered after the first one threw.
    int handled = 0;
    // Only QEvent::User throws; every other event goes on to QObject::event. The test of errors
    // escaping a handler expects the exception to come back to it as a presenter call with a full
    // stop added, not as a throw out of sendEvent.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++handled;
            throw std::runtime_error("Unable to write to /tmp/x/config.ini");
        }
        return QObject::event(e);
    }
};

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// equal; tests take these bytes before and after an action to prove that nothing was written.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether this process can still create a file in the folder.
bool CanCreateIn(const QString& folder)
{
    // The probe is removed again after it is created, so a successful check leaves the folder's
    // contents as they were.
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// Makes a folder read-only for the duration of a scope. The permission bits
// stop an ordinary user; the super-user ignores them, so for it the folder
// is also marked immutable where the file system allows.
class ReadOnlyFolder
{
  public:
    // Mode 0555 keeps the folder listable and its files readable but not creatable. The chmod
    // result is not checked; the tests call CanCreateIn afterwards and skip if writing still
    // works.
    explicit ReadOnlyFolder(QString folder) : folder_(std::move(folder))
    {
        ::chmod(folder_.toLocal8Bit().constData(), 0555);
        // immutable_ records whether chattr succeeded, so the destructor undoes only what was
        // done.
        if (::geteuid() == 0)
            immutable_ =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder_}) == 0;
    }
    // The immutable mark is cleared before the mode is restored, because the mode of an immutable
    // folder cannot be changed. The object is local to its test, so this runs before cleanup
    // removes the temporary folder, even when the test skips.
    ~ReadOnlyFolder()
    {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder_});
        ::chmod(folder_.toLocal8Bit().constData(), 0755);
    }

  private:
    QString folder_;
    bool immutable_ = false;
};

// Types text into a widget as key presses carrying the text (QTest's own
// typing knows only ASCII keys).
void Type(QWidget* widget, const QString& text)
{
    // A single press, with no release, carrying the whole text: the editor inserts it at the
    // cursor, unlike TypeOver, which first selects everything.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// Adds timeOfDay to the day's serial, so two values that differ only in it name the same calendar
// day; the tests use this to show that notes are keyed by date alone.
double Serial(int year, int month, int day, double timeOfDay = 0)
{
    return EncodeDate(year, month, day) + timeOfDay;
}

} // namespace

// Each test builds its own window with OpenWindow; init and cleanup give it a fresh notes folder
// and a presenter that collects error reports instead of showing modal boxes that would block.
class WindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> notesFolder;
    // Held by pointer so a test can destroy it and build a new window over the same notes, and so
    // cleanup can destroy it before the folder goes.
    std::unique_ptr<MainWindow> window;
    // Filled by the presenter installed in init, emptied before each test.
    std::vector<CaughtBox> boxes;

    // The file the tests expect the window's notes in: config.ini inside the folder that init puts
    // in TARNEL_DATA_DIR.
    QString NotesFile() const { return notesFolder->filePath(QStringLiteral("config.ini")); }
    // Each call builds a new DayNotes on the file, so the test reads and writes the notes as
    // stored on disk, beside the window.
    DayNotes Notes() const { return DayNotes(NotesFile().toStdString()); }
    // Sets the calendar directly rather than through input; the tests expect this to load the memo
    // for the new day just as the user's moves do.
    void Select(double serial) { testing::Calendar(*window)->SetDateTime(serial); }
    QString MemoText() const { return testing::NoteEdit(*window)->toPlainText(); }

    // Waiting for exposure lets the layout done on showing, such as the memo's banner, settle
    // before the tests measure it.
    void OpenWindow()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

  private Q_SLOTS:
    // Runs before every test. TARNEL_DATA_DIR must be set before the window is built, and the
    // collecting presenter keeps error boxes from blocking the test.
    void init()
    {
        // Every test keeps its notes in a folder of its own.
        notesFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(notesFolder->isValid());
        qputenv("TARNEL_DATA_DIR", notesFolder->path().toLocal8Bit());
        boxes.clear();
        SetErrorPresenter([this](const QString& caption, const QString& text) {
            boxes.push_back({caption, text});
        });
    }
    // The window goes first, while the collecting presenter is still installed and the folder
    // still exists, so anything it reports or writes as it closes lands there and not in a real
    // box.
    void cleanup()
    {
        window.reset();
        SetErrorPresenter({});
        notesFolder.reset();
    }

    // On the 1920 x 1080 screen set up in main, the designed client is 681 x 444 at 377,135.
    void layoutHasTheDesignedGeometryAndTexts()
    {
        OpenWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Tarnel 万年历"));
        QCOMPARE(testing::Frame(*window)->Client()->size(), QSize(681, 444));
        QCOMPARE(window->pos(), QPoint(377, 135));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);

        // name, widget, expected geometry in its parent's client area
        const struct {
            const char* name;
            QWidget* widget;
            QRect geometry;
        } rows[] = {
            {"topPanel", testing::TopPanel(*window), {0, 0, 681, 49}},
            {"topBanner", testing::TopBanner(*window), {1, 1, 679, 47}},
            {"calendar", testing::Calendar(*window), {0, 49, 353, 376}},
            {"notePanel", testing::NotePanel(*window), {353, 49, 328, 376}},
            {"noteTitle", testing::NoteTitle(*window), {1, 1, 326, 13}},
            {"noteEdit", testing::NoteEdit(*window), {1, 14, 326, 169}},
            {"saveButton", testing::SaveButton(*window), {77, 240, 75, 25}},
            {"deleteButton", testing::DeleteButton(*window), {197, 240, 75, 25}},
            {"statusBar", testing::StatusBar(*window), {0, 425, 681, 19}},
            {"sitePane", testing::SitePane(*window), {0, 0, 225, 19}},
            {"versionPane", testing::VersionPaneOf(*window), {238, 0, 100, 19}},
            {"contactPane", testing::ContactPane(*window), {338, 0, 193, 19}},
            {"clockPane", testing::ClockPaneOf(*window), {531, 0, 150, 19}},
        };
        // Each expected rectangle is relative to its parent; on a mismatch the message gives the
        // part's name and its actual geometry.
        for (const auto& row : rows) {
            QVERIFY2(row.widget->geometry() == row.geometry,
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                    .arg(QLatin1String(row.name))
                                    .arg(row.widget->x())
                                    .arg(row.widget->y())
                                    .arg(row.widget->width())
                                    .arg(row.widget->height())));
        }
        // The memo's banner lies in the memo along its bottom, 48 pixels high
        // (loading the banner when the window was shown made it so), and the
        // text area ends above it.
        QWidget* noteBanner = testing::NoteBanner(*window);
        // The viewport's rectangle is in the memo's coordinates, the same as the banner's since
        // the memo is its parent; QRect::bottom is top + height - 1, hence the +1 for the row just
        // below the text.
        const QRect text = testing::NoteEdit(*window)->viewport()->geometry();
        QCOMPARE(noteBanner->parentWidget(), static_cast<QWidget*>(testing::NoteEdit(*window)));
        QCOMPARE(noteBanner->geometry(), QRect(text.left(), text.bottom() + 1, text.width(), 48));
        // The banner reaches down to the memo's inner edge, leaving no strip below it.
        QCOMPARE(noteBanner->geometry().bottom(),
                 testing::NoteEdit(*window)->contentsRect().bottom());
        QVERIFY(noteBanner->isVisible());

        QCOMPARE(testing::NoteTitle(*window)->text(), QStringLiteral("记事"));
        QCOMPARE(testing::SaveButton(*window)->text(), QStringLiteral("记事"));
        QCOMPARE(testing::DeleteButton(*window)->text(), QStringLiteral("删除"));
        QCOMPARE(testing::NoteEdit(*window)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(testing::NoteEdit(*window)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(window->AppTag(), std::string("kelvo"));
        // Tab order inside the notes panel: memo, save, delete.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        testing::NoteEdit(*window)->setFocus();
        // The check is that Tab leaves the memo for the save button instead of typing a tab
        // character into it.
        QTest::keyClick(testing::NoteEdit(*window), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(testing::SaveButton(*window)));
        QTest::keyClick(testing::SaveButton(*window), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(testing::DeleteButton(*window)));
    }

    void startUpShowsTodaysNoteOrNothing()
    {
        // Taken before the window is built, for comparison with the date the calendar starts on.
        const QDate today = QDate::currentDate();
        OpenWindow();
        QCOMPARE(MemoText(), QString());
        const CivilDate shown = DecodeDate(testing::Calendar(*window)->DateTime());
        QCOMPARE(QDate(shown.year, shown.month, shown.day), today);
        // Destroying the window lets the next OpenWindow build a new one that reads the note saved
        // in between.
        window.reset();

        Notes().Save(today.year(), today.month(), today.day(), "今天的记事\n第二行");
        OpenWindow();
        QCOMPARE(MemoText(), QStringLiteral("今天的记事\n第二行"));
    }

    // Every way of moving to another day first saves what was typed under
    // the day it was typed for.
    void typedTextIsSavedBeforeTheDateChanges_data()
    {
        // Each row starts from Sunday 22 April 2012: Right gives the 23rd, the spin arrow and
        // PageDown a month on, Ctrl+PageUp a year back, End the month's last day, and one wheel
        // notch up the month before.
        QTest::addColumn<QString>("move");
        QTest::addColumn<QDate>("arrival");
        const QDate today = QDate::currentDate();
        QTest::newRow("click a day") << "click" << QDate(2012, 4, 15);
        QTest::newRow("arrow key") << "key" << QDate(2012, 4, 23);
        QTest::newRow("month spin arrow") << "spin" << QDate(2012, 5, 22);
        QTest::newRow("month menu") << "menu" << QDate(2012, 6, 22);
        QTest::newRow("今天") << "today" << today;
        QTest::newRow("PageDown") << "PgDn" << QDate(2012, 5, 22);
        QTest::newRow("Ctrl+PageUp") << "^PgUp" << QDate(2011, 4, 22);
        QTest::newRow("End") << "End" << QDate(2012, 4, 30);
        QTest::newRow("wheel up") << "wheel" << QDate(2012, 3, 22);
    }
    void typedTextIsSavedBeforeTheDateChanges()
    {
        QFETCH(QString, move);
        QFETCH(QDate, arrival);
        // The arrival day has a note of its own, so the memo showing it afterwards proves that the
        // new day was loaded and the typed text was not carried along.
        Notes().Save(2012, 4, 22, "旧的");
        Notes().Save(arrival.year(), arrival.month(), arrival.day(), "那天的");
        OpenWindow();
        Select(Serial(2012, 4, 22, 0.25));
        testing::NoteEdit(*window)->setFocus();
        // Ctrl+End puts the cursor after the old text, so the typed text is appended: 旧的 becomes
        // 旧的，改过.
        QTest::keyClick(testing::NoteEdit(*window), Qt::Key_End, Qt::ControlModifier);
        Type(testing::NoteEdit(*window), QStringLiteral("，改过"));

        MonthCalendar* cal = testing::Calendar(*window);
        if (move == "click") {
            // CellRect takes the column first, then the row; column 1 is Sunday, as the
            // failed-save test also checks.
            const QRect cell = cal->DayGrid()->CellRect(1, 3); // Sunday 15 April 2012
            // The pointer is placed on the cell as well, as for a real click.
            QCursor::setPos(cal->DayGrid()->mapToGlobal(cell.center()));
            QTest::mouseClick(cal->DayGrid(), Qt::LeftButton, {}, cell.center());
        } else if (move == "key") {
            QTest::keyClick(cal->DayGrid(), Qt::Key_Right);
        } else if (move == "spin") {
            // The month spin's up button, found by its object name, moves to the next month: 22
            // May.
            QTest::mouseClick(cal->MonthUpDown()->findChild<QToolButton*>(QStringLiteral("up")),
                              Qt::LeftButton);
        } else if (move == "menu") {
            QTest::mouseClick(cal->MonthUnitLabel(), Qt::LeftButton);
            QMenu* menu = cal->MonthMenu();
            QTRY_VERIFY(menu->isVisible());
            // June is the action whose data is 6; separators and submenus are skipped.
            QAction* june = nullptr;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && !a->menu() && a->data().toInt() == 6)
                    june = a;
            QVERIFY(june);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(june).center());
        } else if (move == "PgDn") {
            QTest::keyClick(cal->DayGrid(), Qt::Key_PageDown);
        } else if (move == "^PgUp") {
            QTest::keyClick(cal->DayGrid(), Qt::Key_PageUp, Qt::ControlModifier);
        } else if (move == "End") {
            QTest::keyClick(cal->DayGrid(), Qt::Key_End);
        } else if (move == "wheel") {
            const QPoint at = cal->DayGrid()->CellRect(3, 3).center();
            // An angle delta of (0, 120) is one notch upward, which the data row expects to show
            // the previous month; the last argument says the scrolling is not inverted.
            QWheelEvent wheel(at, cal->DayGrid()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(cal->DayGrid(), &wheel);
        } else {
            // What is left is the 今天 row, a click on the today label.
            QTest::mouseClick(cal->TodayLabel(), Qt::LeftButton);
        }

        const CivilDate shown = DecodeDate(cal->DateTime());
        QCOMPARE(QDate(shown.year, shown.month, shown.day), arrival);
        // The typed text is saved under the day it was typed for, before the move took effect.
        QCOMPARE(Notes().Load(2012, 4, 22), std::string("旧的，改过"));
        QCOMPARE(MemoText(), QStringLiteral("那天的"));
        QVERIFY(boxes.empty());
    }

    void untouchedOrClearedMemosAreSavedAsWritten()
    {
        Notes().Save(2012, 4, 22, "四月二十二日");
        OpenWindow();
        Select(Serial(2012, 4, 22));
        // Moving on without typing writes nothing.
        const QByteArray before = ReadAll(NotesFile());
        Select(Serial(2012, 4, 23));
        Select(Serial(2012, 4, 22, 0.9)); // another time of day, the same note
        QCOMPARE(MemoText(), QStringLiteral("四月二十二日"));
        QCOMPARE(ReadAll(NotesFile()), before);
        // An emptied memo deletes the note, as 记事 would.
        testing::NoteEdit(*window)->selectAll();
        QTest::keyClick(testing::NoteEdit(*window), Qt::Key_Delete);
        QTest::keyClick(testing::Calendar(*window)->DayGrid(), Qt::Key_Right);
        QCOMPARE(Notes().Load(2012, 4, 22), std::string());
        QVERIFY(ReadAll(NotesFile()).contains("\n20120422=\r\n"));
    }

    void typedTextIsSavedOnClosing()
    {
        OpenWindow();
        Select(Serial(2012, 4, 22));
        testing::NoteEdit(*window)->setFocus();
        // keyClicks is enough here because the text is plain ASCII.
        QTest::keyClicks(testing::NoteEdit(*window), "before closing");
        QVERIFY(window->close());
        QCOMPARE(Notes().Load(2012, 4, 22), std::string("before closing"));
    }

    // When the save fails the user is told, the text stays in the memo with
    // its date, and a close is refused once.
    void aFailedSaveKeepsTheTextAndTheDate()
    {
        Notes().Save(2012, 4, 22, "旧的记事");
        // Taken after the old note is stored; at the end the file must still equal it, showing
        // that the failed attempts changed nothing on disk.
        const QByteArray before = ReadAll(NotesFile());
        OpenWindow();
        Select(Serial(2012, 4, 22));
        testing::NoteEdit(*window)->setFocus();
        QTest::keyClick(testing::NoteEdit(*window), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(testing::NoteEdit(*window), " + more");

        // The folder is made read-only only after typing, so the save triggered by the next move
        // is the one that fails.
        ReadOnlyFolder readOnly(notesFolder->path());
        // When the folder is still writable, for example as super-user where chattr is not
        // available, the failure cannot be produced; the skip still runs ReadOnlyFolder's
        // destructor.
        if (CanCreateIn(notesFolder->path()))
            QSKIP("this system lets the test write to a read-only folder");

        // The box appears with the calendar already back on the text's date.
        std::vector<double> datesShownWithBox;
        // This presenter also records the calendar's date at the moment the box appears, to show
        // the calendar is already back on the text's day.
        SetErrorPresenter([this, &datesShownWithBox](const QString& caption, const QString& text) {
            boxes.push_back({caption, text});
            datesShownWithBox.push_back(testing::Calendar(*window)->DateTime());
        });
        // Right tries to move to the 23rd; the failed save brings the calendar back to the 22nd.
        QTest::keyClick(testing::Calendar(*window)->DayGrid(), Qt::Key_Right);
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(datesShownWithBox, std::vector<double>{Serial(2012, 4, 22)});
        // The message names the notes file and ends with the full stop that ErrorBoxText adds.
        QCOMPARE(boxes[0].text,
                 QStringLiteral("Unable to write to ") + NotesFile() + QLatin1Char('.'));
        QCOMPARE(testing::Calendar(*window)->DateTime(), Serial(2012, 4, 22));
        QCOMPARE(testing::Calendar(*window)->DayGrid()->Col(), 1); // Sunday 22 April still selected
        QCOMPARE(MemoText(), QStringLiteral("旧的记事 + more"));

        // A second kind of move, next month, fails the same way: a second box, still 22 April.
        QTest::mouseClick(testing::Calendar(*window)->MonthUpDown()->findChild<QToolButton*>(
                              QStringLiteral("up")),
                          Qt::LeftButton);
        QCOMPARE(boxes.size(), std::size_t(2));
        QCOMPARE(testing::Calendar(*window)->DateTime(), Serial(2012, 4, 22));
        QCOMPARE(MemoText(), QStringLiteral("旧的记事 + more"));

        // The first close reports the failure and stays open; the second closes without the text
        // having been written.
        QVERIFY(!window->close()); // refused once
        QVERIFY(window->isVisible());
        QCOMPARE(boxes.size(), std::size_t(3));
        QCOMPARE(MemoText(), QStringLiteral("旧的记事 + more"));
        QVERIFY(window->close()); // the second request closes
        QCOMPARE(ReadAll(NotesFile()), before);
    }

    // The text area ends above the banner: the line being typed is never
    // behind it, however many lines there are.
    void theLineBeingTypedIsNeverBehindTheBanner()
    {
        OpenWindow();
        QPlainTextEdit* memo = testing::NoteEdit(*window);
        memo->setFocus();
        for (int line = 1; line <= 20; ++line) {
            QTest::keyClicks(memo, QStringLiteral("line %1").arg(line));
            // cursorRect is in viewport coordinates; adding the viewport's position puts it in the
            // memo's coordinates, where the banner lies.
            const QRect cursor = memo->cursorRect().translated(memo->viewport()->pos());
            QVERIFY2(cursor.bottom() < testing::NoteBanner(*window)->y(),
                     qPrintable(QString::number(line)));
            // The memo must scroll so the cursor's line stays between the viewport's top and the
            // banner.
            QVERIFY(cursor.top() >= memo->viewport()->y());
            QTest::keyClick(memo, Qt::Key_Return);
        }
        QVERIFY(memo->viewport()->geometry().bottom() < testing::NoteBanner(*window)->y());
    }

    void savedNoteComesBackWithItsLineBreaks()
    {
        OpenWindow();
        Select(Serial(2012, 4, 22));
        testing::NoteEdit(*window)->setFocus();
        // Type is used because the text is not ASCII; the emoji checks text beyond the Basic
        // Multilingual Plane.
        Type(testing::NoteEdit(*window), QStringLiteral("第一行"));
        QTest::keyClick(testing::NoteEdit(*window), Qt::Key_Return);
        Type(testing::NoteEdit(*window), QStringLiteral("second 📅"));
        QTest::mouseClick(testing::SaveButton(*window), Qt::LeftButton);
        QCOMPARE(MemoText(), QStringLiteral("第一行\nsecond 📅")); // the memo keeps its text
        QVERIFY(boxes.empty());

        // Going to a day with no note and back makes the memo reload the note from the file.
        Select(Serial(2013, 1, 1));
        QCOMPARE(MemoText(), QString());
        Select(Serial(2012, 4, 22));
        QCOMPARE(MemoText(), QStringLiteral("第一行\nsecond 📅"));
        // Stored with CR LF between the lines, as the memo's note always is.
        const std::string stored = readScrambled(NotesFile().toStdString(), "data", "20120422");
        QVERIFY(stored.find("\r\n") != std::string::npos);
    }

    // Before 15 October 1582 the grid shows Julian dates and a note is kept
    // under the date shown: a note stored for 14490901 is the note of the
    // day the grid calls 1 September 1449, and one typed on the Julian leap
    // day 29 February 1500 is stored as 15000229.
    void notesBeforeTheReformAreKeyedByTheirJulianDate()
    {
        Notes().Save(1449, 9, 1, "土木堡");
        OpenWindow();
        Select(Serial(1449, 9, 1));
        QCOMPARE(MemoText(), QStringLiteral("土木堡"));
        QCOMPARE(DecodeDate(testing::Calendar(*window)->DateTime()), (CivilDate{1449, 9, 1}));

        // 1500 is a leap year only in the Julian calendar (divisible by 100 but not by 400), so
        // this day exists only because the grid counts Julian dates before the reform.
        Select(Serial(1500, 2, 29));
        QCOMPARE(MemoText(), QString());
        testing::NoteEdit(*window)->setFocus();
        Type(testing::NoteEdit(*window), QStringLiteral("闰日"));
        QTest::mouseClick(testing::SaveButton(*window), Qt::LeftButton);
        QVERIFY(boxes.empty());
        // The key written is the Julian date as shown, 15000229.
        QVERIFY(ReadAll(NotesFile()).contains("\n15000229="));
        QCOMPARE(Notes().Load(1500, 2, 29), std::string("闰日"));
        QCOMPARE(Notes().Load(1449, 9, 1), std::string("土木堡"));
    }

    void deleteAndEmptySaveLeaveTheKeyWithAnEmptyValue()
    {
        Notes().Save(2012, 4, 22, "要删除的");
        Notes().Save(2012, 4, 23, "要清空的");
        OpenWindow();
        Select(Serial(2012, 4, 22));
        // Return accepts the confirmation; AnswerNextDialog polls with a timer until the dialog is
        // shown, so it is set up before the click.
        testing::AnswerNextDialog(QStringLiteral("DeleteNoteDialog"), QStringLiteral("Return"));
        QTest::mouseClick(testing::DeleteButton(*window), Qt::LeftButton);
        QCOMPARE(MemoText(), QString());

        Select(Serial(2012, 4, 23));
        // TypeOver with an empty text selects everything and deletes it.
        testing::TypeOver(testing::NoteEdit(*window), QString());
        QTest::mouseClick(testing::SaveButton(*window), Qt::LeftButton);
        QVERIFY(boxes.empty());

        // A date never noted: deleting creates its key too.
        Select(Serial(2012, 4, 24));
        // No dialog is answered here; the test relies on deleting an empty memo asking nothing.
        QTest::mouseClick(testing::DeleteButton(*window), Qt::LeftButton);

        const QByteArray file = ReadAll(NotesFile());
        // All three days keep their keys with empty values.
        for (const char* line : {"\n20120422=\r\n", "\n20120423=\r\n", "\n20120424=\r\n"})
            QVERIFY2(file.contains(line), file.constData());
    }

    void aFailedWriteShowsThePathAndLosesNothing()
    {
        Notes().Save(2012, 4, 22, "旧的记事");
        const QByteArray before = ReadAll(NotesFile());
        OpenWindow();
        Select(Serial(2012, 4, 22));
        testing::TypeOver(testing::NoteEdit(*window), QStringLiteral("新的记事"));

        ReadOnlyFolder readOnly(notesFolder->path());
        if (CanCreateIn(notesFolder->path()))
            QSKIP("this system lets the test write to a read-only folder");

        QTest::mouseClick(testing::SaveButton(*window), Qt::LeftButton);
        QCOMPARE(boxes.size(), std::size_t(1));
        // The caption expected is the test program's name.
        QCOMPARE(boxes[0].caption, QStringLiteral("app_window_test"));
        QCOMPARE(boxes[0].text,
                 QStringLiteral("Unable to write to ") + NotesFile() + QLatin1Char('.'));
        QCOMPARE(MemoText(), QStringLiteral("新的记事"));

        // A failed delete stops before the reload: the memo still shows the text.
        testing::AnswerNextDialog(QStringLiteral("DeleteNoteDialog"), QStringLiteral("Return"));
        QTest::mouseClick(testing::DeleteButton(*window), Qt::LeftButton);
        QCOMPARE(boxes.size(), std::size_t(2));
        QCOMPARE(MemoText(), QStringLiteral("新的记事"));
        QCOMPARE(ReadAll(NotesFile()), before);
        QVERIFY(window->isVisible()); // and the program goes on
    }

    void aNoteTooLongToEditIsShownInPartReadOnlyAndNeverSaved()
    {
        // One line longer than the editor lays out quickly: showing it whole
        // would keep the window from appearing for a long note.
        Notes().Save(2012, 4, 22, std::string(kMaxEditableNoteLine + 1, 'x'));
        Notes().Save(2012, 4, 23, "短");
        const QByteArray before = ReadAll(NotesFile());
        OpenWindow();
        Select(Serial(2012, 4, 22));
        QVERIFY(testing::NoteEdit(*window)->isReadOnly());
        QVERIFY2(MemoText().startsWith(QStringLiteral("【此记事太长（10001 字节）")),
                 qPrintable(MemoText().left(40)));
        // Only a part is shown, fewer than 3000 characters of the 10001.
        QVERIFY(MemoText().size() < 3000);

        // Saving the shortened view is refused with a "too long" report, and the file is
        // unchanged.
        QTest::mouseClick(testing::SaveButton(*window), Qt::LeftButton);
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.contains(QStringLiteral("too long")), qPrintable(boxes[0].text));
        QCOMPARE(ReadAll(NotesFile()), before);

        // A short note on another day is editable again.
        Select(Serial(2012, 4, 23));
        QVERIFY(!testing::NoteEdit(*window)->isReadOnly());
        QCOMPARE(MemoText(), QStringLiteral("短"));
    }

    void aNotesFileThatCannotBeReadIsReportedAndTheWindowStillOpens()
    {
        // Building the window reads today's note, before the event loop runs.
        QVERIFY(QDir().mkdir(NotesFile()));
        OpenWindow();
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Unable to read ") + NotesFile() +
                                          QStringLiteral(": Is a directory")),
                 qPrintable(boxes[0].text));
        QCOMPARE(MemoText(), QString());
        QVERIFY(window->isVisible());
    }

    void statusBarShowsSiteMailVersionAndClock()
    {
        OpenWindow();
        // The site pane shows the TARNEL_SITE_BASE value that main sets.
        QCOMPARE(testing::SitePane(*window)->Text(),
                 QStringLiteral("http://127.0.0.1:1/")); // the site in use
        QCOMPARE(testing::ContactPane(*window)->Text(),
                 QStringLiteral("官方Email:") + QString::fromUtf8(kProductEmail));
        QCOMPARE(testing::VersionPaneOf(*window)->Text(), QStringLiteral("版本 1.0.0"));
        // The clock shows now: the date in the C locale's short form and
        // the time to the second (allowing one tick across a second).
        const QDateTime before = QDateTime::currentDateTime();
        // Waiting one tick plus 100 ms lets the clock update at least once after before.
        QTest::qWait(ClockPane::kTickMs + 100);
        const QString shown = testing::ClockPaneOf(*window)->Text();
        const QDateTime after = QDateTime::currentDateTime();
        // Accepting the text for before, for after, or for one tick before after covers a second
        // boundary falling between the two readings.
        QVERIFY2(shown == ClockPane::ClockText(before, QLocale::c()) ||
                     shown == ClockPane::ClockText(after, QLocale::c()) ||
                     shown ==
                         ClockPane::ClockText(after.addMSecs(-ClockPane::kTickMs), QLocale::c()),
                 qPrintable(shown));
        // A check independent of ClockText: the shown text contains the hour and minute.
        QVERIFY(shown.contains(after.time().toString(QStringLiteral("HH:mm"))) ||
                shown.contains(before.time().toString(QStringLiteral("HH:mm"))));
    }

    void captionButtonsMaximizeRollUpAndMinimize()
    {
        OpenWindow();
        SkinnedFrame* frame = testing::Frame(*window);
        // All five caption buttons must exist before they are used below.
        for (auto kind :
             {CaptionButtonKind::Close, CaptionButtonKind::Maximize, CaptionButtonKind::Minimize,
              CaptionButtonKind::RollUp, CaptionButtonKind::Tray})
            QVERIFY(frame->CaptionButton(kind));

        // Maximise toggles.
        QTest::mouseClick(frame->CaptionButton(CaptionButtonKind::Maximize), Qt::LeftButton);
        QTRY_VERIFY(window->isMaximized());
        QTest::mouseClick(frame->CaptionButton(CaptionButtonKind::Maximize), Qt::LeftButton);
        QTRY_VERIFY(!window->isMaximized());
        // Leaving maximised brings the client back to its designed size.
        QTRY_COMPARE(frame->Client()->size(), QSize(681, 444));

        // Roll-up leaves the caption bar alone, and back.
        const int border = testing::ActiveSkin(*window).Border;
        QTest::mouseClick(frame->CaptionButton(CaptionButtonKind::RollUp), Qt::LeftButton);
        QVERIFY(frame->RolledUp());
        QVERIFY(!frame->Client()->isVisible());
        // Rolled up, only the caption bar and the top and bottom borders remain.
        QTRY_COMPARE(window->height(), testing::ActiveSkin(*window).CaptionHeight + 2 * border);
        QTest::mouseClick(frame->CaptionButton(CaptionButtonKind::RollUp), Qt::LeftButton);
        QVERIFY(!frame->RolledUp());
        QVERIFY(frame->Client()->isVisible());
        QTRY_COMPARE(frame->Client()->size(), QSize(681, 444));

        // Double-clicking the caption maximises too.
        QTest::mouseDClick(frame->CaptionBar(), Qt::LeftButton, {}, QPoint(100, 10));
        QTRY_VERIFY(window->isMaximized());
        // Restores the window for the minimise checks below.
        window->showNormal();

        // Without a notification area to hide in, minimise-to-tray minimises
        // to the task bar as minimise does.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this platform has a system tray; the tray test covers it");
        for (auto kind : {CaptionButtonKind::Minimize, CaptionButtonKind::Tray}) {
            QTest::mouseClick(frame->CaptionButton(kind), Qt::LeftButton);
            QTRY_VERIFY(window->isMinimized());
            window->showNormal();
            QTRY_VERIFY(!window->isMinimized());
        }
        // No tray icon is created when there is no notification area.
        QCOMPARE(frame->TrayIcon(), nullptr);
    }

    // Dragging the frame's corner or maximising: the extra width goes to the
    // calendar and the notes in the proportion of their designed widths, the
    // extra height to the grid's rows and the memo; the banner strip and the
    // status bar span the width, the buttons keep their distance from the
    // panel's left and bottom edges, the status panes theirs from the bar's
    // edges. The designed size is the smallest.
    void theWindowGrowsAndNeverShrinksBelowItsDesign_data()
    {
        // An outward drag of (300, 160) grows the client by exactly that; an inward drag of (-200,
        // -100) leaves it at the designed size.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QPoint>("drag"); // for a drag of the bottom-right corner
        QTest::newRow("corner dragged out") << "drag" << QPoint(300, 160);
        QTest::newRow("corner dragged in: stays at the design") << "drag" << QPoint(-200, -100);
        QTest::newRow("maximised") << "maximise" << QPoint();
    }
    void theWindowGrowsAndNeverShrinksBelowItsDesign()
    {
        QFETCH(QString, how);
        QFETCH(QPoint, drag);
        OpenWindow();
        MonthCalendar* cal = testing::Calendar(*window);
        const int designedRow = cal->DayGrid()->RowHeight(3);
        const QSize designedClient = testing::Frame(*window)->Client()->size();
        if (how == "drag") {
            // Two pixels inside the bottom-right corner, on the frame's resizing edge.
            const QPoint corner(window->width() - 2, window->height() - 2);
            QTest::mousePress(window.get(), Qt::LeftButton, {}, corner);
            QTest::mouseMove(window.get(), corner + drag);
            QTest::mouseRelease(window.get(), Qt::LeftButton, {}, corner + drag);
        } else {
            QTest::mouseClick(testing::Frame(*window)->CaptionButton(CaptionButtonKind::Maximize),
                              Qt::LeftButton);
            QTRY_VERIFY(window->isMaximized());
        }
        // Waits for the size to change; for the inward drag the condition holds at once, since
        // nothing changes.
        QTRY_VERIFY(testing::Frame(*window)->Client()->size() != designedClient || drag.x() < 0);
        const QSize client = testing::Frame(*window)->Client()->size();
        const QSize extra = client - designedClient;
        if (how == "drag")
            QCOMPARE(extra, drag.x() < 0 ? QSize(0, 0) : QSize(drag.x(), drag.y()));
        QVERIFY(extra.width() >= 0 && extra.height() >= 0);
        // The minimum size is the designed size, so the window is its minimum plus the extra.
        QCOMPARE(window->size(), window->minimumSize() + extra);

        // Banner strip and status bar across the whole width.
        QCOMPARE(testing::TopPanel(*window)->geometry(), QRect(0, 0, client.width(), 49));
        QCOMPARE(testing::TopBanner(*window)->width(), client.width() - 2);
        QCOMPARE(testing::StatusBar(*window)->geometry(),
                 QRect(0, client.height() - 19, client.width(), 19));
        QCOMPARE(testing::SitePane(*window)->x(), 0);
        QCOMPARE(testing::ClockPaneOf(*window)->geometry().right(), client.width() - 1);
        QCOMPARE(testing::ContactPane(*window)->geometry().right(),
                 testing::ClockPaneOf(*window)->x() - 1);

        // The width shared in the designed proportion (353 : 328), to a pixel.
        const int calendarExtra = cal->width() - 353;
        const int notesExtra = testing::NotePanel(*window)->width() - 328;
        QCOMPARE(calendarExtra + notesExtra, extra.width());
        // Cross-multiplied, with a tolerance of 353 + 328 = 681, i.e. one pixel of rounding: for
        // 300 extra, 155 : 145 gives |50840 - 51185| = 345, which passes.
        QVERIFY2(std::abs(calendarExtra * 328 - notesExtra * 353) <= 681,
                 qPrintable(QStringLiteral("%1 / %2").arg(calendarExtra).arg(notesExtra)));
        QCOMPARE(cal->height(), 376 + extra.height());
        QCOMPARE(testing::NotePanel(*window)->height(), 376 + extra.height());

        // The height goes to the memo and to the grid's rows.
        QCOMPARE(testing::NoteEdit(*window)->height(), 169 + extra.height());
        QCOMPARE(testing::NoteEdit(*window)->width(), testing::NotePanel(*window)->width() - 2);
        QCOMPARE(testing::SaveButton(*window)->pos(), QPoint(77, 240 + extra.height()));
        QCOMPARE(testing::DeleteButton(*window)->pos(), QPoint(197, 240 + extra.height()));
        QCOMPARE(testing::NoteBanner(*window)->geometry().bottom(),
                 testing::NoteEdit(*window)->contentsRect().bottom());
        // At the designed size this gives a 338 x 309 grid at 8,40.
        QCOMPARE(cal->DayGrid()->geometry(), QRect(8, 40, cal->width() - 15, cal->height() - 67));
        // Each of the six rows gets at least a sixth of the extra height, less one pixel for
        // rounding.
        QVERIFY(cal->DayGrid()->RowHeight(3) >= designedRow + extra.height() / 6 - 1);

        // Clicks still reach the day under the pointer.
        const QRect cell = cal->DayGrid()->CellRect(4, 3);
        QCursor::setPos(cal->DayGrid()->mapToGlobal(cell.center()));
        QTest::mouseClick(cal->DayGrid(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(cal->DayGrid()->Col(), 4);
        QCOMPARE(cal->DayGrid()->Row(), 3);

        // Back to the design: the designed geometry again.
        if (how == "maximise") {
            QTest::mouseClick(testing::Frame(*window)->CaptionButton(CaptionButtonKind::Maximize),
                              Qt::LeftButton);
            QTRY_COMPARE(testing::Frame(*window)->Client()->size(), designedClient);
            QCOMPARE(cal->geometry(), QRect(0, 49, 353, 376));
            QCOMPARE(testing::NoteEdit(*window)->height(), 169);
            QCOMPARE(testing::SaveButton(*window)->pos(), QPoint(77, 240));
            QCOMPARE(cal->DayGrid()->RowHeight(3), designedRow);
        }
    }

    void errorBoxTextAddsAFullStopAfterLaterCharacters_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // A full stop is added when the last character's code comes after '.' (0x2E): '!' and ','
        // come before it, '/' (0x2F), digits, Chinese and the emoji after it; an empty message
        // stays empty.
        QTest::newRow("letter") << "Unable to write to /n/config.ini"
                                << "Unable to write to /n/config.ini.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("sorts before .") << "Failed!"
                                        << "Failed!";
        QTest::newRow("comma sorts before .") << "a,"
                                              << "a,";
        QTest::newRow("slash sorts after .") << "in /tmp/"
                                             << "in /tmp/.";
        QTest::newRow("digit") << "code 7"
                               << "code 7.";
        QTest::newRow("Chinese") << "无法写入"
                                 << "无法写入.";
        QTest::newRow("emoji") << "note 📅"
                               << "note 📅.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorBoxTextAddsAFullStopAfterLaterCharacters()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The message goes to ErrorBoxText as a UTF-8 std::string and comes back the same way.
        QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
    }

    void anErrorEscapingAHandlerIsShownAndTheProgramGoesOn()
    {
        FailingHandler handler;
        QEvent first(QEvent::User);
        // The exception thrown in event() is expected to be caught on the way through sendEvent
        // and handed to the presenter, not to reach this function.
        QCoreApplication::sendEvent(&handler, &first);
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].caption, QStringLiteral("app_window_test"));
        QCOMPARE(boxes[0].text, QStringLiteral("Unable to write to /tmp/x/config.ini."));
        // Still running: the next event is handled and reported again.
        QEvent second(QEvent::User);
        QCoreApplication::sendEvent(&handler, &second);
        QCOMPARE(handler.handled, 2);
        QCOMPARE(boxes.size(), std::size_t(2));
    }

    void withoutATestPresenterTheErrorIsAnErrorBoxWithOk()
    {
        // Without a presenter the default shows a real QMessageBox; the timer fires inside its
        // modal loop, reads its properties and accepts it, so ShowException returns.
        SetErrorPresenter({});
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->accept();
        });
        ShowException(std::runtime_error("无法保存"));
        QCOMPARE(caption, QStringLiteral("app_window_test"));
        QCOMPARE(text, QStringLiteral("无法保存."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // Last: closing the only window ends the program's event loop.
    void closeButtonEndsTheProgram()
    {
        OpenWindow();
        bool timedOut = false;
        // Queued, so the click runs inside the exec started below.
        QTimer::singleShot(0, [this] {
            QTest::mouseClick(testing::Frame(*window)->CaptionButton(CaptionButtonKind::Close),
                              Qt::LeftButton);
        });
        // After five seconds the loop is ended with 1, so a window that does not end it fails the
        // test instead of hanging.
        QTimer::singleShot(5000, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        // Closing the only window is expected to end the loop with 0.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
        QVERIFY(!window->isVisible());
    }
};

int main(int argc, char** argv)
{
    // The window's downloads go to a port where nothing listens: they fail
    // at once, and no test depends on the network.
    qputenv("TARNEL_SITE_BASE", "http://127.0.0.1:1/");
    // A 1920 x 1080 screen, where the window's designed place is on screen.
    QTemporaryDir screens;
    // Must come before the application object exists; screens is declared first, so the folder
    // outlives it.
    tarnel::testing::UseOffscreenScreen(screens, 1920, 1080);
    Application app(argc, argv);
    // The notes folder and data path are set per test in init, after the application exists.
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
