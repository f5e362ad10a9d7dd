// Minimising into the notification area on a real X server with a tray host
// (run_with_tray.sh starts both): the icon, its tooltip, a click that brings
// the window back, and its menu's 显示 and 退出.
#include "annotations/day_serial.h"
#include "app/frame/skinned_frame.h"
#include "app/notes/day_notes.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "month_view/month_calendar.h"
#include "tests/app/window/window_parts.h"
#include "tests/support/run_tool.h"

#include <QAbstractButton>
#include <QDate>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarnel;

namespace
{

// A real pointer click on the icon. The tray host embeds the icon's own X
// window (Qt's QSystemTrayIconSys), whose position Qt reports relative to
// the host; xdotool places the pointer in that window, wherever it is.
bool ClickTrayIcon(int button)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") != 0)
            continue;
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                  QString::number(w->winId()), QString::number(w->width() / 2),
                                  QString::number(w->height() / 2), QStringLiteral("click"),
                                  QString::number(button)}) == 0;
    }
    return false;
}

QAction* ActionNamed(QMenu* menu, const char* name)
{
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

} // namespace

class WindowTrayTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> notesFolder;
    std::unique_ptr<MainWindow> window;

  private Q_SLOTS:
    void init()
    {
        notesFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(notesFolder->isValid());
        qputenv("TARNEL_DATA_DIR", notesFolder->path().toLocal8Bit());
        // The tray host may still be starting.
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        notesFolder.reset();
    }

    void theWindowHidesInTheTrayAndAClickBringsItBack()
    {
        SkinnedFrame* frame = testing::Frame(*window);
        QTest::mouseClick(frame->CaptionButton(CaptionButtonKind::Tray), Qt::LeftButton);
        QSystemTrayIcon* tray = frame->TrayIcon();
        QVERIFY(tray);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(tray->isVisible());
        QVERIFY(!tray->icon().isNull());
        QCOMPARE(tray->icon().cacheKey(), window->windowIcon().cacheKey());

        // The tooltip is the line the terminal tool prints for today.
        const testing::ToolRun today = testing::RunTarnelCal({});
        QCOMPARE(today.status, 0);
        QCOMPARE(tray->toolTip() + QLatin1Char('\n'), QString::fromStdString(today.out));
        QVERIFY(tray->toolTip().startsWith(
            QDate::currentDate().toString(QStringLiteral("yyyy年M月d日"))));

        // The host has placed the icon; a click on it shows the window again.
        QTRY_VERIFY(!tray->geometry().isEmpty());
        QVERIFY(ClickTrayIcon(1));
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(!tray->isVisible());
        QVERIFY(!window->isMinimized());
    }

    void theMenuShowsOrQuitsAndQuittingKeepsTypedText()
    {
        SkinnedFrame* frame = testing::Frame(*window);
        testing::Calendar(*window)->SetDateTime(EncodeDate(2012, 4, 22));
        testing::NoteEdit(*window)->setFocus();
        QTest::keyClicks(testing::NoteEdit(*window), "typed before the tray");

        QTest::mouseClick(frame->CaptionButton(CaptionButtonKind::Tray), Qt::LeftButton);
        QSystemTrayIcon* tray = frame->TrayIcon();
        QTRY_VERIFY(!window->isVisible());
        QMenu* menu = tray->contextMenu();
        QVERIFY(menu);
        QAction* show = ActionNamed(menu, "TrayShow");
        QAction* quit = ActionNamed(menu, "TrayExit");
        QVERIFY(show && quit);
        QCOMPARE(show->text(), QStringLiteral("显示"));
        QCOMPARE(quit->text(), QStringLiteral("退出"));

        // A right click opens the menu; 显示 brings the window back.
        QTRY_VERIFY(!tray->geometry().isEmpty());
        QVERIFY(ClickTrayIcon(3));
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(show).center());
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(!tray->isVisible());

        // Into the tray again; 退出 closes the window, saving what was typed.
        QTest::mouseClick(frame->CaptionButton(CaptionButtonKind::Tray), Qt::LeftButton);
        QTRY_VERIFY(!window->isVisible());
        QTRY_VERIFY(!tray->geometry().isEmpty());
        QVERIFY(ClickTrayIcon(3));
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(quit).center());
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(!tray->isVisible());
        QCOMPARE(DayNotes().Load(2012, 4, 22), std::string("typed before the tray"));
    }
};

QTEST_MAIN(WindowTrayTest)
#include "window_tray_test.moc"
