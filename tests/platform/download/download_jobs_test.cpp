// Background downloads: the body is checked on the job's thread, a body the
// check accepts replaces the target in one step and one it refuses leaves the
// target as it was; the outcome comes back on the owner's thread, and nothing
// else is ever left in the target's folder. A stop ends a silent download at
// once and drops its done step.
#include "platform/qt/download_jobs.h"

#include "tests/platform/download/loopback_server.h"
#include "tests/support/scratch_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <filesystem>
#include <string>
#include <vector>

using tarnel::DownloadJobs;
using tarnel::DownloadResult;
using tarnel::testing::LoopbackServer;
using tarnel::testing::ReadFile;
using tarnel::testing::TempFolder;
using tarnel::testing::WriteFile;

class DownloadJobsTest : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void checkedOnTheWorkerAndReplacedOnlyWhenAccepted()
    {
        TempFolder site, data;
        WriteFile(site.File("good"), "fresh");
        WriteFile(site.File("bad"), "<html>error</html>");
        LoopbackServer server(site.Path().string());
        struct Case {
            std::string name;
            bool arrived, replaced;
            std::string after;
        };
        const std::vector<Case> cases = {
            {"good", true, true, "fresh"},
            {"bad", true, false, "kept"},
            {"missing", false, false, "kept"}, // 404
        };
        DownloadJobs jobs;
        std::vector<DownloadResult> results(cases.size());
        std::vector<bool> checkedOnWorker(cases.size(), false), doneOnOwner(cases.size(), false);
        QThread* const owner = QThread::currentThread();
        for (size_t i = 0; i < cases.size(); ++i) {
            WriteFile(data.File(cases[i].name), "kept");
            jobs.Start(
                server.Url(cases[i].name), data.File(cases[i].name),
                [&, i, owner](std::string_view body, const std::atomic<bool>&) {
                    checkedOnWorker[i] = QThread::currentThread() != owner;
                    return body == "fresh";
                },
                [&, i, owner](const DownloadResult& result) {
                    doneOnOwner[i] = QThread::currentThread() == owner;
                    results[i] = result;
                });
        }
        QTRY_COMPARE_WITH_TIMEOUT(jobs.Pending(), 0, 20000);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            QVERIFY2(doneOnOwner[i], c.name.c_str());
            QCOMPARE(checkedOnWorker[i], c.arrived);
            QCOMPARE(results[i].arrived, c.arrived);
            QCOMPARE(results[i].replaced, c.replaced);
            QCOMPARE(ReadFile(data.File(c.name)), c.after);
        }
        QCOMPARE(std::distance(std::filesystem::directory_iterator(data.Path()),
                               std::filesystem::directory_iterator()),
                 std::ptrdiff_t(cases.size()));
    }

    void stoppingEndsASilentDownloadAtOnceAndDropsItsDoneStep()
    {
        TempFolder site, data;
        LoopbackServer silent(site.Path().string(), /*hang=*/true);
        bool done = false;
        auto jobs = std::make_unique<DownloadJobs>();
        jobs->Start(
            silent.Url("file"), data.File("file"),
            [](std::string_view, const std::atomic<bool>&) { return true; },
            [&done](const DownloadResult&) { done = true; });
        QTest::qWait(200); // connected and waiting for the answer
        QElapsedTimer timer;
        timer.start();
        jobs.reset();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCoreApplication::processEvents();
        QVERIFY(!done);
        QVERIFY(std::filesystem::is_empty(data.Path()));
    }
};

QTEST_GUILESS_MAIN(DownloadJobsTest)
#include "download_jobs_test.moc"
