// The banners in the real main window, for the wiring only: the show handler
// runs the banner steps on every show with the window's own show count, the
// top strip takes banner 1 and the memo banner 2 under the program's tag, an
// error of the steps reaches the window's error presenter, and an unanswering
// site never holds the window up. What the steps do with a missing network,
// kept files, bad links and bad pictures is tested once, in banners_test.cpp.
#include "app/frame/link_picture.h"
#include "app/notes/stored_values.h"
#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "platform/core/download.h"
#include "platform/qt/url_open.h"
#include "tests/app/banners/banner_test_support.h"
#include "tests/app/window/window_parts.h"
#include "tests/platform/download/loopback_server.h"
#include "tests/platform/picture/test_pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

using tarnel::LinkPicture;
using tarnel::MainWindow;
using tarnel::testing::kBlue;
using tarnel::testing::kGreen;
using tarnel::testing::kRed;
using tarnel::testing::LoopbackServer;
using tarnel::testing::Near;
using tarnel::testing::WriteFile;

namespace
{

QColor PixelAt(LinkPicture* image, int x, int y)
{
    return image->grab().toImage().pixelColor(x, y);
}

bool ShowsPlaceholder(LinkPicture* image)
{
    return PixelAt(image, 0, 0) == QColor(255, 0, 0) &&
           PixelAt(image, image->width() - 1, 40) == QColor(Qt::white);
}

// Shows the window and waits until it is on the screen and its downloads
// have been applied.
void ShowAndSettle(MainWindow& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(!window.DownloadsRunning(), 20000);
}

} // namespace

class WindowBannersTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<tarnel::testing::OfflineFolders> folders_;
    QString data_, site_;
    std::vector<QString> errors_;
    std::vector<std::string> opened_;
    tarnel::UrlOpener previous_opener_;

    void PublishSite(const std::string& base, const QByteArray& top_bytes,
                     const char* top_name = "top.jpg")
    {
        WriteFile(site_ + "/" + top_name, top_bytes);
        WriteFile(site_ + "/memo.gif",
                  tarnel::testing::SolidFramesGif(40, 20, {kGreen, kBlue}, {0, 1}));
        tarnel::testing::PublishSettings(site_, base + top_name, "http://127.0.0.1/one",
                                         base + "memo.gif", "http://127.0.0.1/two");
    }
    static QByteArray GoodJpeg()
    {
        return tarnel::testing::Encode(tarnel::testing::TwoColourImage({60, 30}, kRed, kBlue),
                                       "jpg");
    }

    // How often the counting site was asked for `name`.
    int Requests(const LoopbackServer& site, const std::string& name)
    {
        const QString answer = folders_->root.filePath("answer");
        if (!tarnel::DownloadUrlToFile(site.Url("requests/" + name), answer.toStdString()))
            return -1;
        QFile file(answer);
        file.open(QIODevice::ReadOnly);
        return file.readAll().toInt();
    }

    std::string ClickOpens(LinkPicture* image)
    {
        opened_.clear();
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
        return opened_.empty() ? std::string() : opened_.front();
    }

  private Q_SLOTS:
    void init()
    {
        folders_ = std::make_unique<tarnel::testing::OfflineFolders>();
        data_ = folders_->data;
        site_ = folders_->site;
        errors_.clear();
        tarnel::SetErrorPresenter(
            [this](const QString&, const QString& text) { errors_.push_back(text); });
        previous_opener_ = tarnel::SetUrlOpener(
            [this](const QUrl& url) { opened_.push_back(url.toString().toStdString()); });
    }
    void cleanup()
    {
        tarnel::SetUrlOpener(previous_opener_);
        tarnel::SetErrorPresenter({});
        qunsetenv("TARNEL_DATA_DIR");
        qunsetenv("TARNEL_SITE_BASE");
        folders_.reset();
    }

    void everyShowRunsTheBannerStepsOnTheWindowsBanners()
    {
        LoopbackServer site(site_.toStdString());
        const std::string base = site.Url("count/");
        qputenv("TARNEL_SITE_BASE", base.c_str());
        PublishSite(base, GoodJpeg());
        MainWindow window;
        ShowAndSettle(window);
        QVERIFY(Near(PixelAt(tarnel::testing::TopBanner(window), 2, 2), kRed));
        QVERIFY(tarnel::testing::NoteBanner(window)->GetPicture()->IsAnimated());
        QCOMPARE(ClickOpens(tarnel::testing::TopBanner(window)),
                 std::string("http://127.0.0.1/one"));
        QCOMPARE(ClickOpens(tarnel::testing::NoteBanner(window)),
                 std::string("http://127.0.0.1/two"));
        const tarnel::Picture* first = tarnel::testing::TopBanner(window)->GetPicture();
        QCOMPARE(Requests(site, "kelvo.rar"), 1);
        QCOMPARE(Requests(site, "top.jpg"), 1);

        window.hide();
        ShowAndSettle(window);
        QCOMPARE(window.ShowCount(), 1);
        QCOMPARE(Requests(site, "kelvo.rar"), 2);
        QCOMPARE(Requests(site, "top.jpg"), 1);
        QCOMPARE(Requests(site, "memo.gif"), 1);
        QCOMPARE(tarnel::testing::TopBanner(window)->GetPicture(), first);
        QVERIFY(errors_.empty());
    }

    void anErrorOfTheStepsReachesTheWindowsErrorPresenter()
    {
        LoopbackServer site(site_.toStdString());
        qputenv("TARNEL_SITE_BASE", site.Url().c_str());
        PublishSite(site.Url(), QByteArray("\x89PNG\r\n"), "top.png");
        MainWindow window;
        ShowAndSettle(window);
        QCOMPARE(errors_.size(), size_t{1});
        QVERIFY2(errors_.front().contains("Unknown picture file extension (.png)"),
                 qPrintable(errors_.front()));
        QCOMPARE(tarnel::testing::NoteBanner(window)->URL(), std::string("http://127.0.0.1/two"));
        QVERIFY(window.isVisible());
    }

    // A site that accepts and never answers holds up nothing: the window
    // shows at once with the kept pictures, takes typing while the downloads
    // wait, and closing it stops them at once.
    void aSilentSiteNeverHoldsUpTheWindow()
    {
        // An earlier run left a picture and settings that name the site.
        LoopbackServer silent(site_.toStdString(), /*hang=*/true);
        qputenv("TARNEL_SITE_BASE", silent.Url().c_str());
        WriteFile(data_ + "/fname1.jpg", GoodJpeg());
        tarnel::testing::PublishSettings(data_, silent.Url("top.jpg"), "http://127.0.0.1/one",
                                         silent.Url("memo.gif"), "");
        QVERIFY(QFile::rename(data_ + "/kelvo.rar", data_ + "/SetConfig.ini"));

        auto window = std::make_unique<MainWindow>();
        QElapsedTimer timer;
        timer.start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(Near(PixelAt(tarnel::testing::TopBanner(*window), 2, 2), kRed));
        QCOMPARE(ClickOpens(tarnel::testing::TopBanner(*window)),
                 std::string("http://127.0.0.1/one"));
        QVERIFY(ShowsPlaceholder(tarnel::testing::NoteBanner(*window)));

        tarnel::testing::NoteEdit(*window)->setFocus();
        QTest::keyClicks(tarnel::testing::NoteEdit(*window), "typed while waiting");
        QCOMPARE(tarnel::testing::NoteEdit(*window)->toPlainText(),
                 QStringLiteral("typed while waiting"));
        QVERIFY(window->DownloadsRunning());

        timer.restart();
        QVERIFY(window->close());
        window.reset();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(errors_.empty());
    }
};

int main(int argc, char** argv)
{
    tarnel::Application app(argc, argv);
    WindowBannersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_banners_test.moc"
