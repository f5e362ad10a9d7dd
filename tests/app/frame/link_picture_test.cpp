/*
 * Tests a clickable picture widget. A left click inside it first calls its OnClick handler with
 * the widget as sender, and only then hands the link to the URL opener, and only for http or https
 * addresses with a host. Other buttons and drags that end outside do nothing. A still picture is
 * drawn at its natural size from the top-left corner, and an animated GIF runs once shown. init
 * swaps the process-wide URL opener for one that records into events_, and cleanup puts the old
 * one back, so each test sees clicks and opens in one ordered list.
 */
#include "app/frame/link_picture.h"
#include "platform/qt/url_open.h"

#include "tests/platform/picture/test_pictures.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

using tarnel::LinkPicture;

class SkinLinkImageTest : public QObject
{
    Q_OBJECT

  private:
    // One list for both kinds of event, so the comparisons also prove that the click notification
    // comes before the open.
    std::vector<std::string> events_; // "click" and "open <url>", in order
    tarnel::UrlOpener previous_;

  private Q_SLOTS:
    void init()
    {
        events_.clear();
        // SetUrlOpener returns the opener it replaces. It is kept so cleanup can restore it;
        // otherwise later tests would call a lambda bound to a test object that no longer exists.
        previous_ = tarnel::SetUrlOpener(
            [this](const QUrl& url) { events_.push_back("open " + url.toString().toStdString()); });
    }
    void cleanup() { tarnel::SetUrlOpener(previous_); }

    void clickRaisesItsNotificationThenOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // empty: nothing may be opened
        QTest::newRow("http") << "http://127.0.0.1:8080/promo?id=3"
                              << "http://127.0.0.1:8080/promo?id=3";
        // The expected text has a lower-case scheme because QUrl stores schemes in lower case, so
        // the opener receives the normalised URL.
        QTest::newRow("https, upper-case scheme") << "HTTPS://tarnel.example/x"
                                                  << "https://tarnel.example/x";
        QTest::newRow("empty link") << ""
                                    << "";
        QTest::newRow("local file") << "file:///etc/passwd"
                                    << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("bare path of a program") << "/usr/bin/xterm"
                                                << "";
        QTest::newRow("relative name") << "calc.exe"
                                       << "";
        QTest::newRow("other scheme") << "smb://host/share"
                                      << "";
        // A web scheme alone is not enough: with an empty host nothing is opened.
        QTest::newRow("web scheme without host") << "http:///etc/passwd"
                                                 << "";
    }
    void clickRaisesItsNotificationThenOpensOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        LinkPicture image;
        image.resize(100, 48);
        image.SetURL(url.toStdString());
        image.OnClick = [this, &image](QObject* sender) {
            QCOMPARE(sender, &image);
            events_.push_back("click");
        };
        image.show();
        QVERIFY(QTest::qWaitForWindowExposed(&image));
        QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(20, 20));
        // The click is always recorded, even for links that are refused. An "open" entry follows
        // only when the row expects one.
        std::vector<std::string> expected{"click"};
        if (!opened.isEmpty())
            expected.push_back("open " + opened.toStdString());
        QCOMPARE(events_, expected);
    }

    void onlyALeftClickInsideCounts()
    {
        LinkPicture image;
        image.resize(100, 48);
        image.SetURL("http://127.0.0.1/");
        image.show();
        QVERIFY(QTest::qWaitForWindowExposed(&image));
        QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(20, 20));
        QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(20, 20));
        // The release at x=150 falls outside the 100-pixel-wide widget, so the press and release
        // do not make a click.
        QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(150, 20)); // dragged off the banner
        QVERIFY(events_.empty());
        // With a link set, the widget shows the pointing-hand cursor.
        QCOMPARE(image.cursor().shape(), Qt::PointingHandCursor);
    }

    // Natural size from the top-left corner, neither stretched nor centred.
    void drawsThePictureAtTheTopLeftUnscaled()
    {
        LinkPicture image;
        image.resize(120, 48);
        image.SetPicture(std::make_unique<tarnel::Picture>(
            tarnel::testing::TwoColourImage({20, 10}, Qt::red, Qt::blue)));
        const QImage shot = image.grab().toImage();
        QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(19, 9), QColor(Qt::blue));
        // Point (60, 24) lies outside the 20 x 10 picture, so it must be neither picture colour; a
        // stretched picture would cover it.
        QVERIFY(shot.pixelColor(60, 24) != QColor(Qt::red) &&
                shot.pixelColor(60, 24) != QColor(Qt::blue));
        // Row 10 is the first row below the 10-pixel-high picture, which proves the picture is not
        // scaled down the widget.
        QVERIFY(shot.pixelColor(19, 10) != QColor(Qt::blue));
    }

    void playsAnAnimatedGif()
    {
        auto loaded = tarnel::DecodePicture(
            tarnel::testing::SolidFramesGif(10, 10, {Qt::red, Qt::blue}, {0, 1}, /*delay_cs=*/2),
            "GIF");
        QVERIFY2(loaded.picture, loaded.error.c_str());
        LinkPicture image;
        image.resize(100, 48);
        image.SetPicture(std::move(loaded.picture));
        image.show();
        QVERIFY(QTest::qWaitForWindowExposed(&image));
        QVERIFY(image.GetPicture()->IsRunning());
        // Both frames reach the screen, at the top-left.
        QTRY_COMPARE(image.grab().toImage().pixelColor(3, 3), QColor(Qt::blue));
        // Seeing blue and then red again shows that the animation keeps switching frames rather
        // than stopping on one.
        QTRY_COMPARE(image.grab().toImage().pixelColor(3, 3), QColor(Qt::red));
    }
};

QTEST_MAIN(SkinLinkImageTest)
#include "link_picture_test.moc"
