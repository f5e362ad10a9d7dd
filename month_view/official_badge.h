// The small 休 / 班 badge in the top-right corner of a day cell: white on red
// for an official rest day, white on dark grey for a make-up working day.
#pragma once

#include "annotations/official_days.h"

#include <QImage>

class QPainter;

namespace tarnel
{

class OfficialBadges
{
  public:
    // Side of the square badge in logical pixels.
    static constexpr int kSide = 13;

    // Draws the badge of `kind` (nothing for None) into the top-right corner
    // of a cell `cellWidth` logical pixels wide whose painter paints at
    // `devicePixelRatio`. The badge is placed on whole device pixels and drawn
    // 1:1 from a picture composed at that ratio, so it is as sharp at 2x as
    // at 1x. The two pictures are kept until the ratio changes.
    void Draw(QPainter& cell, int cellWidth, qreal devicePixelRatio, DayKind kind);

    // Where Draw puts the badge, in logical coordinates of the cell.
    [[nodiscard]] static QRectF Placement(int cellWidth, qreal devicePixelRatio);

  private:
    const QImage& Picture(DayKind kind, qreal devicePixelRatio);

    qreal ratio_ = 0;
    QImage rest_;
    QImage work_;
};

} // namespace tarnel
