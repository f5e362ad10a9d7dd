#include "app/site_updates/site_updater.h"

#include "platform/core/download.h"

#include "app/frame/link_picture.h"
#include "app/notes/stored_values.h"
#include "app/site/promotion.h"
#include "platform/qt/url_open.h"
#include "tests/app/banners/banner_test_support.h"
#include "tests/platform/download/loopback_server.h"
#include "tests/platform/picture/test_pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using tarnel::LinkPicture;
using tarnel::testing::kBlue;
using tarnel::testing::kGreen;
using tarnel::testing::kRed;
using tarnel::testing::LoopbackServer;
using tarnel::testing::Near;
using tarnel::testing::WriteFile;

namespace
{

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::set<QString> FileNames(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return {names.begin(), names.end()};
}

} // namespace

class BannersTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<tarnel::testing::OfflineFolders> folders_;
    QString data_, site_;
    std::vector<std::string> opened_;
    tarnel::UrlOpener previous_opener_;

    // The site's settings file: the picture and link address of each banner.
    void PublishSettings(const std::string& path1, const std::string& link1,
                         const std::string& path2, const std::string& link2)
    {
        tarnel::testing::PublishSettings(site_, path1, link1, path2, link2);
    }

    void PublishPictures()
    {
        WriteFile(
            site_ + "/top.jpg",
            tarnel::testing::Encode(tarnel::testing::TwoColourImage({60, 30}, kRed, kBlue), "jpg"));
        WriteFile(site_ + "/memo.gif",
                  tarnel::testing::SolidFramesGif(40, 20, {kGreen, kBlue}, {0, 1}));
    }

    // Clicks the banner and returns what was opened (empty: nothing).
    std::string ClickOpens(LinkPicture& image)
    {
        opened_.clear();
        image.show();
        if (!QTest::qWaitForWindowExposed(&image))
            return "not exposed";
        QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(5, 5));
        return opened_.empty() ? std::string() : opened_.front();
    }

    static QColor PixelAt(LinkPicture& image, int x, int y)
    {
        return image.grab().toImage().pixelColor(x, y);
    }
    static bool ShowsPlaceholder(LinkPicture& image)
    {
        return PixelAt(image, 0, 0) == QColor(255, 0, 0) &&
               PixelAt(image, image.width() - 1, 40) == QColor(Qt::white);
    }

    // An updater on the test's banners, reporting picture errors into
    // reported_, with the short stall limit of the download tests.
    std::unique_ptr<tarnel::SiteUpdater> Updater(LinkPicture& top, LinkPicture& memo)
    {
        auto updater = std::make_unique<tarnel::SiteUpdater>(&top, &memo, "kelvo");
        tarnel::DownloadLimits quick;
        quick.stall_window_s = 1;
        updater->SetLimits(quick);
        QObject::connect(updater.get(), &tarnel::SiteUpdater::pictureError,
                         [this](const QString& message) { reported_.push_back(message); });
        return updater;
    }
    // One show: runs the steps and waits for every download to be applied.
    static void Show(tarnel::SiteUpdater& updater)
    {
        updater.Run();
        QTRY_VERIFY_WITH_TIMEOUT(!updater.Busy(), 20000);
    }
    void ServeSite(LoopbackServer& site) { qputenv("TARNEL_SITE_BASE", site.Url().c_str()); }

    std::vector<QString> reported_;

  private Q_SLOTS:
    void init()
    {
        folders_ = std::make_unique<tarnel::testing::OfflineFolders>();
        data_ = folders_->data;
        site_ = folders_->site;
        reported_.clear();
        previous_opener_ = tarnel::SetUrlOpener(
            [this](const QUrl& url) { opened_.push_back(url.toString().toStdString()); });
    }
    void cleanup()
    {
        tarnel::SetUrlOpener(previous_opener_);
        qunsetenv("TARNEL_DATA_DIR");
        qunsetenv("TARNEL_SITE_BASE");
        folders_.reset();
    }

    void withoutNetworkOrFilesBothBannersShowThePlaceholder()
    {
        LinkPicture top, memo;
        top.resize(300, 10);
        memo.resize(300, 10);
        auto updater = Updater(top, memo);
        Show(*updater);
        for (LinkPicture* image : {&top, &memo}) {
            QCOMPARE(image->height(), 48);
            QCOMPARE(image->URL(), std::string("http://127.0.0.1:1/"));
            // The red square in the corner, white inside and beside it.
            QCOMPARE(PixelAt(*image, 0, 0), QColor(255, 0, 0));
            QCOMPARE(PixelAt(*image, 0, 9), QColor(255, 0, 0));
            QCOMPARE(PixelAt(*image, 299, 47), QColor(Qt::white));
            QCOMPARE(ClickOpens(*image), std::string("http://127.0.0.1:1/"));
        }
        QCOMPARE(updater->ShowCount(), 1);
        QVERIFY(reported_.empty());
        QCOMPARE(FileNames(data_), std::set<QString>{});
    }

    // The placeholder's text starts beside its square: nothing of the first
    // character lies under the square, and the text runs right after it.
    void placeholderTextStandsBesideItsPicture()
    {
        LinkPicture image;
        image.resize(300, 48);
        tarnel::DrawBannerPlaceholder(&image);
        const QImage shown = image.grab().toImage();
        auto darkIn = [&shown](QRect area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(shown.pixel(x, y)) < 128 &&
                        shown.pixelColor(x, y) != QColor(255, 0, 0))
                        return true;
            return false;
        };
        QVERIFY(!darkIn({1, 1, 8, 8})); // inside the square: white
        // The square's outline: red on every side.
        for (const QPoint corner : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 9), QPoint(9, 9)})
            QCOMPARE(shown.pixelColor(corner), QColor(255, 0, 0));
        // The first character lies within one character's width after the square.
        const int character = image.fontMetrics().horizontalAdvance(QString::fromUtf8("点"));
        QVERIFY(darkIn({10, 0, character + 4, 16}));
    }

    void picturesAreDownloadedShownLinkedAndKeptForTheNextRun()
    {
        PublishPictures();
        {
            LoopbackServer site(site_.toStdString());
            ServeSite(site);
            PublishSettings(site.Url("top.jpg"), "http://127.0.0.1/one", site.Url("memo.gif"),
                            "https://127.0.0.1/two");
            LinkPicture top, memo;
            auto updater = Updater(top, memo);
            Show(*updater);
            QCOMPARE(FileNames(data_),
                     (std::set<QString>{"SetConfig.ini", "fname1.jpg", "fname2.gif"}));
            QVERIFY(Near(PixelAt(top, 2, 2), kRed));
            QVERIFY(Near(PixelAt(top, 57, 27), kBlue));
            QVERIFY(Near(PixelAt(memo, 2, 2), kGreen) || Near(PixelAt(memo, 2, 2), kBlue));
            QVERIFY(memo.GetPicture()->IsAnimated());
            QCOMPARE(ClickOpens(top), std::string("http://127.0.0.1/one"));
            QCOMPARE(ClickOpens(memo), std::string("https://127.0.0.1/two"));
        }
        // Next run, the site is gone: the kept pictures and links serve, at once.
        qputenv("TARNEL_SITE_BASE", "http://127.0.0.1:1/");
        LinkPicture top, memo;
        auto updater = Updater(top, memo);
        updater->Run();
        QVERIFY(Near(PixelAt(top, 2, 2), kRed));
        QVERIFY(memo.GetPicture()->IsAnimated());
        QCOMPARE(ClickOpens(top), std::string("http://127.0.0.1/one"));
        QCOMPARE(ClickOpens(memo), std::string("https://127.0.0.1/two"));
        QTRY_VERIFY_WITH_TIMEOUT(!updater->Busy(), 20000);
        QVERIFY(reported_.empty());
    }

    // Links from a downloaded file that are not web addresses, or empty,
    // leave the picture in place and make a click do nothing.
    void linksThatAreNotWebAddressesAreNeverOpened_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("empty") << "";
        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("script") << "javascript:alert(document.cookie)";
        QTest::newRow("program") << "/bin/sh";
    }
    void linksThatAreNotWebAddressesAreNeverOpened()
    {
        QFETCH(QString, link);
        PublishPictures();
        LoopbackServer site(site_.toStdString());
        ServeSite(site);
        PublishSettings(site.Url("top.jpg"), link.toStdString(), "", "");
        LinkPicture top, memo;
        Show(*Updater(top, memo));
        QVERIFY(Near(PixelAt(top, 2, 2), kRed));
        QCOMPARE(ClickOpens(top), std::string());
    }

    void unshowablePicturesAreReportedAndLeaveTheLinkUnset_data()
    {
        QTest::addColumn<QString>("served");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("png") << "top.png"
                             << tarnel::testing::Encode(
                                    tarnel::testing::TwoColourImage({8, 8}, kRed, kBlue), "png")
                             << "Unknown picture file extension (.png)";
        QTest::newRow("corrupt jpeg")
            << "top.jpg" << QByteArray("<html>moved</html>") << "Not a JPEG file";
    }
    void unshowablePicturesAreReportedAndLeaveTheLinkUnset()
    {
        QFETCH(QString, served);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        PublishPictures();
        WriteFile(site_ + "/" + served, bytes);
        LoopbackServer site(site_.toStdString());
        ServeSite(site);
        PublishSettings(site.Url(served.toStdString()), "http://127.0.0.1/one",
                        site.Url("memo.gif"), "http://127.0.0.1/two");
        LinkPicture top, memo;
        auto updater = Updater(top, memo);
        Show(*updater);
        QCOMPARE(reported_.size(), size_t{1});
        QVERIFY2(reported_.front().contains(message), qPrintable(reported_.front()));
        // It arrived but is no picture: it is not kept, and the placeholder stays.
        QVERIFY(!QFile::exists(data_ + "/fname1." + QFileInfo(served).suffix()));
        QVERIFY(ShowsPlaceholder(top));
        QCOMPARE(updater->ShowCount(), 0);
        // The other banner is not affected.
        QCOMPARE(memo.URL(), std::string("http://127.0.0.1/two"));
    }

    // Every show fetches the settings; only the first that loads both
    // banners counts, so a show that hit a bad picture tries both again.
    void showStepsFetchEveryTimeAndLoadUntilBothBannersLoaded()
    {
        PublishPictures();
        WriteFile(site_ + "/bad.jpg", "not a picture");
        LoopbackServer site(site_.toStdString());
        const std::string base = site.Url("count/");
        qputenv("TARNEL_SITE_BASE", base.c_str());
        PublishSettings(base + "bad.jpg", "http://127.0.0.1/one", base + "memo.gif",
                        "http://127.0.0.1/two");
        auto requests = [&](const std::string& name) {
            const auto answer = tarnel::DownloadUrl(site.Url("requests/" + name));
            return answer ? std::stoi(*answer) : -1;
        };
        LinkPicture top, memo;
        auto updater = Updater(top, memo);

        updater->Run();
        QVERIFY(ShowsPlaceholder(top)); // at once, before any download ends
        QVERIFY(updater->Busy());
        QTRY_VERIFY_WITH_TIMEOUT(!updater->Busy(), 20000);
        QCOMPARE(reported_.size(), size_t{1});
        QVERIFY(ShowsPlaceholder(top)); // the bad picture replaced nothing
        QCOMPARE(memo.URL(), std::string("http://127.0.0.1/two")); // the second banner still loaded
        QCOMPARE(updater->ShowCount(), 0);

        // The next show tries again, and the fresh good picture is shown.
        PublishSettings(base + "top.jpg", "http://127.0.0.1/one", base + "memo.gif",
                        "http://127.0.0.1/two");
        Show(*updater);
        QCOMPARE(reported_.size(), size_t{1});
        QCOMPARE(updater->ShowCount(), 1);
        QCOMPARE(top.URL(), std::string("http://127.0.0.1/one"));
        QVERIFY(Near(PixelAt(top, 2, 2), kRed));
        const tarnel::Picture* shown = top.GetPicture();

        Show(*updater);
        QCOMPARE(requests("kelvo.rar"), 3);
        QCOMPARE(requests("holidays.csv"), 3);
        QCOMPARE(requests("top.jpg"), 1);
        QCOMPARE(requests("memo.gif"), 2);
        QCOMPARE(top.GetPicture(), shown);
        QCOMPARE(updater->ShowCount(), 1);
    }

    // The kept picture is shown at once; the fresh one replaces it, with its
    // link, when its download is done, and nothing staged is left behind.
    void aFreshPictureReplacesTheKeptOneWhenItArrives()
    {
        PublishPictures();
        LoopbackServer site(site_.toStdString());
        ServeSite(site);
        PublishSettings(site.Url("top.jpg"), "http://127.0.0.1/one", site.Url("memo.gif"), "");
        // An earlier run kept a green picture, linked elsewhere.
        WriteFile(data_ + "/fname1.jpg",
                  tarnel::testing::Encode(tarnel::testing::TwoColourImage({60, 30}, kGreen, kBlue),
                                          "jpg"));
        const std::string kept = (data_ + "/SetConfig.ini").toStdString();
        tarnel::writeScrambled(kept, "kelvopath", "fname1", site.Url("top.jpg"));
        tarnel::writeScrambled(kept, "kelvolink", "fname1", "http://127.0.0.1/old");

        LinkPicture top, memo;
        auto updater = Updater(top, memo);
        updater->Run(); // no result is applied before the event loop runs
        QVERIFY(Near(PixelAt(top, 2, 2), kGreen));
        QCOMPARE(top.URL(), std::string("http://127.0.0.1/old"));
        QTRY_VERIFY_WITH_TIMEOUT(!updater->Busy(), 20000);
        QVERIFY(Near(PixelAt(top, 2, 2), kRed));
        QCOMPARE(top.URL(), std::string("http://127.0.0.1/one"));
        QVERIFY(memo.GetPicture()->IsAnimated());
        QCOMPARE(updater->ShowCount(), 1);
        QVERIFY(reported_.empty());
        for (const QString& name : FileNames(data_))
            QVERIFY2(!name.contains(".tmp-") && !name.contains(".fresh-"), qPrintable(name));
    }

    // Without network, a kept picture that cannot be shown is reported once
    // per show, after the failed download, as the fallback it is.
    void aKeptPictureThatCannotBeShownIsReportedOncePerShow()
    {
        WriteFile(data_ + "/fname1.jpg", "not a picture");
        tarnel::writeScrambled((data_ + "/SetConfig.ini").toStdString(), "kelvopath", "fname1",
                               "http://127.0.0.1:1/top.jpg");
        LinkPicture top, memo;
        auto updater = Updater(top, memo);
        for (int show = 1; show <= 2; ++show) {
            Show(*updater);
            QCOMPARE(reported_.size(), size_t(show));
            QVERIFY(ShowsPlaceholder(top));
            QCOMPARE(updater->ShowCount(), 0);
        }
    }

    // A picture address whose "extension" holds a path would put the file
    // outside the program's folder once a folder of the matching name
    // exists there; it is stored under the bare banner key instead.
    void picturesNeverLandOutsideTheProgramFolder()
    {
        WriteFile(site_ + "/escaped", "not a picture");
        QVERIFY(QDir(data_).mkdir("fname1.x"));
        LoopbackServer site(site_.toStdString());
        ServeSite(site);
        PublishSettings(site.Url("a.x/../../escaped"), "", "", "");
        LinkPicture top, memo;
        Show(*Updater(top, memo));
        QCOMPARE(reported_.size(), size_t{1});
        QCOMPARE(reported_.front(), QString("Unknown picture file extension (.)"));
        QCOMPARE(FileNames(folders_->root.path()), std::set<QString>{});
        QCOMPARE(FileNames(data_), (std::set<QString>{"SetConfig.ini"}));
    }

    // A server can answer "200 OK" with anything: only a picture that decodes
    // completely, or a settings file naming a banner, replaces the copy kept
    // from an earlier run.
    void aBadDownloadNeverReplacesTheKeptCopy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = tarnel::testing::Encode(
            tarnel::testing::TwoColourImage({200, 60}, kGreen, kGreen), "jpg");
        QTest::newRow("error page") << QByteArray("<html><body>502 Bad Gateway</body></html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << jpeg.left(jpeg.size() - 100);
        QTest::newRow("gzip-encoded") << QByteArray("\x1f\x8b\x08\x00", 4) + qCompress(jpeg);
    }
    void aBadDownloadNeverReplacesTheKeptCopy()
    {
        QFETCH(QByteArray, bytes);
        PublishPictures();
        LoopbackServer site(site_.toStdString());
        ServeSite(site);
        PublishSettings(site.Url("top.jpg"), "http://127.0.0.1/one", site.Url("memo.gif"),
                        "http://127.0.0.1/two");
        {
            LinkPicture top, memo;
            Show(*Updater(top, memo));
        }
        const QByteArray keptPicture = ReadAll(data_ + "/fname1.jpg");
        const QByteArray keptSettings = ReadAll(data_ + "/SetConfig.ini");

        WriteFile(site_ + "/top.jpg", bytes);
        WriteFile(site_ + "/kelvo.rar", bytes);
        LinkPicture top, memo;
        Show(*Updater(top, memo));
        QVERIFY(reported_.empty()); // the kept copy serves
        QCOMPARE(ReadAll(data_ + "/fname1.jpg"), keptPicture);
        QCOMPARE(ReadAll(data_ + "/SetConfig.ini"), keptSettings);
        QVERIFY(Near(PixelAt(top, 2, 2), kRed));
        QCOMPARE(top.URL(), std::string("http://127.0.0.1/one"));
        QCOMPARE(FileNames(data_),
                 (std::set<QString>{"SetConfig.ini", "fname1.jpg", "fname2.gif"}));
    }

    // A site that accepts and never answers is given up on within the short
    // stall limit, and the kept settings stay.
    void aSilentSiteIsGivenUpOnWithinTheStallLimit()
    {
        LoopbackServer silent(site_.toStdString(), /*hang=*/true);
        ServeSite(silent);
        LinkPicture top, memo;
        auto updater = Updater(top, memo);
        QElapsedTimer timer;
        timer.start();
        Show(*updater);
        QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(ShowsPlaceholder(top));
        QCOMPARE(FileNames(data_), std::set<QString>{});
    }
};

QTEST_MAIN(BannersTest)
#include "banners_test.moc"
