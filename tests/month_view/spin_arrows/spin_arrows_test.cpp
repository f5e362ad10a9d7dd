// The spin control: its arrows step the position within the range and report
// only a change the user made.
#include "month_view/spin_arrows.h"

#include <QToolButton>
#include <QtTest>

using tarnel::SpinArrow;
using tarnel::SpinArrows;

class UpDownTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    void arrowsStepWithinTheRangeAndReportOnlyChanges()
    {
        SpinArrows spin;
        spin.SetMin(0);
        spin.SetMax(2);
        spin.SetPosition(1);
        std::vector<int> reported;
        spin.OnClick = [&](SpinArrows* s, SpinArrow) { reported.push_back(s->Position()); };
        spin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&spin));
        auto* up = spin.findChild<QToolButton*>(QStringLiteral("up"));
        auto* down = spin.findChild<QToolButton*>(QStringLiteral("down"));
        QVERIFY(up && down);
        QVERIFY(up->geometry().bottom() < down->geometry().top()); // up above down

        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton); // at the maximum: no change, no report
        QCOMPARE(spin.Position(), 2);
        QTest::mouseClick(down, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton); // at the minimum
        QCOMPARE(reported, (std::vector<int>{2, 1, 0}));
    }

    void programPositionIsStoredSilentlyEvenOutsideTheRange()
    {
        SpinArrows spin;
        spin.SetMin(1);
        spin.SetMax(2100);
        int reports = 0;
        spin.OnClick = [&](SpinArrows*, SpinArrow) { ++reports; };
        spin.SetPosition(2101);
        QCOMPARE(spin.Position(), 2101);
        QCOMPARE(reports, 0);
        // The next step starts from the range's end.
        spin.Step(SpinArrow::Down);
        QCOMPARE(spin.Position(), 2099);
        QCOMPARE(reports, 1);
    }
};

QTEST_MAIN(UpDownTest)
#include "spin_arrows_test.moc"
