// The main window's month view follows the holiday schedule: the local
// holidays.csv at start, and a newer file from the site at each show, which
// repaints the shown month without a word to the user when the site is bad.
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "month_view/cell_grid.h"
#include "month_view/month_calendar.h"
#include "month_view/official_badge.h"
#include "tests/app/banners/banner_test_support.h"
#include "tests/app/window/window_parts.h"
#include "tests/platform/download/loopback_server.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tarnel::DayKind;
using tarnel::MainWindow;
using tarnel::MonthModel;
using tarnel::testing::LoopbackServer;
using tarnel::testing::WriteFile;

namespace
{

// A schedule that makes `day` a rest day of the given holiday (a 休 may fall
// on any weekday).
QByteArray RestDay(const QDate& day, const char* holiday)
{
    return "date,kind,holiday\n" + day.toString(Qt::ISODate).toUtf8() + ",休," + holiday + "\n";
}

// What the month view says about the selected day, and whether its badge
// shows the red ground.
DayKind SelectedKind(const MainWindow& window)
{
    const MonthModel& model = tarnel::testing::Calendar(window)->Model();
    return model.Cells[model.SelectedCell].Official;
}

bool SelectedBadgeIsRed(const MainWindow& window)
{
    const MonthModel& model = tarnel::testing::Calendar(window)->Model();
    auto* grid = tarnel::testing::Calendar(window)->DayGrid();
    const QRect cell = grid->CellRect(MonthModel::ColOfCell(model.SelectedCell),
                                      MonthModel::RowOfCell(model.SelectedCell));
    const QImage image = grid->grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    const QRectF badge = tarnel::OfficialBadges::Placement(cell.width(), dpr);
    // The badge's bottom-left device pixel: clear of the frame and the glyph.
    const QPoint at(qRound((cell.left() + badge.left()) * dpr),
                    qRound((cell.top() + badge.bottom()) * dpr) - 1);
    return image.pixelColor(at) == QColor(0xD9, 0x21, 0x21);
}

} // namespace

class WindowHolidaysTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<tarnel::testing::OfflineFolders> folders_;
    QString data_, site_;
    int errors_ = 0;
    QDate today_;

  private Q_SLOTS:
    void init()
    {
        folders_ = std::make_unique<tarnel::testing::OfflineFolders>();
        data_ = folders_->data;
        site_ = folders_->site;
        errors_ = 0;
        tarnel::SetErrorPresenter([this](const QString&, const QString&) { ++errors_; });
        today_ = QDate::currentDate();
    }
    void cleanup()
    {
        tarnel::SetErrorPresenter({});
        qunsetenv("TARNEL_DATA_DIR");
        qunsetenv("TARNEL_SITE_BASE");
        folders_.reset();
    }

    void theLocalFileMarksTheMonthFromTheStart()
    {
        WriteFile(data_ + "/holidays.csv", RestDay(today_, "本地"));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(SelectedKind(window) == DayKind::Rest);
        QVERIFY(SelectedBadgeIsRed(window));
    }

    void aNewScheduleFromTheSiteRepaintsTheShownMonth()
    {
        LoopbackServer site(site_.toStdString());
        qputenv("TARNEL_SITE_BASE", site.Url().c_str());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The downloads finish after the window shows.
        QTRY_VERIFY_WITH_TIMEOUT(!window.DownloadsRunning(), 10000);

        // The next show brings a file that makes today a rest day.
        window.hide();
        WriteFile(site_ + "/holidays.csv", RestDay(today_, "新"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The downloads finish after the window shows.
        QTRY_VERIFY_WITH_TIMEOUT(!window.DownloadsRunning(), 10000);
        QVERIFY(SelectedKind(window) == DayKind::Rest);
        QVERIFY(SelectedBadgeIsRed(window));
        QVERIFY(QFile::exists(data_ + "/holidays.csv"));

        // A broken file on the site changes nothing and says nothing.
        window.hide();
        WriteFile(site_ + "/holidays.csv", "date,kind,holiday\n2026-02-30,休,x\n");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The downloads finish after the window shows.
        QTRY_VERIFY_WITH_TIMEOUT(!window.DownloadsRunning(), 10000);
        QVERIFY(SelectedKind(window) == DayKind::Rest);
        QCOMPARE(errors_, 0);
    }
};

int main(int argc, char** argv)
{
    tarnel::Application app(argc, argv);
    WindowHolidaysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_holidays_test.moc"
