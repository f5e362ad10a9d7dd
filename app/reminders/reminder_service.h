// Reminders of anniversaries while the program runs (also hidden in the
// tray): on each reminder day at 09:00, or at once when the program starts
// later that day, a desktop notification for each reminder due, or the
// tray's balloon where there is no notification service. Each occurrence and
// reminder day notifies once, also across restarts: what was shown is kept
// in reminders-shown.txt in the data folder.
#pragma once

#include "app/anniversaries/anniversary_store.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <set>
#include <string>

namespace tarnel
{

class AnniversaryBook;
class DesktopNotifier;

inline constexpr int kReminderHour = 9;

class ReminderService : public QObject
{
    Q_OBJECT
  public:
    ReminderService(AnniversaryBook& book, const std::string& folder, QObject* parent = nullptr);

    // The local time; a test may set another.
    std::function<QDateTime()> Now;
    // The tray's balloon, for when no notification service takes one; when
    // unset (or it returns false) the reminder is tried again later.
    std::function<bool(const QString& summary, const QString& body)> ShowBalloon;

    // Looks for due reminders now and arms the timer for the next look
    // (within a minute, and exactly at 09:00).
    void Check();
    // Starts looking: once now, then as the timer says.
    void Start();

  Q_SIGNALS:
    // A reminder was shown (by the service or the balloon).
    void shown(const QString& summary, const QString& body);

  private:
    void Show(const std::string& key, const CivilDate& today, const QString& summary,
              const QString& body);

    AnniversaryBook& book_;
    ShownReminders shownFile_;
    DesktopNotifier* notifier_;
    QTimer timer_;
    // Keys handled in this run (shown, or being shown), so that the file is
    // asked once per reminder.
    std::set<std::string> handled_;
};

} // namespace tarnel
