// On a screen of device pixel ratio 2 the face and the cells are composed in
// device pixels: the geometry stays in logical pixels, one-pixel lines become
// two device pixels, and nothing is scaled up from a logical-size picture.
#include "month_view/month_calendar.h"

#include "annotations/day_serial.h"
#include "month_view/cell_grid.h"
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QtTest>

using namespace tarnel;

class HiDpiTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    void faceAndCellsAreComposedAtTheDevicePixelRatio()
    {
        MonthCalendar cal;
        cal.resize(353, 376);
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        QCOMPARE(cal.devicePixelRatioF(), 2.0);
        cal.SetShowBackYearMonth(false);
        cal.SetDateTime(EncodeDate(2012, 4, 22));
        QCOMPARE(cal.DayGrid()->geometry(), QRect(8, 40, 338, 309)); // logical
        QCOMPARE(cal.FaceBitmap().size(), QSize(706, 752));
        QCOMPARE(cal.FaceBitmap().devicePixelRatio(), 2.0);
        // The one-pixel frame covers device pixels 0 and 1, not 2.
        const QColor frame = ToQColor(cal.ColorShowFrame());
        QCOMPARE(cal.FaceBitmap().pixelColor(1, 300), frame);
        QCOMPARE(cal.FaceBitmap().pixelColor(2, 300), QColor(Qt::white));

        const QImage grid = cal.DayGrid()->grab().toImage();
        QCOMPARE(grid.size(), QSize(676, 618));
        const QRect cell = cal.DayGrid()->CellRect(1, 4); // the 22nd, selected
        const QPoint device = cell.topLeft() * 2;
        const QColor selFrame = ToQColor(cal.ColorSelectedFrame());
        QCOMPARE(grid.pixelColor(device), selFrame);
        QCOMPARE(grid.pixelColor(device + QPoint(1, 1)), selFrame);
        QVERIFY(grid.pixelColor(device + QPoint(2, 2)) != selFrame); // gradient inside
        // Text is drawn at full resolution: its edges hold more distinct
        // shades than a 2x enlargement of a logical-size picture would.
        const QRect number(device.x() + 4, device.y() + 4, cell.width() * 2 - 8, cell.height() - 8);
        QSet<QRgb> shades;
        for (int y = number.top(); y <= number.bottom(); ++y)
            for (int x = number.left(); x <= number.right(); ++x)
                shades.insert(grid.pixel(x, y));
        int oddRowsDiffer = 0;
        for (int y = number.top(); y < number.bottom(); y += 2)
            for (int x = number.left(); x <= number.right(); ++x)
                oddRowsDiffer += grid.pixel(x, y) != grid.pixel(x, y + 1);
        QVERIFY(oddRowsDiffer > 0);
        QVERIFY(shades.size() > 4);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
