// Painting helpers: gradient bands, picture placement, the percentage blend
// and the weekday captions.
#include "month_view/painting.h"

#include <QPainter>
#include <QtTest>

using namespace tarnel;

namespace
{
// Tests the month view's painting helpers: the banded gradient fill, the fitting of a picture into
// a box, the percentage blend of a picture onto the face with a key colour, and the weekday
// captions. Each slot with a _data twin gets its rows from that twin through QFETCH. Filled makes
// solid RGB32 test images, and At reads a pixel back as a TColor, so expected colours can be
// written with RgbColor.
QImage Filled(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}
TColor At(const QImage& img, int x, int y)
{
    return FromQColor(img.pixelColor(x, y));
}
} // namespace

// QtTest runs each private slot as a test function; before it runs a slot, it runs the slot's
// _data function once per row.
class PaintingTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    void gradientBands_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("steps");
        QTest::addColumn<TColor>("from");
        QTest::addColumn<TColor>("to");
        QTest::addColumn<QList<TColor>>("rows"); // expected colour of each pixel row
        // Height 4 and 2 steps give 2 rows per band. The first band is already one step past from:
        // (0+100/2, 0+50/2, 0+200/2) = (50, 25, 100). The second band reaches to.
        QTest::newRow("two bands, first one step past from")
            << 4 << 2 << RgbColor(0, 0, 0) << RgbColor(100, 50, 200)
            << QList<TColor>{RgbColor(50, 25, 100), RgbColor(50, 25, 100), RgbColor(100, 50, 200),
                             RgbColor(100, 50, 200)};
        // The step is 2/4 = 0.5, so the bands come out 0.5, 1, 1.5, 2. Rounding half to even gives
        // 0, 1, 2, 2.
        QTest::newRow("half steps round to even")
            << 4 << 4 << RgbColor(0, 0, 0) << RgbColor(2, 2, 2)
            << QList<TColor>{RgbColor(0, 0, 0), RgbColor(1, 1, 1), RgbColor(2, 2, 2),
                             RgbColor(2, 2, 2)};
        // The band edge is at round(3/2) = 2, so rows 0 and 1 take the first band (5) and row 2
        // takes the second (10).
        QTest::newRow("band edges at rounded rows (1.5 rows per band)")
            << 3 << 2 << RgbColor(0, 0, 0) << RgbColor(10, 0, 0)
            << QList<TColor>{RgbColor(5, 0, 0), RgbColor(5, 0, 0), RgbColor(10, 0, 0)};
        // 256 bands over 4 rows (1/64 row each): row r is painted by the one
        // band k whose end round((k+1)/64) first passes r (halves to even),
        // k = 32, 95, 160, 223 (bands 224..255 start at round(3.5) = 4 and are
        // empty, so even the bottom row stops short of `to`); green steps
        // 39/256, blue 18/256 per band.
        QTest::newRow("256 bands over 4 rows: empty bands skipped")
            << 4 << 256 << RgbColor(0, 0xAE, 0x53) << RgbColor(0, 0xD5, 0x65)
            << QList<TColor>{RgbColor(0, 0xAE + 5, 0x53 + 2), RgbColor(0, 0xAE + 15, 0x53 + 7),
                             RgbColor(0, 0xAE + 25, 0x53 + 11), RgbColor(0, 0xAE + 34, 0x53 + 16)};
    }

    void gradientBands()
    {
        QFETCH(int, height);
        QFETCH(int, steps);
        QFETCH(TColor, from);
        QFETCH(TColor, to);
        QFETCH(QList<TColor>, rows);
        // The image is two rows taller than the band, with the band starting at row 1, so rows 0
        // and height+1 show any paint that spills outside the rectangle.
        QImage img = Filled(3, height + 2, Qt::white);
        {
            // The painter lives in an inner scope, so it is destroyed and painting ends before the
            // pixels are read.
            QPainter p(&img);
            QVERIFY(GradientFill(p, QRect(0, 1, 3, height), steps, from, to));
        }
        QCOMPARE(At(img, 1, 0), RgbColor(255, 255, 255)); // nothing above
        for (int y = 0; y < height; ++y)
            QCOMPARE(At(img, 1, y + 1), rows[y]);
        QCOMPARE(At(img, 1, height + 1), RgbColor(255, 255, 255)); // nothing below
    }

    void gradientRefusesNoSteps()
    {
        QImage img = Filled(4, 4, Qt::white);
        QPainter p(&img);
        // Zero steps makes GradientFill return false and leaves the image white.
        QVERIFY(!GradientFill(p, QRect(0, 0, 4, 4), 0, 0, 0xFFFFFF));
        // The painter is ended before pixels are read from the image it targets.
        p.end();
        QCOMPARE(At(img, 2, 2), RgbColor(255, 255, 255));
    }

    void fitPictureRect_data()
    {
        // The five ints are picture width, picture height, box width, box height, and a centred
        // flag that counts as true when nonzero.
        QTest::addColumn<QList<int>>("args"); // pw, ph, bw, bh, centred
        QTest::addColumn<QRect>("expected");
        // 100x50 in 300x300 scales by 3 to 300x150. Because it is not centred, it stays at the
        // top.
        QTest::newRow("wide picture fills the width")
            << QList<int>{100, 50, 300, 300, 0} << QRect(0, 0, 300, 150);
        // Centred vertically: (300-150)/2 = 75.
        QTest::newRow("... centred") << QList<int>{100, 50, 300, 300, 1} << QRect(0, 75, 300, 150);
        QTest::newRow("tall picture fills the height")
            << QList<int>{50, 100, 300, 300, 1} << QRect(75, 0, 150, 300);
        // The height limits here: 50/100 = 0.5, so 400x100 becomes 200x50.
        QTest::newRow("too wide for the height")
            << QList<int>{400, 100, 300, 50, 0} << QRect(0, 0, 200, 50);
        QTest::newRow("square picture, wide box")
            << QList<int>{10, 10, 300, 200, 0} << QRect(0, 0, 200, 200);
        QTest::newRow("square picture, tall box")
            << QList<int>{10, 10, 200, 300, 1} << QRect(0, 50, 200, 200);
        // The width limits: 353/3 scales a height of 2 to 235.3, which becomes 235.
        QTest::newRow("small pictures are enlarged")
            << QList<int>{3, 2, 353, 376, 0} << QRect(0, 0, 353, 235);
        // A zero dimension yields a null QRect.
        QTest::newRow("no height: no rectangle") << QList<int>{10, 0, 300, 300, 1} << QRect();
        QTest::newRow("no width: no rectangle") << QList<int>{0, 10, 300, 300, 0} << QRect();
    }

    void fitPictureRect()
    {
        QFETCH(QList<int>, args);
        QFETCH(QRect, expected);
        QCOMPARE(FitPictureRect(args[0], args[1], args[2], args[3], args[4] != 0), expected);
    }

    void blendPercentages_data()
    {
        QTest::addColumn<int>("percentage");
        QTest::addColumn<TColor>("expected");
        // Face (100, 100, 100) under picture (200, 0, 50).
        QTest::newRow("50: half and half") << 50 << RgbColor(150, 50, 75);
        // Percentages of 100 or more act modulo 100 (150 acts as 50), and a remainder of 0 leaves
        // the face alone.
        QTest::newRow("100: picture left out") << 100 << RgbColor(100, 100, 100);
        QTest::newRow("200: picture left out") << 200 << RgbColor(100, 100, 100);
        QTest::newRow("150 counts as 50") << 150 << RgbColor(150, 50, 75);
        // 99% picture: 200*0.99+100*0.01 = 199, 0+1 = 1, and 49.5+1 = 50.5, which truncates to 50.
        QTest::newRow("99: nearly all picture, truncated") << 99 << RgbColor(199, 1, 50);
        QTest::newRow("0: face only") << 0 << RgbColor(100, 100, 100);
    }

    void blendPercentages()
    {
        QFETCH(int, percentage);
        QFETCH(TColor, expected);
        QImage face = Filled(4, 4, QColor(100, 100, 100));
        QImage picture = Filled(4, 4, QColor(200, 0, 50));
        picture.setPixelColor(0, 0, Qt::white); // the key colour
        // A key of -1 takes the key colour from the picture's top-left pixel, here white.
        BlendPicture(face, picture, QPoint(0, 0), -1, percentage);
        // The blend leaves the face in RGB888 format.
        QCOMPARE(face.format(), QImage::Format_RGB888);
        QCOMPARE(At(face, 2, 3), expected);
        QCOMPARE(At(face, 0, 0), RgbColor(100, 100, 100)); // key pixel left out
    }

    void blendSkipsTheKeyColourAndPixelsOutsideTheTarget()
    {
        QImage face = Filled(4, 4, QColor(100, 100, 100));
        QImage picture = Filled(4, 4, Qt::white);
        picture.setPixelColor(1, 1, QColor(0, 0, 0));
        picture.setPixelColor(3, 3, QColor(0, 0, 0));
        // Top-left white is the key: only the two black pixels blend, moved by
        // (2, 1); the one at (3, 3) lands outside the target.
        BlendPicture(face, picture, QPoint(2, 1), -1, 50);
        // Black at (1,1) moved by (2,1) lands on (3,2): a half-and-half mix of 100 and 0 gives 50.
        QCOMPARE(At(face, 3, 2), RgbColor(50, 50, 50));
        QCOMPARE(At(face, 1, 1), RgbColor(100, 100, 100));
        int changed = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                changed += At(face, x, y) != RgbColor(100, 100, 100);
        // Only one pixel changes. The black pixel at (3,3) would land on (5,4), outside the 4x4
        // face, and the white pixels are skipped as the key.
        QCOMPARE(changed, 1);

        // An explicit key: black is left out, white blends.
        QImage face2 = Filled(2, 2, QColor(100, 100, 100));
        QImage pic2 = Filled(2, 2, Qt::white);
        pic2.setPixelColor(1, 0, Qt::black);
        // Key 0 is black, so white blends: (100+255)/2 = 177.5, which truncates to 177.
        BlendPicture(face2, pic2, QPoint(0, 0), 0, 50);
        QCOMPARE(At(face2, 0, 0), RgbColor(177, 177, 177));
        QCOMPARE(At(face2, 1, 0), RgbColor(100, 100, 100));
    }

    void weekdayCaptions()
    {
        const QString shortNames[] = {"日", "一", "二", "三", "四", "五", "六"};
        for (int c = 1; c <= 7; ++c)
            QCOMPARE(WeekdayCaption(c, false), shortNames[c - 1]);
        // Columns outside 1..7 give an empty caption.
        QCOMPARE(WeekdayCaption(0, false), QString());
        QCOMPARE(WeekdayCaption(8, true), QString());
        QLocale::setDefault(QLocale::c());
        // Column 1 is Sunday in the locale's long names (the C locale here).
        QCOMPARE(WeekdayCaption(1, true), QLocale::system().dayName(7));
        QCOMPARE(WeekdayCaption(2, true), QLocale::system().dayName(1));
        QCOMPARE(WeekdayCaption(7, true), QLocale::system().dayName(6));
    }
};

// QTEST_MAIN creates the application object and runs every slot of PaintingTest.
QTEST_MAIN(PaintingTest)
#include "painting_test.moc"
