// The offscreen platform with one screen of a chosen size, for tests that
// depend on where the window lands.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace tarnel::testing
{

// Call before the application object exists; `folder` must outlive it.
inline void UseOffscreenScreen(const QTemporaryDir& folder, int width, int height)
{
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(
        QStringLiteral(R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": %1, )"
                       R"("height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            .arg(width)
            .arg(height)
            .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

} // namespace tarnel::testing
