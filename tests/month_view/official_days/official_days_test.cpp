// The month view marks official rest days (休, white on red) and make-up
// working days (班, white on dark grey) with a badge in the cell's top-right
// corner, over the face and the selection gradient and under the selection
// frame; nothing else in the cell changes. Built twice: at device pixel
// ratio 1 and, with TARNEL_TEST_SCALE=2, at 2.
#include "month_view/month_calendar.h"
#include "month_view/official_badge.h"

#include "annotations/day_serial.h"
#include "month_view/cell_grid.h"
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QtTest>

#include <memory>

#ifndef TARNEL_TEST_SCALE
#define TARNEL_TEST_SCALE 1
#endif

using namespace tarnel;

namespace
{

constexpr int kScale = TARNEL_TEST_SCALE;
const QColor kRed(0xD9, 0x21, 0x21);
const QColor kGrey(0x55, 0x55, 0x55);

// A schedule whose 2026 holds only the given rows (every year a local file
// holds replaces the built-in one).
std::shared_ptr<const OfficialSchedule> With2026(const char* rows)
{
    const ScheduleParse parse = ParseSchedule(std::string("date,kind,holiday\n") + rows);
    if (!parse.ok())
        qFatal("bad test schedule: %s", parse.fault->Message().c_str());
    return std::make_shared<const OfficialSchedule>(parse.rows);
}

// The device-pixel rectangle of the badge in a cell of the grabbed grid.
QRect BadgeOnGrid(const MonthCalendar& cal, int col, int row)
{
    const QRect cell = cal.DayGrid()->CellRect(col, row);
    const QRectF badge = OfficialBadges::Placement(cell.width(), kScale);
    return QRect(qRound((cell.left() + badge.left()) * kScale), cell.top() * kScale,
                 qRound(badge.width() * kScale), qRound(badge.height() * kScale));
}

// Grid column and row of a February 2026 day (1 February is a Sunday).
QPoint CellOfFeb2026(int day)
{
    return {(day - 1) % 7 + 1, (day - 1) / 7 + 1};
}

int CountOf(const QImage& image, const QRect& r, const QColor& c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == c;
    return n;
}

} // namespace

class OfficialDaysTest : public QObject
{
    Q_OBJECT
  private:
    std::unique_ptr<MonthCalendar> cal;

  private Q_SLOTS:
    void init()
    {
        cal = std::make_unique<MonthCalendar>();
        cal->resize(353, 376);
        cal->show();
        QVERIFY(QTest::qWaitForWindowExposed(cal.get()));
        QCOMPARE(cal->devicePixelRatioF(), qreal(kScale));
        cal->SetDateTime(EncodeDate(2026, 2, 10));
    }
    void cleanup() { cal.reset(); }

    // February 2026: 14 and 28 班, 15-23 休 (built-in), and no other day.
    void cellsAreMarkedFromTheSchedule()
    {
        for (int day = 1; day <= 28; ++day) {
            const QPoint at = CellOfFeb2026(day);
            const DayCell& cell = cal->Model().Cells[MonthModel::CellAt(at.y(), at.x())];
            QCOMPARE(cell.Day, day);
            const DayKind want = day == 14 || day == 28   ? DayKind::Work
                                 : day >= 15 && day <= 23 ? DayKind::Rest
                                                          : DayKind::None;
            QVERIFY2(cell.Official == want, qPrintable(QString::number(day)));
        }
    }

