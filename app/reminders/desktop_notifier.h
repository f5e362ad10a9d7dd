// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus), which every Linux
// desktop runs.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tarnel
{

class DesktopNotifier : public QObject
{
    Q_OBJECT
  public:
    explicit DesktopNotifier(QObject* parent = nullptr);

    // Sends one notification; `done` learns later whether the service took
    // it (false: no service, no session bus, or an error).
    void Notify(const QString& summary, const QString& body, std::function<void(bool)> done);
};

} // namespace tarnel
