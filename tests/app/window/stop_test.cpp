// The program asked to stop by the system (SIGTERM, as at log-out) while its
// downloads wait on a silent site closes its window and ends at once, and
// leaves no temporary copy in the data folder; a run that was killed leaves
// its copy, which the next start sweeps.
#include "tests/platform/download/loopback_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Hidden files in the folder: temporary copies and staged downloads.
QStringList HiddenFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
}

pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class StopTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    void aStopRequestEndsTheProgramPromptlyAndCleanly()
    {
        QTemporaryDir data, site;
        tarnel::testing::LoopbackServer silent(site.path().toStdString(), /*hang=*/true);
        // What a run killed while it replaced a file left behind.
        const QString leftover =
            data.filePath(QStringLiteral(".holidays.csv.tmp-%1-0-7").arg(EndedProcess()));
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TARNEL_DATA_DIR", data.path() + "/");
        env.insert("TARNEL_SITE_BASE", QString::fromStdString(silent.Url()));
        program.setProcessEnvironment(env);
        program.start(TARNEL_CALENDAR, {});
        QVERIFY(program.waitForStarted());
        // The start sweeps the copy; the downloads then wait on the site.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(leftover), 10000);
        QTest::qWait(500);
        QCOMPARE(program.state(), QProcess::Running);

        QElapsedTimer timer;
        timer.start();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(5000));
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(HiddenFiles(data.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(StopTest)
#include "stop_test.moc"
