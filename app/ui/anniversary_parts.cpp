#include "app/ui/anniversary_parts.h"

#include "app/anniversaries/anniversaries_window.h"
#include "app/anniversaries/anniversary_book.h"
#include "app/frame/skinned_frame.h"
#include "app/notes/stored_values.h"
#include "app/reminders/reminder_service.h"
#include "month_view/month_calendar.h"

#include <QAction>
#include <QSystemTrayIcon>
#include <QTimer>

namespace tarnel
{

AnniversaryParts::AnniversaryParts(QWidget& window, MonthCalendar& calendar, SkinnedFrame& frame)
    : QObject(&window), window_(window), calendar_(calendar), frame_(frame),
      book_(std::make_unique<AnniversaryBook>(DataFolder()))
{
    // Days with an anniversary get a ring and their names in the tooltip.
    calendar_.SetAnniversarySource(
        [this](int y, int m) { return book_->DaysOfMonth(y, m); },
        [this](int y, int m, int d) { return book_->TitlesOn(y, m, d); });
    connect(book_.get(), &AnniversaryBook::changed, this,
            [this] { calendar_.AnniversariesChanged(); });

    openAction_ = new QAction(QStringLiteral("纪念日…"), &window_);
    openAction_->setObjectName(QStringLiteral("anniversariesItem"));
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    openAction_->setShortcutContext(Qt::WindowShortcut);
    connect(openAction_, &QAction::triggered, this, [this] { ShowWindow(); });
    window_.addAction(openAction_);

    reminders_ = std::make_unique<ReminderService>(*book_, DataFolder());
    reminders_->ShowBalloon = [this](const QString& summary, const QString& body) {
        return ShowBalloon(summary, body);
    };
}

AnniversaryParts::~AnniversaryParts()
{
    // The list window reads the book: it goes first. (The window detaches
    // the calendar before its children go; see ~MainWindow.)
    delete list_;
}

AnniversariesWindow& AnniversaryParts::ShowWindow()
{
    if (list_ == nullptr) {
        list_ = new AnniversariesWindow(*book_, &window_);
        // Closing the main window ends the program even while this one is open.
        list_->setAttribute(Qt::WA_QuitOnClose, false);
        // First shown over the calendar it was opened from.
        QRect place(QPoint(), list_->size());
        place.moveCenter(window_.frameGeometry().center());
        list_->move(place.topLeft());
    }
    list_->show();
    list_->raise();
    list_->activateWindow();
    return *list_;
}

void AnniversaryParts::StartReminders()
{
    reminders_->Start();
}

bool AnniversaryParts::ShowBalloon(const QString& summary, const QString& body)
{
    QSystemTrayIcon* icon = frame_.TrayIcon();
    if (icon == nullptr || !icon->isVisible()) {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return false;
        // The window is on screen: an icon of its own for the balloon's
        // time, gone again once it is read.
        if (balloonIcon_ == nullptr) {
            balloonIcon_ = new QSystemTrayIcon(window_.windowIcon(), this);
            balloonIcon_->setToolTip(QStringLiteral("Tarnel 万年历"));
            connect(balloonIcon_, &QSystemTrayIcon::messageClicked, balloonIcon_,
                    &QSystemTrayIcon::hide);
        }
        balloonIcon_->show();
        icon = balloonIcon_;
        QTimer::singleShot(60 * 1000, balloonIcon_, &QSystemTrayIcon::hide);
    }
    if (!QSystemTrayIcon::supportsMessages())
        return false;
    icon->showMessage(summary, body, QSystemTrayIcon::Information, 30 * 1000);
    return true;
}

void AnniversaryParts::StartInTray()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        frame_.MinimizeToTray();
        return;
    }
    auto* wait = new QTimer(this);
    wait->setInterval(2000);
    auto tries = std::make_shared<int>(0);
    connect(wait, &QTimer::timeout, this, [this, wait, tries] {
        const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
        if (!tray && ++*tries < 30)
            return;
        wait->deleteLater();
        if (window_.isVisible())
            return; // shown by hand meanwhile
        if (tray)
            frame_.MinimizeToTray();
        else
            window_.showMinimized();
    });
    wait->start();
}

} // namespace tarnel
