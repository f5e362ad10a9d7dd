// The holiday schedule's download at each show, on the window's own path
// (the site updater): a valid holidays.csv replaces the local copy in one
// step and is announced; anything the local reader would refuse, a file
// without rows, an unchanged file, a missing, dead or silent site leave the
// local copy exactly as it was, announce nothing and leave no other file.
#include "app/frame/link_picture.h"
#include "app/site/official_schedule.h"
#include "app/site_updates/site_updater.h"
#include "tests/platform/download/loopback_server.h"
#include "tests/support/scratch_files.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

using tarnel::testing::LoopbackServer;

namespace
{

const std::string kOld = "date,kind,holiday\n2027-01-01,休,元旦\n";
const std::string kNew = "date,kind,holiday\n2027-02-06,休,春节\n2027-02-07,班,春节\n";

} // namespace

class ScheduleUpdateTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<tarnel::testing::TempFolder> data_, site_;
    std::shared_ptr<const tarnel::OfficialSchedule> announced_;
    int announcements_ = 0;

    std::string Local() const { return tarnel::testing::ReadFile(data_->File("holidays.csv")); }
    // Only holidays.csv may be in the data folder afterwards: nothing staged.
    size_t FilesInData() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(data_->Path()),
                                                 std::filesystem::directory_iterator()));
    }
    // One show of an updater against `server`, with the short stall limit of
    // the download tests; returns how long it took.
    qint64 ShowWith(const LoopbackServer& server)
    {
        qputenv("TARNEL_SITE_BASE", server.Url().c_str());
        tarnel::LinkPicture top, memo;
        tarnel::SiteUpdater updater(&top, &memo, "kelvo");
        tarnel::DownloadLimits quick;
        quick.stall_window_s = 1;
        updater.SetLimits(quick);
        QObject::connect(&updater, &tarnel::SiteUpdater::scheduleChanged,
                         [this](std::shared_ptr<const tarnel::OfficialSchedule> schedule) {
                             announced_ = std::move(schedule);
                             ++announcements_;
                         });
        QElapsedTimer timer;
        timer.start();
        updater.Run();
        if (!QTest::qWaitFor([&] { return !updater.Busy(); }, 20000))
            qWarning("the downloads did not end");
        return timer.elapsed();
    }

  private Q_SLOTS:
    void init()
    {
        data_ = std::make_unique<tarnel::testing::TempFolder>();
        site_ = std::make_unique<tarnel::testing::TempFolder>();
        qputenv("TARNEL_DATA_DIR", data_->Folder().c_str());
        announced_.reset();
        announcements_ = 0;
    }
    void cleanup()
    {
        qunsetenv("TARNEL_DATA_DIR");
        qunsetenv("TARNEL_SITE_BASE");
        data_.reset();
        site_.reset();
    }

    void aValidFileReplacesTheLocalOneAndIsAnnouncedMerged()
    {
        tarnel::testing::WriteFile(data_->File("holidays.csv"), kOld);
        tarnel::testing::WriteFile(site_->File("holidays.csv"), kNew);
        LoopbackServer server(site_->Path().string());

        ShowWith(server);
        QCOMPARE(announcements_, 1);
        QCOMPARE(Local(), kNew);
        QCOMPARE(FilesInData(), size_t{1});
        QVERIFY(announced_->Lookup(2027, 2, 7).kind == tarnel::DayKind::Work);
        QVERIFY(announced_->Lookup(2027, 1, 1).kind ==
                tarnel::DayKind::None); // the old 2027 is gone
        QVERIFY(announced_->Lookup(2026, 2, 14).kind ==
                tarnel::DayKind::Work); // built-in years stay
        QCOMPARE(tarnel::LoadOfficialSchedule()->Lookup(2027, 2, 6).holiday, std::string("春节"));

        // The same file again is no news: nothing to repaint.
        ShowWith(server);
        QCOMPARE(announcements_, 1);
        QCOMPARE(Local(), kNew);
        QCOMPARE(FilesInData(), size_t{1});
    }

    void anythingElseKeepsTheLocalCopy_data()
    {
        QTest::addColumn<QByteArray>("siteFile"); // empty: the site has none (404)
        QTest::newRow("a fault on line 3")
            << QByteArray("date,kind,holiday\n2027-02-06,休,春节\n2027-02-08,班,春节\n");
        QTest::newRow("not a schedule at all") << QByteArray("<html>Not here</html>\n");
        QTest::newRow("cut short inside a character")
            << QByteArray("date,kind,holiday\n2027-02-06,休,春\xE8\x8A");
        QTest::newRow("no file on the site") << QByteArray();
        // Valid as text, but the local reader refuses a file over 1 MiB: it
        // would take the local years with it.
        QTest::newRow("padded with 10 MB of blank lines")
            << QByteArray(kNew.c_str()) + QByteArray(10'000'000, '\n');
        QTest::newRow("only the header") << QByteArray("date,kind,holiday\n");
    }
    void anythingElseKeepsTheLocalCopy()
    {
        QFETCH(QByteArray, siteFile);
        tarnel::testing::WriteFile(data_->File("holidays.csv"), kOld);
        if (!siteFile.isEmpty())
            tarnel::testing::WriteFile(site_->File("holidays.csv"), siteFile.toStdString());
        LoopbackServer server(site_->Path().string());
        ShowWith(server);
        QCOMPARE(announcements_, 0);
        QCOMPARE(Local(), kOld);
        QCOMPARE(FilesInData(), size_t{1});
    }

    void withoutALocalCopyABadDownloadLeavesNoFile()
    {
        tarnel::testing::WriteFile(site_->File("holidays.csv"), "date;kind;holiday\n");
        LoopbackServer server(site_->Path().string());
        ShowWith(server);
        QCOMPARE(announcements_, 0);
        QCOMPARE(FilesInData(), size_t{0});
    }

    void aDeadOrSilentServerKeepsTheLocalCopy()
    {
        tarnel::testing::WriteFile(data_->File("holidays.csv"), kOld);
        tarnel::testing::WriteFile(site_->File("holidays.csv"), kNew);
        {
            LoopbackServer dead(site_->Path().string());
            dead.Stop(); // the port no longer answers
            ShowWith(dead);
        }
        LoopbackServer silent(site_->Path().string(), /*hang=*/true);
        // Given up on within the one-second stall limit, not the 15 s total.
        const qint64 waited = ShowWith(silent);
        QVERIFY2(waited < 4000, qPrintable(QString::number(waited)));
        QCOMPARE(announcements_, 0);
        QCOMPARE(Local(), kOld);
        QCOMPARE(FilesInData(), size_t{1});
    }
};

QTEST_MAIN(ScheduleUpdateTest)
#include "official_schedule_test.moc"
