/*
 * Implements CellGrid, a widget that lays out owner-drawn cells from the top-left corner, using a
 * vector of column widths and a vector of row heights whose sizes are the column and row counts.
 * Every change of the current cell goes through TryMove. TryMove asks OnSelectCell first and then
 * queues repaints of only the cells involved. Painting walks the cells row by row and hands each
 * cell that meets the dirty rectangle to OnDrawCell with a saved and restored painter, then fills
 * what the cells leave uncovered with the palette's base colour. Mouse presses, drags and
 * navigation keys all end in TryMove, with OnMouseDown and OnClick raised around it.
 */
#include "month_view/cell_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tarnel
{

CellGrid::CellGrid(QWidget* parent) : QWidget(parent)
{
    // StrongFocus lets the grid take focus by both tab and click, so keyPressEvent receives the
    // navigation keys and the focused state can reach OnDrawCell.
    setFocusPolicy(Qt::StrongFocus);
    // The cells paint every pixel themselves; nothing behind them needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CellGrid::~CellGrid() = default;

void CellGrid::SetColCount(int count)
{
    // Growing appends columns of defaultColWidth_ and shrinking drops them from the end; a
    // negative count counts as zero. The current column is then pulled back inside, e.g. count 5
    // with col_ 7 gives col_ 4, and count 0 gives col_ 0 even though no column exists.
    colWidths_.resize(std::size_t(std::max(0, count)), defaultColWidth_);
    col_ = std::clamp(col_, 0, std::max(0, count - 1));
    update();
}

void CellGrid::SetRowCount(int count)
{
    // Same rule for rows: new rows take defaultRowHeight_ and row_ is clamped into the new range,
    // or to 0 when there are no rows.
    rowHeights_.resize(std::size_t(std::max(0, count)), defaultRowHeight_);
    row_ = std::clamp(row_, 0, std::max(0, count - 1));
    update();
}

void CellGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= ColCount())
        return;
    // Negative widths are stored as zero; a zero-width column is skipped when painting and is
    // never matched by MouseToCell.
    colWidths_[std::size_t(col)] = std::max(0, width);
    update();
}

int CellGrid::ColWidth(int col) const
{
    // An out-of-range column reads as zero width instead of failing.
    return col >= 0 && col < ColCount() ? colWidths_[std::size_t(col)] : 0;
}

void CellGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= RowCount())
        return;
    rowHeights_[std::size_t(row)] = std::max(0, height);
    update();
}

int CellGrid::RowHeight(int row) const
{
    return row >= 0 && row < RowCount() ? rowHeights_[std::size_t(row)] : 0;
}

QRect CellGrid::CellRect(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return {};
    // Positions are summed from the left and top edges on each call, so the cost grows with the
    // index; e.g. widths 6, 40, 40 put column 2 at x = 46.
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += colWidths_[std::size_t(c)];
    int y = 0;
    for (int r = 0; r < row; ++r)
        y += rowHeights_[std::size_t(r)];
    return QRect(x, y, colWidths_[std::size_t(col)], rowHeights_[std::size_t(row)]);
}

bool CellGrid::MouseToCell(QPoint pos, int& col, int& row) const
{
    // Both outputs start at -1, so a miss leaves them there; points left of or above the grid lie
    // outside every cell.
    col = -1;
    row = -1;
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    // A column is taken at the first running right edge that exceeds the point, e.g. widths 6, 40,
    // 40 give edges 6, 46, 86, so x = 46 falls in column 2 and x = 45 in column 1.
    int x = 0;
    for (int c = 0; c < ColCount(); ++c) {
        x += colWidths_[std::size_t(c)];
        if (pos.x() < x) {
            col = c;
            break;
        }
    }
    int y = 0;
    for (int r = 0; r < RowCount(); ++r) {
        y += rowHeights_[std::size_t(r)];
        if (pos.y() < y) {
            row = r;
            break;
        }
    }
    // A point right of or below the last cell may match in one axis only; both outputs are reset
    // so the caller never sees a half match.
    if (col < 0 || row < 0) {
        col = row = -1;
        return false;
    }
    return true;
}

// The single path for changing the current cell. Out-of-range targets are refused without asking,
// OnSelectCell may refuse by clearing canSelect, and only then are col_ and row_ assigned. Returns
// whether the move happened.
bool CellGrid::TryMove(int col, int row)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return false;
    // The cell that was current before the callback, so that its highlight can be erased.
    const int beforeCol = col_;
    const int beforeRow = row_;
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, canSelect);
    if (!canSelect)
        return false;
    // The callback may itself have moved the current cell (a day grid resets
    // its date there): repaint every cell that was current on the way.
    const int midCol = col_;
    const int midRow = row_;
    col_ = col;
    row_ = row;
    // update() only queues repaints, so naming a cell twice costs nothing extra; a move onto the
    // cell that is already current repaints nothing unless the callback moved it.
    if (beforeCol != col || beforeRow != row) {
        UpdateCell(beforeCol, beforeRow);
        UpdateCell(col, row);
    }
    if (midCol != col || midRow != row)
        UpdateCell(midCol, midRow);
    return true;
}

