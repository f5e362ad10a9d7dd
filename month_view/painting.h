// Painting helpers of the month view: text in a rectangle with the classic
// single-line / alignment / ellipsis options, banded gradients, the placement
// of a background picture and its percentage blend into the face.
#pragma once

#include "platform/qt/color.h"

#include <QImage>
#include <QLocale>
#include <QRect>
#include <QString>

class QPainter;

namespace tarnel
{

// Text-in-rectangle options, bit for bit as the classic text-drawing call
// takes them, so that written flag values (0x48009 ...) keep their meaning.
enum TextFlags : unsigned {
    kDtLeft = 0x0,
    kDtCenter = 0x1,
    kDtRight = 0x2,
    kDtTop = 0x0,
    kDtVCenter = 0x4, // only with kDtSingleLine
    kDtBottom = 0x8,  // only with kDtSingleLine
    kDtSingleLine = 0x20,
    kDtEndEllipsis = 0x8000,
    kDtWordEllipsis = 0x40000,
};

// Draws text into r with the painter's font and pen: always on one line (no
// word breaking is offered), shortened with "…" when an ellipsis flag is set
// and the text does not fit, clipped to r. Vertical centring and bottom
// alignment apply only with kDtSingleLine, as with the classic call.
void DrawTextInRect(QPainter& p, const QRect& r, const QString& text, unsigned flags);

// Fills r with `steps` horizontal bands from top to bottom. Band k (0-based)
// has the colour from + round((k+1) * (to - from) / steps) per channel (halves
// to even) and spans rows round(k*s) .. round((k+1)*s) - 1 of r, s being
// height/steps; so the first band is one step past `from`, the last band is
// exactly `to`, and bands of zero height draw nothing. False (nothing drawn)
// when steps is below 1.
bool GradientFill(QPainter& p, const QRect& r, int steps, TColor from, TColor to);

// The rectangle into which a pw x ph picture is stretched to fill a bw x bh
// box in one dimension, keeping its aspect; moved to the box centre when
// centred. A picture with no area gives an empty rectangle.
[[nodiscard]] QRect FitPictureRect(int pw, int ph, int bw, int bh, bool centred);

// Mixes source into target at `offset` (pixels): every target byte becomes
// ((100 - p) * target + p * source) / 100 with p = percentage mod 100, except
// where the source pixel has the key colour. key -1 takes the colour of the
// source pixel at (0, 0). Both images are converted to 24-bit RGB first.
void BlendPicture(QImage& target, QImage& source, QPoint offset, long long key, int percentage);

// Header text of a grid column 1..7 (Sunday..Saturday): the locale's weekday
// name in the given form (long by default), or the one-character Chinese
// name; empty for other columns.
[[nodiscard]] QString WeekdayCaption(int column, bool longName,
                                     QLocale::FormatType format = QLocale::LongFormat);

} // namespace tarnel
