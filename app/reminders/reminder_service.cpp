#include "app/reminders/reminder_service.h"

#include "app/anniversaries/anniversary_book.h"
#include "app/reminders/desktop_notifier.h"

namespace tarnel
{

ReminderService::ReminderService(AnniversaryBook& book, const std::string& folder, QObject* parent)
    : QObject(parent), book_(book), shownFile_([&] {
          std::string path = folder;
          if (!path.empty() && path.back() != '/')
              path += '/';
          return path + std::string(kShownRemindersFileName);
      }()),
      notifier_(new DesktopNotifier(this))
{
    Now = [] { return QDateTime::currentDateTime(); };
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ReminderService::Check);
    // An anniversary added (or mended) today may be due at once.
    connect(&book_, &AnniversaryBook::changed, this, [this] {
        if (timer_.isActive())
            Check();
    });
}

void ReminderService::Start()
{
    Check();
}

void ReminderService::Check()
{
    const QDateTime now = Now();
    const QDate date = now.date();
    const QTime nine(kReminderHour, 0);
    // A look every minute follows the clock through suspends and changes of
    // day; before 09:00 the timer also stops at 09:00 exactly.
    qint64 wait = 60 * 1000;
    if (now.time() < nine)
        wait = std::min(wait, now.msecsTo(QDateTime(date, nine)));
    timer_.start(static_cast<int>(std::max<qint64>(wait, 0)));
    if (now.time() < nine)
        return;
    const CivilDate today{date.year(), date.month(), date.day()};
    const std::vector<Anniversary>& list = book_.List();
    for (const DueReminder& due : RemindersOn(list, today)) {
        const Anniversary& a = list[due.occurrence.index];
        const std::string key = ReminderKey(a, due);
        if (handled_.count(key) != 0)
            continue;
        handled_.insert(key);
        if (!shownFile_.Claim(key, today))
            continue; // shown before, maybe in an earlier run
        Show(key, today, QString::fromStdString(OccurrenceTitle(a, due.occurrence.count)),
             QString::fromStdString(ReminderText(a, due)));
    }
}

void ReminderService::Show(const std::string& key, const CivilDate&, const QString& summary,
                           const QString& body)
{
    notifier_->Notify(summary, body, [this, key, summary, body](bool delivered) {
        if (!delivered && ShowBalloon)
            delivered = ShowBalloon(summary, body);
        if (!delivered) {
            // Nothing could show it: try again at the next look.
            shownFile_.Release(key);
            handled_.erase(key);
            return;
        }
        Q_EMIT shown(summary, body);
    });
}

} // namespace tarnel
