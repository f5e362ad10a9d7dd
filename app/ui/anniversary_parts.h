// The main window's anniversaries: the book it reads (following the file),
// the rings and tooltip lines it lends the calendar, the anniversaries window
// (Ctrl+J), the reminders while the program runs, and the start hidden in the
// tray that the login entry asks for.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QSystemTrayIcon;

namespace tarnel
{

class AnniversariesWindow;
class AnniversaryBook;
class MonthCalendar;
class ReminderService;
class SkinnedFrame;

class AnniversaryParts : public QObject
{
    Q_OBJECT
  public:
    // Reads the anniversaries of the data folder and hooks them into the
    // window's calendar; reminders start with StartReminders. `frame` is
    // the window's skinned frame, whose tray icon the reminders' balloons
    // and the start in the tray use.
    AnniversaryParts(QWidget& window, MonthCalendar& calendar, SkinnedFrame& frame);
    ~AnniversaryParts() override;

    [[nodiscard]] AnniversaryBook& Book() { return *book_; }
    [[nodiscard]] ReminderService& Reminders() { return *reminders_; }
    // The anniversaries window, opened (once) and raised.
    AnniversariesWindow& ShowWindow();
    // The item that opens it, for menus.
    [[nodiscard]] QAction* OpenAction() const { return openAction_; }

    void StartReminders();
    // Puts the window into the tray without showing it, as soon as the
    // desktop has a tray (at login the panel may come after the program);
    // shows it minimised when none appears within a minute.
    void StartInTray();

  private:
    bool ShowBalloon(const QString& summary, const QString& body);

    QWidget& window_;
    MonthCalendar& calendar_;
    SkinnedFrame& frame_;
    std::unique_ptr<AnniversaryBook> book_;
    std::unique_ptr<ReminderService> reminders_;
    QPointer<AnniversariesWindow> list_;
    QAction* openAction_ = nullptr;
    // A tray icon of its own for a balloon while the window is on screen.
    QSystemTrayIcon* balloonIcon_ = nullptr;
};

} // namespace tarnel