// SetCol and SetRow keep the other coordinate, so reaching a new row and column takes two TryMove
// calls, each asking OnSelectCell.
bool CellGrid::SetCol(int col)
{
    return TryMove(col, row_);
}
bool CellGrid::SetRow(int row)
{
    return TryMove(col_, row);
}
bool CellGrid::MoveCurrent(int col, int row)
{
    return TryMove(col, row);
}

void CellGrid::UpdateCell(int col, int row)
{
    // CellRect is empty for an out-of-range or zero-sized cell, and then no repaint is queued.
    const QRect r = CellRect(col, row);
    if (!r.isEmpty())
        update(r);
}

void CellGrid::RepaintAll()
{
    update();
}

void CellGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    int y = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const int h = rowHeights_[std::size_t(r)];
        int x = 0;
        for (int c = 0; c < ColCount(); ++c) {
            const int w = colWidths_[std::size_t(c)];
            const QRect cell(x, y, w, h);
            // x advances before the skip, so later columns keep their places when a cell is
            // zero-sized or outside the dirty rectangle.
            x += w;
            if (w <= 0 || h <= 0 || !cell.intersects(dirty))
                continue;
            CellDrawState state;
            state.selected = c == col_ && r == row_;
            // focused is true only for the selected cell.
            state.focused = state.selected && hasFocus();
            if (!OnDrawCell) {
                painter.fillRect(cell, palette().base());
                continue;
            }
            // A failing cell must not take the rest of the grid (or the event
            // loop, which cannot unwind exceptions) with it: the cell stays as
            // far as it was drawn and the next one is painted.
            painter.save();
            try {
                OnDrawCell(this, c, r, cell, state, painter);
            } catch (...) {
            }
            // Restored also after a throw, so the next cell starts from the painter state saved
            // before this one.
            painter.restore();
        }
        y += h;
    }
    // Whatever the cells do not cover.
    QRegion rest(dirty);
    int totalW = 0;
    for (int w : colWidths_)
        totalW += w;
    int totalH = 0;
    for (int h : rowHeights_)
        totalH += h;
    // The cells touch, so together they cover exactly the rectangle of summed widths and heights;
    // the dirty area minus it is filled below.
    rest -= QRect(0, 0, totalW, totalH);
    for (const QRect& r : rest)
        painter.fillRect(r, palette().base());
}

void CellGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Only the primary button moves the current cell and starts a drag; selecting_ is set even
    // when the press misses every cell or the move is refused, so the release can still raise
    // OnClick.
    if (event->button() == Qt::LeftButton) {
        int c = 0, r = 0;
        if (MouseToCell(pos, c, r))
            TryMove(c, r);
        selecting_ = true;
    }
    // OnMouseDown runs after the move for every button, so its handler already sees the new
    // current cell.
    if (OnMouseDown)
        OnMouseDown(this, event->button(), pos);
}

void CellGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_)
        return;
    int c = 0, r = 0;
    // Only a change of cell is tried, so moving within one cell does not ask OnSelectCell again.
    if (MouseToCell(event->position().toPoint(), c, r) && (c != col_ || r != row_))
        TryMove(c, r);
}

void CellGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selecting_)
        return;
    selecting_ = false;
    // A release outside the widget's rectangle ends the drag without a click.
    if (rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void CellGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: reported as a press, but it neither
    // moves the current cell nor leads to a click at its release.
    selecting_ = false;
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->position().toPoint());
}

void CellGrid::keyPressEvent(QKeyEvent* event)
{
    // With no columns or rows these are -1; the clamps below then pin the target at 0.
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int c = col_;
    int r = row_;
    switch (event->key()) {
    case Qt::Key_Left:
        --c;
        break;
    case Qt::Key_Right:
        ++c;
        break;
    case Qt::Key_Up:
        --r;
        break;
    case Qt::Key_Down:
        ++r;
        break;
    // Every row is visible, so a page is the whole height.
    case Qt::Key_PageUp:
        r = 0;
        break;
    case Qt::Key_PageDown:
        r = lastRow;
        break;
    case Qt::Key_Home:
        c = 0;
        if (ctrl)
            r = 0;
        break;
    case Qt::Key_End:
        c = lastCol;
        if (ctrl)
            r = lastRow;
        break;
    default:
        // Other keys go on to QWidget, so a parent can still handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    // Clamping keeps the target inside the grid, e.g. Right from the last column clamps back to it
    // and the early return follows.
    c = std::clamp(c, 0, std::max(0, lastCol));
    r = std::clamp(r, 0, std::max(0, lastRow));
    if (c == col_ && r == row_)
        return; // already at the edge: nothing to try
    TryMove(c, r);
    if (OnClick)
        OnClick(this);
}

void CellGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The current cell is repainted on focus changes because its focused flag in CellDrawState
    // depends on hasFocus().
    UpdateCell(col_, row_);
}

void CellGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    UpdateCell(col_, row_);
}

} // namespace tarnel
