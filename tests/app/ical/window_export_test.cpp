// The window's export: the memo's context menu item writes the shown year
// and the next to the file the user picks; a failure shows the error box and
// leaves no file.
#include "annotations/day_serial.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "month_view/month_calendar.h"
#include "tests/app/window/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <unistd.h>

using namespace tarnel;

// A Qt Test case whose init builds a fresh window over a new temporary data folder for every test.
// The error presenter and the window's ChooseExportFile are replaced by lambdas that record into
// the fields below, so each test reads what the window showed and asked.
class WindowExportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<MainWindow> window;
    // Text of each error box the window showed, in order.
    QStringList boxes;
    // Each suggested path the window passed to ChooseExportFile, one entry per time it asked for a
    // file.
    QStringList suggestions;
    QString answer; // what the stand-in save dialog returns
    // Text of every item of the last context menu, filled by ExportThroughMenu.
    QStringList menuItems;

    // Right-clicks the memo and picks the export item with the keyboard, as a
    // user would; records the menu's items on the way.
    void ExportThroughMenu()
    {
        menuItems.clear();
        // sendEvent below opens the menu, and the menu runs its own loop before sendEvent returns,
        // so the item is picked from a zero-delay timer that fires inside that loop and finds the
        // menu as the active popup.
        QTimer::singleShot(0, this, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QAction* item = nullptr;
            for (QAction* a : menu->actions()) {
                menuItems << a->text();
                if (a->objectName() == QStringLiteral("exportICalendarItem"))
                    item = a;
            }
            // Without the export item the menu is closed, so that sendEvent returns and the checks
            // after it fail instead of waiting.
            if (item == nullptr) {
                menu->close();
                return;
            }
            // Return on the active action triggers it, as a keyboard user would.
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QWidget* viewport = testing::NoteEdit(*window)->viewport();
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    }

    // Gives an empty string for a file that cannot be opened, so a missing file compares like an
    // empty one.
    QString Read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

  private Q_SLOTS:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // Set before the window is built, so the window reads its notes and schedule from the
        // temporary folder.
        qputenv("TARNEL_DATA_DIR", folder->path().toLocal8Bit());
        boxes.clear();
        suggestions.clear();
        SetErrorPresenter([this](const QString&, const QString& text) { boxes << text; });
        window = std::make_unique<MainWindow>();
        window->ChooseExportFile = [this](const QString& suggested) {
            suggestions << suggested;
            return answer;
        };
        window->show();
        // Clicks and context menus need the window on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // The window goes first, before the presenter it reports to is cleared and before its data
        // folder is removed.
        window.reset();
        SetErrorPresenter({});
        folder.reset();
    }

    void exportsTheShownYearAndTheNextWithTheNotes()
    {
        testing::Calendar(*window)->SetDateTime(EncodeDate(2026, 3, 1));
        testing::TypeOver(testing::NoteEdit(*window), QStringLiteral("开会, 三楼; 带资料\n🎉"));
        QTest::mouseClick(testing::SaveButton(*window), Qt::LeftButton);
        // This 2025 note lies outside the exported years, so its UID must be absent below.
        testing::Calendar(*window)->SetDateTime(EncodeDate(2025, 6, 1));
        testing::TypeOver(testing::NoteEdit(*window), QStringLiteral("last year"));
        QTest::mouseClick(testing::SaveButton(*window), Qt::LeftButton);
        // Showing 8 August 2026 makes the export cover 2026 and 2027, which the suggested name
        // tarnel-2026-2027.ics reflects.
        testing::Calendar(*window)->SetDateTime(EncodeDate(2026, 8, 8));
        // A local schedule for 2027 beside the notes.
        QFile schedule(folder->filePath(QStringLiteral("holidays.csv")));
        QVERIFY(schedule.open(QIODevice::WriteOnly));
        // Rows dated 2027, so they fall in the second exported year; the 班 row becomes the summary
        // "班 · 国庆节".
        schedule.write("date,kind,holiday\n2027-10-01,休,国庆节\n2027-10-09,班,国庆节\n");
        schedule.close();

        answer = folder->filePath(QStringLiteral("export.ics"));
        ExportThroughMenu();
        QVERIFY(menuItems.contains(QStringLiteral("导出为 iCalendar 文件…")));
        QCOMPARE(boxes, QStringList());
        QCOMPARE(suggestions.size(), 1);
        QVERIFY(suggestions.front().endsWith(QStringLiteral("/tarnel-2026-2027.ics")));

        const QString text = Read(answer);
        QVERIFY(text.startsWith(QStringLiteral("BEGIN:VCALENDAR\r\n")));
        for (const char* uid : {"20260217-festival-春节@tarnel", "20270206-festival-春节@tarnel",
                                "20261222-term-冬至@tarnel", "20260301-note@tarnel",
                                "20261001-holiday@tarnel", "20271009-holiday@tarnel"})
            QVERIFY2(text.contains(QStringLiteral("UID:") + QString::fromUtf8(uid)), uid);
        // The iCalendar text escaping turns the comma, semicolon and line break of the note into
        // \, \; and \n.
        QVERIFY(text.contains(QStringLiteral("DESCRIPTION:开会\\, 三楼\\; 带资料\\n🎉")));
        QVERIFY(text.contains(QStringLiteral("SUMMARY:班 · 国庆节")));
        QVERIFY(!text.contains(QStringLiteral("UID:2025")));
        // Only two years are written: nothing of 2025 or 2028.
        QVERIFY(!text.contains(QStringLiteral("UID:2028")));
        // The memo kept what it showed.
        QCOMPARE(testing::NoteEdit(*window)->toPlainText(), QString());
    }

    void cancellingWritesNothing()
    {
        // An empty path from the chooser ends the export: the chooser was still asked once, and no
        // box is shown.
        answer.clear();
        ExportThroughMenu();
        QCOMPARE(suggestions.size(), 1);
        QCOMPARE(boxes, QStringList());
        // The pattern with Hidden also catches hidden copies named after the .ics file, not only
        // the file itself.
        QCOMPARE(
            QDir(folder->path()).entryList({QStringLiteral("*.ics*")}, QDir::Files | QDir::Hidden),
            QStringList());
    }

    void anUnwritablePathShowsTheErrorAndLeavesNoFile()
    {
        // A plain file in the place of a folder makes plain-file/export.ics impossible to create.
        QFile blocker(folder->filePath(QStringLiteral("plain-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        answer = folder->filePath(QStringLiteral("plain-file/export.ics"));
        ExportThroughMenu();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.front().startsWith(QStringLiteral("Unable to write to ") + answer),
                 qPrintable(boxes.front()));
        QCOMPARE(
            QDir(folder->path()).entryList({QStringLiteral("*.ics*")}, QDir::Files | QDir::Hidden),
            QStringList());

        // A file that exists stays whole when the export fails.
        const QString existing = folder->filePath(QStringLiteral("kept.ics"));
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("old");
        kept.close();
        // Read-only for the owner, so opening it for writing fails.
        QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner));
        // Root ignores permission bits, so this part runs only for other users.
        if (::geteuid() != 0) {
            answer = existing;
            ExportThroughMenu();
            // A second error box; the old content must still be there.
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(Read(existing), QStringLiteral("old"));
        }
    }
};

QTEST_MAIN(WindowExportTest)
#include "window_export_test.moc"
