// The main window's anniversaries: rings on their days that follow the file
// (tarnel-cal changing it while the window is open) within a second, the
// tooltip naming them with their count, Ctrl+J opening their window, a
// faulty file leaving the calendar without them until mended, and the
// window's export carrying them (and the daily lunar dates when asked).
#include "annotations/day_serial.h"
#include "app/anniversaries/anniversaries_window.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "month_view/month_calendar.h"
#include "tests/app/window/offscreen_screen.h"
#include "tests/support/run_tool.h"
#include "tests/support/scratch_files.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace tarnel;

class AnniversaryMarksTest : public QObject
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
        testing::WriteFile(File(), "name,calendar,month,day,leap,first_year,kind,remind\n"
                                   "妈妈,lunar,8,3,,1967,生日,0 7\n");
    }
    void cleanup()
    {
        SetErrorPresenter({});
        folder_.reset();
    }

    void ringsTooltipWindowAndExportFollowTheFile()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* cal = window.findChild<MonthCalendar*>("calendar");
        QVERIFY(cal != nullptr);
        cal->SetDateTime(EncodeDate(2027, 9, 10));
        const auto hasAnniversary = [&](int day) {
            for (int i = 1; i <= MonthModel::kLastDayCell; ++i)
                if (cal->Model().Cells[i].Valid && cal->Model().Cells[i].Day == day)
                    return cal->Model().Cells[i].HasAnniversary;
            return false;
        };
        QVERIFY(hasAnniversary(3)); // 八月初三 2027
        QVERIFY(!hasAnniversary(20));
        QVERIFY(cal->DayToolTip(2027, 9, 3).contains(QStringLiteral("\n纪念日：妈妈 60 岁生日")));

        // tarnel-cal adds one while the window is open: its ring within a second.
        const std::vector<testing::EnvChange> env{
            {"TARNEL_DATA_DIR", folder_->path().toStdString()}};
        QCOMPARE(testing::RunTarnelCal(Words("anniversaries add 结婚 --gregorian 9 20 --year 2017 "
                                             "--kind 纪念日"),
                                       "", env)
                     .status,
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(hasAnniversary(20), 1000);
        QVERIFY(
            cal->DayToolTip(2027, 9, 20).contains(QStringLiteral("纪念日：结婚 10 周年纪念日")));

        // Ctrl+J opens the anniversaries window.
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
        auto* list = window.findChild<AnniversariesWindow*>();
        QVERIFY(list != nullptr);
        QTRY_VERIFY(list->isVisible());

        // The export holds the anniversaries; the lunar dates only on request.
        const std::string ics = folder_->filePath("out.ics").toStdString();
        window.ExportICalendar(ics);
        std::string text = testing::ReadFile(ics);
        QVERIFY(text.find("UID:2027-anniversary-结婚@tarnel") != std::string::npos);
        QVERIFY(text.find("SUMMARY:妈妈 60 岁生日") != std::string::npos);
        QVERIFY(text.find("-lunar@tarnel") == std::string::npos);
        window.ExportICalendar(ics, true);
        text = testing::ReadFile(ics);
        QVERIFY(text.find("UID:20270903-lunar@tarnel") != std::string::npos);

        // A line broken by hand: the rings go, the window names the line,
        // and the file stays as it is; mended, they come back.
        const std::string broken = testing::ReadFile(File()) + "爸爸,lunar,8,31,,,生日,0\n";
        testing::WriteFile(File(), broken);
        QTRY_VERIFY_WITH_TIMEOUT(!hasAnniversary(3), 1000);
        auto* fault = list->findChild<QLabel*>("FaultLabel");
        QVERIFY(fault->text().contains(QStringLiteral("第 4 行")));
        QCOMPARE(testing::ReadFile(File()), broken);
        testing::WriteFile(File(), "name,calendar,month,day,leap,first_year,kind,remind\n"
                                   "妈妈,lunar,8,3,,1967,生日,0 7\n");
        QTRY_VERIFY_WITH_TIMEOUT(hasAnniversary(3), 1000);
        QVERIFY(!fault->isVisible());
    }

  private:
    [[nodiscard]] std::string File() const
    {
        return folder_->filePath("anniversaries.csv").toStdString();
    }
    static std::vector<std::string> Words(const std::string& text) { return testing::Words(text); }

    std::unique_ptr<QTemporaryDir> folder_;
};

int main(int argc, char** argv)
{
    qputenv("TARNEL_SITE_BASE", "http://127.0.0.1:1/");
    QTemporaryDir screens;
    tarnel::testing::UseOffscreenScreen(screens, 1920, 1080);
    Application app(argc, argv);
    AnniversaryMarksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "anniversary_marks_test.moc"
