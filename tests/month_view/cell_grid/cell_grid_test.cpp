// The draw grid: geometry, hit testing, and the order in which presses,
// drags, releases, double clicks and keys ask for, make and report moves.
#include "month_view/cell_grid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

#include <string>
#include <vector>

using tarnel::CellDrawState;
using tarnel::CellGrid;

// Qt Test calls init before every test slot, so each slot starts from a new, shown grid with an
// empty log and its current cell at the start position.
class DrawGridTest : public QObject
{
    Q_OBJECT

    // A 4 x 3 grid of 20 x 10 cells that logs every callback and refuses
    // column 0 (a header column).
    std::unique_ptr<CellGrid> grid;
    // Callback entries in the order they fire; a select entry ends in " refused" when OnSelectCell
    // set can to false.
    std::vector<std::string> log;

    // Uses the grid's own CellRect, so it follows any widths the test changed; at default sizes
    // cell (2,1) is QRect(40,10,20,10) and its centre is (49,14).
    static QPoint Centre(CellGrid& g, int col, int row) { return g.CellRect(col, row).center(); }

  private Q_SLOTS:
    void init()
    {
        log.clear();
        // A new grid each time keeps the widths and heights changed in geometryAndHitTesting from
        // reaching later slots.
        grid = std::make_unique<CellGrid>();
        grid->SetDefaultColWidth(20);
        grid->SetDefaultRowHeight(10);
        grid->SetColCount(4);
        grid->SetRowCount(3);
        // 4 columns of 20 and 3 rows of 10 fill exactly 80 x 30, so no cell is clipped.
        grid->resize(80, 30);
        // Column 0 is refused, so tests can check that the press, click and key callbacks still
        // fire after a refused move.
        grid->OnSelectCell = [this](CellGrid*, int c, int r, bool& can) {
            can = c != 0;
            log.push_back("select " + std::to_string(c) + "," + std::to_string(r) +
                          (can ? "" : " refused"));
        };
        grid->OnMouseDown = [this](CellGrid*, Qt::MouseButton, QPoint) { log.push_back("down"); };
        grid->OnClick = [this](CellGrid*) { log.push_back("click"); };
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        // Anything logged while the grid was shown is dropped, so each slot compares only its own
        // events.
        log.clear();
    }

    // Column 1 now spans x 20..49 and column 2 starts at 50; row 2 has height 0, so the rows end
    // at y 20 and the columns at x 90.
    void geometryAndHitTesting()
    {
        grid->SetColWidth(1, 30);
        grid->SetRowHeight(2, 0);
        QCOMPARE(grid->CellRect(1, 1), QRect(20, 10, 30, 10));
        QCOMPARE(grid->CellRect(2, 0), QRect(50, 0, 20, 10));
        int c = -1, r = -1;
        // (49,19) is the last pixel of column 1 and row 1, and (50,0) is the first pixel of column
        // 2.
        QVERIFY(grid->MouseToCell(QPoint(49, 19), c, r));
        QCOMPARE(c, 1);
        QCOMPARE(r, 1);
        QVERIFY(grid->MouseToCell(QPoint(50, 0), c, r));
        QCOMPARE(c, 2);
        // Past the last column, below the last (empty) row, and negative.
        QVERIFY(!grid->MouseToCell(QPoint(91, 5), c, r));
        QVERIFY(!grid->MouseToCell(QPoint(5, 25), c, r));
        QVERIFY(!grid->MouseToCell(QPoint(-1, 5), c, r));
        QVERIFY(grid->CellRect(4, 0).isEmpty());
    }

