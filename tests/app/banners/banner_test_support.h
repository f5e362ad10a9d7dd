// What the banner tests share: writing the site's files, the settings file
// that names each banner's picture and link, and the colours of the test
// pictures with a tolerance for JPEG's loss.
#pragma once

#include "app/notes/stored_values.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <string>

namespace tarnel::testing
{

// A fresh scratch folder with the window's data folder and a site folder in
// it. TARNEL_DATA_DIR names the data folder; TARNEL_SITE_BASE points at port
// 1, where nobody listens ("no network"), until a test serves the site.
struct OfflineFolders {
    OfflineFolders() : data(root.filePath("data")), site(root.filePath("site"))
    {
        QDir().mkpath(data);
        QDir().mkpath(site);
        qputenv("TARNEL_DATA_DIR", data.toUtf8());
        qputenv("TARNEL_SITE_BASE", "http://127.0.0.1:1/");
    }
    QTemporaryDir root;
    QString data, site;
};

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The site's settings file (kelvo.rar in `siteFolder`): picture and link address of each banner.
inline void PublishSettings(const QString& siteFolder, const std::string& path1,
                            const std::string& link1, const std::string& path2,
                            const std::string& link2)
{
    const std::string file = (siteFolder + "/kelvo.rar").toStdString();
    writeScrambled(file, "kelvopath", "fname1", path1);
    writeScrambled(file, "kelvolink", "fname1", link1);
    writeScrambled(file, "kelvopath", "fname2", path2);
    writeScrambled(file, "kelvolink", "fname2", link2);
}

inline const QColor kRed(230, 10, 10);
inline const QColor kBlue(10, 10, 230);
inline const QColor kGreen(10, 200, 10);

inline bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 &&
           std::abs(a.blue() - b.blue()) <= 16;
}

} // namespace tarnel::testing