    // The grid with the badges differs from the grid without them only inside
    // the badges, which show their ground colour and white glyph strokes.
    void badgesChangeNothingOutsideTheirCorner()
    {
        const QImage with = cal->DayGrid()->grab().toImage();
        cal->SetOfficialDays(With2026("2026-12-31,休,元旦\n"));
        const QImage without = cal->DayGrid()->grab().toImage();
        QCOMPARE(with.size(), without.size());

        QRegion badges;
        for (int day = 14; day <= 28; ++day) {
            const QPoint at = CellOfFeb2026(day);
            const QRect badge = BadgeOnGrid(*cal, at.x(), at.y());
            if (day <= 23 || day == 28) {
                badges += badge;
                const QColor ground = day == 14 || day == 28 ? kGrey : kRed;
                QCOMPARE(with.pixelColor(badge.topLeft()), ground);
                QCOMPARE(with.pixelColor(badge.bottomRight()), ground);
                // Sharp edges: the device pixels just outside are the face's.
                QCOMPARE(with.pixelColor(badge.topLeft() - QPoint(1, 0)),
                         without.pixelColor(badge.topLeft() - QPoint(1, 0)));
                QCOMPARE(with.pixelColor(badge.bottomLeft() + QPoint(0, 1)),
                         without.pixelColor(badge.bottomLeft() + QPoint(0, 1)));
                // The glyph, drawn at the device resolution: solid white
                // strokes, more of them at 2x.
                QVERIFY2(CountOf(with, badge, Qt::white) >= 6 * kScale * kScale,
                         qPrintable(QString::number(day)));
            }
        }
        int outside = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (!badges.contains(QPoint(x, y)))
                    outside += with.pixel(x, y) != without.pixel(x, y);
        QCOMPARE(outside, 0);
    }

    // On the selected day the badge lies over the gradient and under the frame.
    void selectionFrameLiesOverTheBadge()
    {
        cal->SetDateTime(EncodeDate(2026, 2, 16));
        const QImage grid = cal->DayGrid()->grab().toImage();
        const QPoint at = CellOfFeb2026(16);
        const QRect cell = cal->DayGrid()->CellRect(at.x(), at.y());
        const QRect badge = BadgeOnGrid(*cal, at.x(), at.y());
        const QColor frame = ToQColor(cal->ColorSelectedFrame());
        const QPoint corner((cell.right() + 1) * kScale - 1, cell.top() * kScale);
        QCOMPARE(badge.topRight(), corner);
        QCOMPARE(grid.pixelColor(corner), frame);
        QCOMPARE(grid.pixelColor(corner + QPoint(-badge.width() + 1, 0)), frame);
        QCOMPARE(grid.pixelColor(badge.bottomLeft()), kRed); // below the frame's line
    }

    // A schedule that arrives while the month is shown repaints the grid at
    // once; the date and the memo (selectedDateChanged) are left alone.
    void newScheduleRepaintsTheShownMonth()
    {
        int changes = 0;
        QObject::connect(cal.get(), &MonthCalendar::selectedDateChanged, [&] { ++changes; });
        int paints = 0;
        struct PaintCounter : QObject {
            int* count;
            explicit PaintCounter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                *count += e->type() == QEvent::Paint;
                return false;
            }
        } counter(&paints);
        QTest::qWait(20);
        cal->DayGrid()->installEventFilter(&counter);
        const double before = cal->DateTime();

        cal->SetOfficialDays(With2026("2026-02-10,休,试\n"));
        QTRY_VERIFY(paints > 0);
        const QPoint at = CellOfFeb2026(10);
        QVERIFY(cal->Model().Cells[MonthModel::CellAt(at.y(), at.x())].Official == DayKind::Rest);
        QVERIFY(cal->Model().Cells[MonthModel::CellAt(3, 1)].Official == DayKind::None); // the 15th
        const QImage grid = cal->DayGrid()->grab().toImage();
        QCOMPARE(grid.pixelColor(BadgeOnGrid(*cal, at.x(), at.y()).bottomLeft()), kRed);
        QCOMPARE(changes, 0);
        QCOMPARE(cal->DateTime(), before);

        // Null: back to the built-in rows.
        cal->SetOfficialDays(nullptr);
        QVERIFY(cal->Model().Cells[MonthModel::CellAt(3, 1)].Official == DayKind::Rest);
        cal->DayGrid()->removeEventFilter(&counter);
    }
};

int main(int argc, char** argv)
{
    if (kScale != 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    OfficialDaysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "official_days_test.moc"