    // The move is made on the press, before OnMouseDown fires; the click comes only with the
    // release.
    void pressMovesFirstThenReportsAndReleaseClicks()
    {
        QTest::mousePress(grid.get(), Qt::LeftButton, {}, Centre(*grid, 2, 1));
        QCOMPARE(grid->Col(), 2);
        QCOMPARE(grid->Row(), 1);
        QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, Centre(*grid, 2, 1));
        QCOMPARE(log, (std::vector<std::string>{"select 2,1", "down", "click"}));
    }

    void refusedMoveStillReportsPressAndClick()
    {
        QTest::mouseClick(grid.get(), Qt::LeftButton, {}, Centre(*grid, 0, 2));
        // The refused select leaves the current cell where init put it.
        QCOMPARE(grid->Col(), 0); // the initial cell, not because of the press
        QCOMPARE(grid->Row(), 0);
        QCOMPARE(log, (std::vector<std::string>{"select 0,2 refused", "down", "click"}));
    }

    // A right press fires OnMouseDown but tries no move and gives no click.
    void otherButtonsReportOnlyThePress()
    {
        QTest::mouseClick(grid.get(), Qt::RightButton, {}, Centre(*grid, 2, 2));
        QCOMPARE(log, (std::vector<std::string>{"down"}));
        QCOMPARE(grid->Row(), 0);
    }

    // Each new cell entered is tried once: moving inside a cell logs nothing, a refused cell does
    // not stop the drag, and OnMouseDown fires only for the press.
    void dragTriesEveryCellPassedOnce()
    {
        QTest::mousePress(grid.get(), Qt::LeftButton, {}, Centre(*grid, 1, 1));
        QTest::mouseMove(grid.get(), Centre(*grid, 1, 1) + QPoint(2, 0)); // same cell: nothing
        QTest::mouseMove(grid.get(), Centre(*grid, 2, 1));
        QTest::mouseMove(grid.get(), Centre(*grid, 0, 1)); // refused
        QTest::mouseMove(grid.get(), Centre(*grid, 3, 2));
        QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, Centre(*grid, 3, 2));
        QCOMPARE(log, (std::vector<std::string>{"select 1,1", "down", "select 2,1",
                                                "select 0,1 refused", "select 3,2", "click"}));
        QCOMPARE(grid->Col(), 3);
        QCOMPARE(grid->Row(), 2);
    }

    void releaseOutsideTheGridDoesNotClick()
    {
        QTest::mousePress(grid.get(), Qt::LeftButton, {}, Centre(*grid, 1, 1));
        // (200,200) lies outside the 80 x 30 widget.
        QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(log, (std::vector<std::string>{"select 1,1", "down"}));
    }

    // The first click moves to (1,1); the double-click press sent at (2,2) logs only down, and the
    // release after it gives no click.
    void secondPressOfADoubleClickNeitherMovesNorClicks()
    {
        QTest::mouseClick(grid.get(), Qt::LeftButton, {}, Centre(*grid, 1, 1));
        log.clear();
        const QPointF at = Centre(*grid, 2, 2);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, grid->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &dbl);
        QMouseEvent up(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &up);
        QCOMPARE(log, (std::vector<std::string>{"down"}));
        QCOMPARE(grid->Col(), 1);
        QCOMPARE(grid->Row(), 1);
    }

    // Each row gives a key, the cell it starts from, the cell expected afterwards and the expected
    // log joined by "|"; an empty log means no move was tried and no click fired.
    void keysTryTheMoveThenClick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("endCol");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right") << int(Qt::Key_Right) << 1 << 1 << 2 << 1 << "select 2,1|click";
        QTest::newRow("down") << int(Qt::Key_Down) << 1 << 1 << 1 << 2 << "select 1,2|click";
        QTest::newRow("left refused, still clicks")
            << int(Qt::Key_Left) << 1 << 1 << 1 << 1 << "select 0,1 refused|click";
        QTest::newRow("up at the top edge: nothing") << int(Qt::Key_Up) << 1 << 0 << 1 << 0 << "";
        QTest::newRow("page down to the last row")
            << int(Qt::Key_PageDown) << 2 << 0 << 2 << 2 << "select 2,2|click";
        QTest::newRow("end to the last column")
            << int(Qt::Key_End) << 1 << 1 << 3 << 1 << "select 3,1|click";
    }

    void keysTryTheMoveThenClick()
    {
        QFETCH(int, key);
        QFETCH(int, startCol);
        QFETCH(int, startRow);
        QFETCH(int, endCol);
        QFETCH(int, endRow);
        QFETCH(QString, expected);
        // Every start cell is outside column 0, so this move is accepted; its select entry is
        // cleared so only the key's callbacks are compared.
        QVERIFY(grid->MoveCurrent(startCol, startRow));
        log.clear();
        QTest::keyClick(grid.get(), Qt::Key(key));
        QCOMPARE(grid->Col(), endCol);
        QCOMPARE(grid->Row(), endRow);
        std::string joined;
        // Puts "|" only between entries, so an empty log joins to "" and matches the edge row.
        for (const std::string& s : log)
            joined += (joined.empty() ? "" : "|") + s;
        QCOMPARE(QString::fromStdString(joined), expected);
    }

    void drawCallbackSeesSelectionAndFocus()
    {
        std::vector<std::string> states;
        // Only selected or focused cells are recorded, so the states list shows which cells the
        // grid marked as current and focused.
        grid->OnDrawCell = [&](CellGrid*, int c, int r, QRect rect, CellDrawState st, QPainter& p) {
            p.fillRect(rect, st.selected ? Qt::green : Qt::white);
            if (st.selected || st.focused)
                states.push_back(std::to_string(c) + "," + std::to_string(r) +
                                 (st.focused ? " focused" : ""));
        };
        QVERIFY(grid->MoveCurrent(2, 1));
        // Without focus, the selected cell is drawn with focused false; after setFocus the same
        // cell comes back focused.
        grid->clearFocus();
        QImage shot = grid->grab().toImage();
        QCOMPARE(states, (std::vector<std::string>{"2,1"}));
        QCOMPARE(shot.pixelColor(Centre(*grid, 2, 1)), QColor(Qt::green));
        QCOMPARE(shot.pixelColor(Centre(*grid, 1, 1)), QColor(Qt::white));
        states.clear();
        grid->activateWindow();
        grid->setFocus();
        // Activation and focus can arrive after setFocus returns, so the check is retried until
        // the grid has focus.
        QTRY_VERIFY(grid->hasFocus());
        shot = grid->grab().toImage();
        QCOMPARE(states, (std::vector<std::string>{"2,1 focused"}));
    }

    void aThrowingDrawCallbackSpoilsOnlyItsCell()
    {
        // Cell (1,1) is filled before it throws; the test expects that fill to stay and cell (3,2)
        // still to be painted.
        grid->OnDrawCell = [&](CellGrid*, int c, int r, QRect rect, CellDrawState, QPainter& p) {
            p.fillRect(rect, Qt::blue);
            if (c == 1 && r == 1)
                throw std::runtime_error("cell failed");
        };
        const QImage shot = grid->grab().toImage();
        QCOMPARE(shot.pixelColor(Centre(*grid, 1, 1)), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(Centre(*grid, 3, 2)), QColor(Qt::blue));
    }
};

// QTEST_MAIN supplies main and the QApplication; the .moc include compiles the meta-object code
// that Q_OBJECT in this .cpp needs.
QTEST_MAIN(DrawGridTest)
#include "cell_grid_test.moc"
