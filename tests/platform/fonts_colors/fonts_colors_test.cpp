// The written font names resolve to installed fonts that carry Chinese, at
// the written pixel sizes; TColor values convert to and from Qt colours, with
// system colours taken from the palette at the time of use.
#include "platform/qt/color.h"
#include "platform/qt/fonts.h"

#include <QFontInfo>
#include <QtTest>

using namespace tarnel;

// Qt test of MakeFont and PointsToPixels, and of the conversions between TColor and QColor,
// including system colours read from a palette.
class FontsColorsTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    // Runs once before every test function, so the written names below are substituted when
    // MakeFont resolves them.
    void initTestCase() { RegisterFontSubstitutions(); }

    // Each row feeds one written family name to writtenFontNamesRenderChinese.
    void writtenFontNamesRenderChinese_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("宋体") << QStringLiteral("宋体");
        QTest::newRow("黑体") << QStringLiteral("黑体");
        QTest::newRow("Arial") << QStringLiteral("Arial");
        QTest::newRow("Arial Black") << QStringLiteral("Arial Black");
    }

    void writtenFontNamesRenderChinese()
    {
        QFETCH(QString, family);
        const QFont font = MakeFont(family.toStdString(), 9);
        // 9 points become 12 pixels, the same 4/3 ratio checked in
        // pointSizesBecomeTheWrittenPixelSizes.
        QCOMPARE(font.pixelSize(), 12);
        const QFontInfo info(font);
        // The written name itself is not installed; QFontInfo must report the substitute family it
        // resolved to.
        QVERIFY2(info.family() != family, "the name must be substituted by an installed family");
        // The resolved font (or its fallbacks) must have glyphs for the
        // calendar's characters.
        const QFontMetrics fm(font);
        for (const QChar c : QStringLiteral("农历初一闰腊月年今天2012"))
            QVERIFY2(fm.inFontUcs4(c.unicode()),
                     qPrintable(QStringLiteral("missing %1 in %2").arg(c).arg(info.family())));
    }

    void pointSizesBecomeTheWrittenPixelSizes()
    {
        // Each size is multiplied by 4/3: 24 → 32, 48 → 64, 90 → 120.
        QCOMPARE(PointsToPixels(9), 12);
        QCOMPARE(PointsToPixels(24), 32);
        QCOMPARE(PointsToPixels(48), 64);
        QCOMPARE(PointsToPixels(90), 120);
        QCOMPARE(MakeFont("Arial Black", 22).weight(), QFont::Black);
        QVERIFY(MakeFont("Arial", 24, {.bold = true}).bold());
        QVERIFY(MakeFont("宋体", 9, {.underline = true}).underline());
    }

    void colorsConvertWithRedInTheLowByte()
    {
        // TColor keeps red in the low byte, as 0x00BBGGRR: 0xDDE8FF gives red 0xFF, green 0xE8,
        // blue 0xDD.
        QCOMPARE(ToQColor(255), QColor(255, 0, 0));
        QCOMPARE(ToQColor(0x8000), QColor(0, 128, 0));
        QCOMPARE(ToQColor(0xFF0000), QColor(0, 0, 255));
        QCOMPARE(ToQColor(0xDDE8FF), QColor(0xFF, 0xE8, 0xDD));
        QCOMPARE(FromQColor(QColor(0x53, 0xAE, 0x00)), TColor(0x00AE53));
        QCOMPARE(RgbColor(1, 2, 3), TColor(0x030201));
        // Plain white is an ordinary RGB value, while clWindowText is recognised as a system
        // colour.
        QVERIFY(!IsSystemColor(0xFFFFFF));
        QVERIFY(IsSystemColor(clWindowText));
    }

    void systemColorsFollowThePalette()
    {
        // A palette built here, changed between calls, shows that a system colour is looked up
        // when converted, not fixed once.
        QPalette p;
        p.setColor(QPalette::Text, QColor(10, 20, 30));
        p.setColor(QPalette::Button, QColor(40, 50, 60));
        QCOMPARE(ToQColor(clWindowText, p), QColor(10, 20, 30));
        QCOMPARE(ResolveColor(clBtnFace, p), RgbColor(40, 50, 60));
        p.setColor(QPalette::Text, QColor(70, 80, 90));
        QCOMPARE(ToQColor(clWindowText, p), QColor(70, 80, 90));
    }
};

QTEST_MAIN(FontsColorsTest)
#include "fonts_colors_test.moc"
