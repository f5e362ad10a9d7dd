#include "month_view/official_badge.h"

#include "platform/qt/fonts.h"

#include <QPainter>

#include <cmath>

namespace tarnel
{
namespace
{

// clang-format off
const QColor kRestGround(0xD9, 0x21, 0x21); // red
const QColor kWorkGround(0x55, 0x55, 0x55); // dark grey
// clang-format on

int DeviceSide(qreal ratio)
{
    return std::max(1, static_cast<int>(std::lround(OfficialBadges::kSide * ratio)));
}

QImage Compose(const QString& glyph, const QColor& ground, qreal ratio)
{
    const int side = DeviceSide(ratio);
    // Opaque, in the cell bitmap's own format: drawn by a plain copy.
    QImage badge(side, side, QImage::Format_RGB32);
    badge.setDevicePixelRatio(ratio);
    badge.fill(ground);
    QPainter p(&badge);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A Hei (sans) face: its even strokes stay legible at 11 pixels, where a
    // Song face's thin horizontals fade.
    QFont font = MakeFont("黑体", 8);
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, side / ratio, side / ratio), Qt::AlignCenter, glyph);
    return badge;
}

} // namespace

QRectF OfficialBadges::Placement(int cellWidth, qreal devicePixelRatio)
{
    // Flush with the cell's top and right edges, on whole device pixels.
    const int side = DeviceSide(devicePixelRatio);
    const int cellDevice = static_cast<int>(std::lround(cellWidth * devicePixelRatio));
    const qreal left = (cellDevice - side) / devicePixelRatio;
    return QRectF(left, 0, side / devicePixelRatio, side / devicePixelRatio);
}

const QImage& OfficialBadges::Picture(DayKind kind, qreal devicePixelRatio)
{
    if (ratio_ != devicePixelRatio || rest_.isNull()) {
        ratio_ = devicePixelRatio;
        rest_ = Compose(QStringLiteral("休"), kRestGround, devicePixelRatio);
        work_ = Compose(QStringLiteral("班"), kWorkGround, devicePixelRatio);
    }
    return kind == DayKind::Rest ? rest_ : work_;
}

void OfficialBadges::Draw(QPainter& cell, int cellWidth, qreal devicePixelRatio, DayKind kind)
{
    if (kind == DayKind::None)
        return;
    cell.drawImage(Placement(cellWidth, devicePixelRatio).topLeft(),
                   Picture(kind, devicePixelRatio));
}

} // namespace tarnel
