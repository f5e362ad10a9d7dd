/*
 * Draws text and gradient bands with a QPainter, places a background picture, mixes it into an
 * image byte by byte, and names the weekday columns. DrawTextInRect turns the classic flag bits
 * into Qt alignment. GradientFill paints bands. FitPictureRect only works out geometry.
 * BlendPicture works directly on the images' scan lines. No state is kept between calls.
 */
#include "month_view/painting.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarnel
{

void DrawTextInRect(QPainter& p, const QRect& r, const QString& text, unsigned flags)
{
    if (text.isEmpty() || r.width() <= 0 || r.height() <= 0)
        return;
    // Right wins when both horizontal bits are set; with neither, the text is left-aligned.
    int align = Qt::AlignLeft;
    if (flags & kDtRight)
        align = Qt::AlignRight;
    else if (flags & kDtCenter)
        align = Qt::AlignHCenter;
    int valign = Qt::AlignTop;
    if (flags & kDtSingleLine) {
        if (flags & kDtBottom)
            valign = Qt::AlignBottom;
        else if (flags & kDtVCenter)
            valign = Qt::AlignVCenter;
    }
    QString shown = text;
    // Both ellipsis flags shorten the text at its end, to r's width as measured with the painter's
    // current font.
    if (flags & (kDtEndEllipsis | kDtWordEllipsis))
        shown = p.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
    // save and restore keep the narrowed clip from reaching the caller's later drawing.
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawText(r, align | valign | Qt::TextSingleLine, shown);
    p.restore();
}

bool GradientFill(QPainter& p, const QRect& r, int steps, TColor from, TColor to)
{
    if (steps < 1)
        return false;
    const TColor a = ResolveColor(from);
    const TColor b = ResolveColor(to);
    // The per-band step of each channel is kept as a double, so fractions add up over the bands
    // instead of being lost at every step.
    const double dr = double(RedOf(b) - RedOf(a)) / steps;
    const double dg = double(GreenOf(b) - GreenOf(a)) / steps;
    const double db = double(BlueOf(b) - BlueOf(a)) / steps;
    // Example: height 10 and 4 steps give a band of 2.5 rows; the rounded edges 0, 2, 5, 8, 10
    // give bands of 2, 3, 3 and 2 rows. From red 0 to red 255, the step is 63.75, so the bands get
    // reds 64, 128, 191 and 255.
    const double band = double(r.height()) / steps;
    // nearbyint rounds halves to even in the default rounding mode.
    for (int k = 0; k < steps; ++k) {
        const int top = int(std::nearbyint(k * band));
        const int bottom = int(std::nearbyint((k + 1) * band));
        if (bottom <= top)
            continue;
        const QColor c(RedOf(a) + int(std::nearbyint((k + 1) * dr)),
                       GreenOf(a) + int(std::nearbyint((k + 1) * dg)),
                       BlueOf(a) + int(std::nearbyint((k + 1) * db)));
        p.fillRect(QRect(r.left(), r.top() + top, r.width(), bottom - top), c);
    }
    return true;
}

QRect FitPictureRect(int pw, int ph, int bw, int bh, bool centred)
{
    if (pw <= 0 || ph <= 0)
        return {};
    const double ratio = double(pw) / ph;
    int w = 0;
    int h = 0;
    // Example: a 200 x 100 picture in a 100 x 100 box has ratio 2, which gives 100 x 50; centred,
    // that is moved down by 25. Sizes are truncated, not rounded.
    if (ph < pw) {
        w = bw;
        h = int(bw / ratio);
        if (h > bh) {
            h = bh;
            w = int(bh * ratio);
        }
    } else {
        h = bh;
        w = int(bh * ratio);
        if (w > bw) {
            w = bw;
            h = int(bw / ratio);
        }
    }
    QRect rect(0, 0, w, h);
    if (centred)
        rect.translate((bw - w) / 2, (bh - h) / 2);
    return rect;
}

void BlendPicture(QImage& target, QImage& source, QPoint offset, long long key, int percentage)
{
    // Both images are converted in place, so the caller's QImage objects keep the 24-bit format
    // after the call.
    const int p = percentage % 100;
    if (target.format() != QImage::Format_RGB888)
        target.convertTo(QImage::Format_RGB888);
    if (source.format() != QImage::Format_RGB888)
        source.convertTo(QImage::Format_RGB888);
    if (source.isNull() || target.isNull())
        return;
    auto colorAt = [](const uchar* px) { return RgbColor(px[0], px[1], px[2]); };
    // In 24-bit RGB the bytes run red, green, blue, which is why colorAt reads them in that order.
    // The automatic key is the first pixel of source row 0.
    const TColor keyColor = key == -1 ? colorAt(source.constScanLine(0)) : TColor(key);
    const int q = 100 - p;
    for (int y = 0; y < source.height(); ++y) {
        const int ty = y + offset.y();
        if (ty < 0 || ty >= target.height())
            continue;
        const uchar* s = source.constScanLine(y);
        uchar* t = target.scanLine(ty);
        const int xFrom = std::max(0, -offset.x());
        // Columns that would fall left or right of the target are skipped here, and rows above or
        // below it are skipped above, so an offset that puts part of the picture outside the
        // target is allowed.
        const int xTo = std::min(source.width(), target.width() - offset.x());
        for (int x = xFrom; x < xTo; ++x) {
            const uchar* sp = s + 3 * x;
            if (colorAt(sp) == keyColor)
                continue;
            uchar* tp = t + 3 * (x + offset.x());
            for (int c = 0; c < 3; ++c)
                tp[c] = uchar(std::clamp((q * tp[c] + p * sp[c]) / 100, 0, 255));
        }
    }
}

QString WeekdayCaption(int column, bool longName, QLocale::FormatType format)
{
    if (column < 1 || column > 7)
        return {};
    if (longName) {
        // Column 1 is Sunday; the locale numbers Monday 1 .. Sunday 7.
        const int qtDay = column == 1 ? 7 : column - 1;
        return QLocale::system().dayName(qtDay, format);
    }
    static const char* const kShort[] = {"日", "一", "二", "三", "四", "五", "六"};
    return QString::fromUtf8(kShort[column - 1]);
}

} // namespace tarnel
