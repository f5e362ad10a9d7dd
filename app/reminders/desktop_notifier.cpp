#include "app/reminders/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace tarnel
{

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

void DesktopNotifier::Notify(const QString& summary, const QString& body,
                             std::function<void(bool)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
    // expire_timeout) of the freedesktop notification protocol 1.2; -1
    // leaves the time shown to the service.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.tarnel.calendar"));
    call << QStringLiteral("Tarnel 万年历") << 0U << QStringLiteral("org.tarnel.calendar")
         << summary << body << QStringList() << hints << -1;
    // Asynchronous, so that a service slow to start never stops the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<unsigned> reply = *w;
                w->deleteLater();
                done(!reply.isError());
            });
}

} // namespace tarnel
