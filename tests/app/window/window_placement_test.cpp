// Where the window lands on a 1920 x 1080 screen: at its designed place when
// the whole frame fits there, else centred in the available area and no
// larger than it. CTest runs this at scale factor 1 and 2.
#include "app/frame/skinned_frame.h"
#include "app/frame/status_bar.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "tests/app/window/offscreen_screen.h"
#include "tests/app/window/window_parts.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using tarnel::MainWindow;

class WindowPlacementTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    void init()
    {
        notes_ = std::make_unique<QTemporaryDir>();
        qputenv("TARNEL_DATA_DIR", notes_->path().toLocal8Bit());
    }

    void theWholeFrameIsOnTheScreen()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        const bool scaled = qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2");
        QCOMPARE(area.size(), scaled ? QSize(960, 540) : QSize(1920, 1080));
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        // Buttons, close button and status bar within reach.
        for (QWidget* part : {static_cast<QWidget*>(tarnel::testing::SaveButton(window)),
                              static_cast<QWidget*>(tarnel::testing::StatusBar(window)),
                              static_cast<QWidget*>(tarnel::testing::Frame(window)->CaptionButton(
                                  tarnel::CaptionButtonKind::Close))}) {
            const QRect onScreen(part->mapToGlobal(QPoint()), part->size());
            QVERIFY(area.contains(onScreen));
        }
        QCOMPARE(tarnel::testing::Frame(window)->Client()->size(), QSize(681, 444));
        if (!scaled) {
            QCOMPARE(window.pos(), QPoint(377, 135));
        } else {
            // The designed place would put the frame's right part off screen.
            QVERIFY(!area.contains(QRect(QPoint(377, 135), frame.size())));
            QVERIFY(std::abs(frame.center().x() - area.center().x()) <= 1);
            QVERIFY(std::abs(frame.center().y() - area.center().y()) <= 1);
        }
    }

  private:
    std::unique_ptr<QTemporaryDir> notes_;
};

int main(int argc, char** argv)
{
    qputenv("TARNEL_SITE_BASE", "http://127.0.0.1:1/");
    QTemporaryDir screens;
    tarnel::testing::UseOffscreenScreen(screens, 1920, 1080);
    tarnel::Application app(argc, argv);
    WindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_placement_test.moc"
