// Runs the reminder service once, as the window does at start, with the
// clock set by the caller, and prints each reminder it showed:
//   reminder_probe DATA_FOLDER yyyy-MM-ddTHH:mm
// For check_reminders.py, which runs it against a real notification daemon.
#include "app/anniversaries/anniversary_book.h"
#include "app/reminders/reminder_service.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: reminder_probe DATA_FOLDER yyyy-MM-ddTHH:mm\n");
        return 2;
    }
    const QDateTime now = QDateTime::fromString(QString::fromLocal8Bit(argv[2]), Qt::ISODate);
    if (!now.isValid())
        return 2;
    tarnel::AnniversaryBook book(argv[1]);
    tarnel::ReminderService reminders(book, argv[1]);
    reminders.Now = [now] { return now; };
    QObject::connect(&reminders, &tarnel::ReminderService::shown,
                     [](const QString& summary, const QString& body) {
                         std::printf("%s\t%s\n", summary.toUtf8().constData(),
                                     body.toUtf8().constData());
                         std::fflush(stdout);
                     });
    reminders.Start();
    // The service answers within moments; two seconds leave room for a slow
    // machine.
    QTimer::singleShot(2000, &app, &QCoreApplication::quit);
    return app.exec();
}
