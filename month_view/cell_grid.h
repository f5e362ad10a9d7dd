// CellGrid: a grid of owner-drawn cells with per-column widths and per-row
// heights, a current cell, and callbacks for drawing a cell, for allowing or
// refusing a move of the current cell, for mouse presses and for clicks.
// No scroll bars, fixed cells or grid lines: cells touch and the widths and
// heights are laid out from the top-left corner. Qt's backing store already
// double-buffers the widget, so a repaint never flickers.
//
// Mouse and keyboard, as a day grid expects them:
//  - a primary-button press on a cell first tries to move the current cell
//    there, and only then reports the press (OnMouseDown, any button);
//  - while that button is held, each further cell the pointer passes over is
//    tried as the new current cell;
//  - releasing the button inside the grid after such a press raises OnClick;
//  - the second press of a double click neither moves nor clicks;
//  - arrow, paging, Home and End keys try to move the current cell and then
//    raise OnClick, whether or not the move was allowed.
// Every move, by the program as well, first asks OnSelectCell.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace tarnel
{

struct CellDrawState {
    bool selected = false; // the cell is the grid's current cell
    bool focused = false;  // ... and the grid has the keyboard focus
};

class CellGrid : public QWidget
{
    Q_OBJECT
  public:
    explicit CellGrid(QWidget* parent = nullptr);
    ~CellGrid() override;

    // Structure. New columns and rows take the default size.
    void SetColCount(int count);
    [[nodiscard]] int ColCount() const { return int(colWidths_.size()); }
    void SetRowCount(int count);
    [[nodiscard]] int RowCount() const { return int(rowHeights_.size()); }
    void SetDefaultColWidth(int width) { defaultColWidth_ = width; }
    void SetDefaultRowHeight(int height) { defaultRowHeight_ = height; }
    void SetColWidth(int col, int width);
    [[nodiscard]] int ColWidth(int col) const;
    void SetRowHeight(int row, int height);
    [[nodiscard]] int RowHeight(int row) const;
    [[nodiscard]] int ClientWidth() const { return width(); }
    [[nodiscard]] int ClientHeight() const { return height(); }

    // Cell rectangle in grid client coordinates; empty for a cell outside the grid.
    [[nodiscard]] QRect CellRect(int col, int row) const;
    // The cell under a point of the client area, or false when there is none.
    [[nodiscard]] bool MouseToCell(QPoint pos, int& col, int& row) const;

    // Current cell. SetCol/SetRow try the move through OnSelectCell and return
    // whether it happened; the row and column are moved one at a time.
    [[nodiscard]] int Col() const { return col_; }
    [[nodiscard]] int Row() const { return row_; }
    bool SetCol(int col);
    bool SetRow(int row);
    bool MoveCurrent(int col, int row);

    // Redraws every cell at once.
    void RepaintAll();

    std::function<void(CellGrid* sender, int col, int row, QRect rect, CellDrawState state,
                       QPainter& canvas)>
        OnDrawCell;
    // canSelect is true on entry; the move happens only if it is still true.
    std::function<void(CellGrid* sender, int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void(CellGrid* sender, Qt::MouseButton button, QPoint pos)> OnMouseDown;
    std::function<void(CellGrid* sender)> OnClick;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool TryMove(int col, int row);
    void UpdateCell(int col, int row);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int col_ = 0;
    int row_ = 0;
    bool selecting_ = false; // a primary-button press is being held
};

} // namespace tarnel
