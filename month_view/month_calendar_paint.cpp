#include "month_view/month_calendar_private.h"

#include "annotations/day_serial.h"
#include "month_view/painting.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <charconv>

namespace tarnel
{
namespace
{

// The day of month shown in a cell, for the owner-drawing callbacks.
int DayNumber(const std::string& text)
{
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// One-pixel lines and outlines as filled rectangles, so that they land on
// whole pixels at every device pixel ratio.
void HLine(QPainter& p, int x0, int x1, int y, const QColor& c)
{
    p.fillRect(QRect(x0, y, x1 - x0, 1), c);
}
void VLine(QPainter& p, int x, int y0, int y1, const QColor& c)
{
    p.fillRect(QRect(x, y0, 1, y1 - y0), c);
}
void Outline(QPainter& p, const QRect& r, const QColor& c)
{
    HLine(p, r.left(), r.left() + r.width(), r.top(), c);
    HLine(p, r.left(), r.left() + r.width(), r.top() + r.height() - 1, c);
    VLine(p, r.left(), r.top(), r.top() + r.height(), c);
    VLine(p, r.left() + r.width() - 1, r.top(), r.top() + r.height(), c);
}

} // namespace

// ---------------------------------------------------------------------------
// Face

void MonthCalendar::Private::DrawWatermark(QPainter& p, const QRect& r, const QString& text,
                                           TColor color, int points)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.setFont(MakeFont("Arial Black", points));
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // The digits stand on an opaque white text background, which hides what
    // an earlier watermark drew under their box.
    p.save();
    p.setClipRect(r);
    p.fillRect(p.boundingRect(r, flags, shown), Qt::white);
    p.setPen(ToQColor(color));
    p.drawText(r, flags, shown);
    p.restore();
}

void MonthCalendar::RebuildFace()
{
    const qreal dpr = devicePixelRatioF();
    const QSize device(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
    QImage& face = d->faceBitmap;
    if (face.size() != device || face.format() != QImage::Format_RGB32)
        face = QImage(device, QImage::Format_RGB32);
    face.setDevicePixelRatio(dpr);
    const QRect client(0, 0, width(), height());
    {
        QPainter p(&face);
        p.setFont(font());
        p.fillRect(client, Qt::white);
        if (d->showFrame)
            Outline(p, client, ToQColor(d->colorShowFrame));
        if (d->showBackYearMonth) {
            const QRect g = d->dayGrid->geometry();
            const int left = g.x();
            const int top = g.y();
            const int right = g.x() + g.width();
            const int bottom = g.y() + g.height();
            const CivilDate c = DecodeDate(d->dateTime);
            // The year takes the grid's upper part down to half the grid's
            // bottom coordinate, moved 6 pixels down; the month the rest.
            const QRect yearRect(left, top + 6, right - left, bottom / 2 - top);
            const QRect monthRect(left, bottom / 2, right - left, bottom - bottom / 2);
            // The digits have their designed sizes up to the grid of the
            // designed control, and grow with a larger grid.
            const QSize designed = TitledGridRect(kCalendarLook.Width, kCalendarLook.Height).size();
            const double scale = std::max(1.0, std::min(double(g.width()) / designed.width(),
                                                        double(g.height()) / designed.height()));
            d->DrawWatermark(p, yearRect, QString::number(c.year), d->colorBackYear,
                             int(48 * scale));
            d->DrawWatermark(p, monthRect, QString::number(c.month), d->colorBackMonth,
                             int(90 * scale));
        }
    }

    if (d->backGround.isNull()) {
        d->pictureBitmap = QImage();
    } else {
        QImage& pic = d->pictureBitmap;
        pic = QImage(device, QImage::Format_RGB32);
        pic.setDevicePixelRatio(dpr);
        {
            QPainter p(&pic);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.fillRect(client, Qt::white);
            const int bw = width();
            const int bh = height();
            const int pw = d->backGround.width();
            const int ph = d->backGround.height();
            if (d->stretch) {
                const QRect r = FitPictureRect(pw, ph, bw, bh, d->center);
                if (!r.isEmpty())
                    p.drawImage(r, d->backGround);
            } else if (d->center) {
                p.drawImage(QPoint((bw - pw) / 2, (bh - ph) / 2), d->backGround);
            } else {
                p.drawImage(QPoint(0, 0), d->backGround);
            }
        }
        BlendPicture(face, pic, QPoint(0, 0), -1, d->alphaBlend);
        face.setDevicePixelRatio(dpr);
    }
    update();
}

void MonthCalendar::paintEvent(QPaintEvent*)
{
    // The face is composed at the screen's pixel ratio; moving to another
    // screen, or a size change not yet seen, composes it again.
    if (d->faceBitmap.devicePixelRatio() != devicePixelRatioF() ||
        d->faceBitmap.size() !=
            QSize(qRound(width() * devicePixelRatioF()), qRound(height() * devicePixelRatioF())))
        RebuildFace();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), d->faceBitmap);
}

// ---------------------------------------------------------------------------
// Cells

CivilDate MonthCalendar::Private::Today()
{
    // Read the clock at most once a second, not once for every cell painted.
    if (!todayRead.isValid() || todayRead.elapsed() >= 1000) {
        today = DecodeDate(MonthCalendar::Now());
        todayRead.start();
    }
    return today;
}

void MonthCalendar::Private::DrawDayCell(int col, int row, QRect R, CellDrawState state,
                                         QPainter& gridCanvas)
{
    const qreal dpr = q->devicePixelRatioF();
    const int w = R.width();
    const int h = R.height();
    const QSize device(qMax(1, qRound(w * dpr)), qMax(1, qRound(h * dpr)));
    if (cellBitmap.size() != device)
        cellBitmap = QImage(device, QImage::Format_RGB32);
    cellBitmap.setDevicePixelRatio(dpr);
    {
        QPainter c(&cellBitmap);
        try {
            ComposeCell(col, row, R, state, c);
        } catch (...) {
            // The cell as far as it was drawn still reaches the grid.
            c.end();
            gridCanvas.drawImage(R.topLeft(), cellBitmap);
            throw;
        }
    }
    gridCanvas.drawImage(R.topLeft(), cellBitmap);
}

void MonthCalendar::Private::ComposeCell(int col, int row, const QRect& R, CellDrawState state,
                                         QPainter& c)
{
    const qreal dpr = q->devicePixelRatioF();
    const int w = R.width();
    const int h = R.height();
    c.setFont(q->font());
    // The face under the cell: watermark and picture show through the grid.
    const QPoint onFace = dayGrid->pos() + R.topLeft();
    c.drawImage(QRectF(0, 0, w, h), faceBitmap,
                QRectF(onFace.x() * dpr, onFace.y() * dpr, w * dpr, h * dpr));

    if (row == 0)
        return PaintHeaderCell(col, w, h, c);
    if (col == 0)
        return PaintWeekNumberCell(row, w, h, c);
    if (col > 7 || row > 6)
        return; // the filler column shows only the face

    const bool showSelection = state.selected && (!hideSelection || state.focused);
    if (showSelection)
        GradientFill(c, QRect(0, 0, w, h), 256, colorSelectedStart, colorSelectedEnd);

    const int i = MonthModel::CellAt(row, col);
    const DayCell& cell = model.Cells[i];
    if (!cell.Valid)
        return;
    if (i >= MonthModel::kConstellationCell)
        return PaintTitleCell(i, cell, w, h, c);
    PaintDateCell(cell, state.selected, showSelection, w, h, c);
}

// Row 0: the weekday names ("W" over the week numbers) above a rule.
void MonthCalendar::Private::PaintHeaderCell(int col, int w, int h, QPainter& c)
{
    const QColor weekLine = ToQColor(colorTitleWeekLine);
    QString text;
    if (col == 0)
        text = showWeekNum ? QStringLiteral("W") : QString();
    else if (col >= 1 && col <= 7)
        text = HeaderCaption(col, w - 2, q->font());
    TColor color = colorTitleWeek;
    if (col == 0)
        color = colorWeekNum;
    else if (col == 1 || col == 7)
        color = colorTitleWeekEnd;
    c.setPen(ToQColor(color));
    // A weekday name is never shortened with "…": HeaderCaption picks names
    // that fit, and a name still too wide is clipped.
    DrawTextInRect(c, QRect(0, 0, w - 2, h), text, kDtSingleLine | kDtCenter | kDtTop);
    HLine(c, 0, w, h - 4, weekLine);
    if (col == 0 && showWeekNum && showWeekNumLine)
        VLine(c, w - 1, 0, h, weekLine);
}

// The locale's long weekday names where the column is wider than 36 pixels
// and all seven fit it, else its short names where they all fit (an English
// locale's "Tuesday" does not fit a 41-pixel column, "Tue" does), else its
// narrow ones; one form for the whole row. Narrower columns keep the
// one-character Chinese names.
QString MonthCalendar::Private::HeaderCaption(int col, int w, const QFont& font)
{
    if (w <= 36)
        return WeekdayCaption(col, false);
    // The form depends only on the width and the font: measured once for
    // them, not for every header cell painted.
    if (w != headerWidth || font != headerFont) {
        const QFontMetrics metrics(font);
        headerFormat = QLocale::NarrowFormat;
        for (QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
            bool allFit = true;
            for (int day = 1; day <= 7 && allFit; ++day)
                allFit = metrics.horizontalAdvance(WeekdayCaption(day, true, format)) <= w;
            if (allFit) {
                headerFormat = format;
                break;
            }
        }
        headerWidth = w;
        headerFont = font;
    }
    return WeekdayCaption(col, true, headerFormat);
}

// Column 0: the week number of the row, right of which a rule may run.
void MonthCalendar::Private::PaintWeekNumberCell(int row, int w, int h, QPainter& c)
{
    if (!showWeekNum || row > 6 || model.WeekNumbers[row].empty())
        return;
    c.setFont(smallSongFont);
    c.setPen(ToQColor(colorWeekNum));
    DrawTextInRect(c, QRect(0, 0, w, h), Q(model.WeekNumbers[row]),
                   kDtSingleLine | kDtCenter | kDtVCenter | kDtEndEllipsis);
    if (showWeekNumLine)
        VLine(c, w - 1, 0, h, ToQColor(colorTitleWeekLine));
}

// The last cells of the grid: the constellation, and the year's stem-branch
// name with its animal year.
void MonthCalendar::Private::PaintTitleCell(int i, const DayCell& cell, int w, int h, QPainter& c)
{
    if (cell.DayText.empty())
        return;
    c.setFont(smallSongFont);
    c.setPen(ToQColor(i == MonthModel::kConstellationCell ? colorTitleConstellation
                                                          : colorTitleAnimalsYear));
    // The year's stem-branch name (right-aligned) and its animal year
    // (left-aligned) meet at the column border and read as one phrase.
    const unsigned align = i == MonthModel::kConstellationCell ? kDtCenter
                           : i == MonthModel::kYearCycleCell   ? kDtRight
                                                               : kDtLeft;
    DrawTextInRect(c, QRect(0, 8, w, h - 8), Q(cell.DayText),
                   align | kDtEndEllipsis | kDtWordEllipsis);
}

// A day of the month: the 休 / 班 badge, the note dot, the day number over the
// lunar line, each open to owner drawing, and the selection frame or, on
// today's cell when another day is selected, today's frame.
void MonthCalendar::Private::PaintDateCell(const DayCell& cell, bool selected, bool showSelection,
                                           int w, int h, QPainter& c)
{
    // The badge lies over the face and the selection gradient, under the two
    // lines (so no text is hidden) and under the selection frame.
    badges.Draw(c, w, q->devicePixelRatioF(), cell.Official);
    // A day with a note: a small dot in the lower-left corner, clear of the
    // badge (upper right), the centred lines and the one-pixel frames.
    if (cell.HasNote) {
        c.save();
        c.setRenderHint(QPainter::Antialiasing);
        c.setPen(Qt::NoPen);
        c.setBrush(ToQColor(colorNoteMark));
        c.drawEllipse(QRectF(3, h - 8, 5, 5));
        c.restore();
    }

    const auto IsToday = [this](const DayCell& day) {
        const CivilDate today = Today();
        return day.Day == today.day && model.ShownMonth == today.month &&
               model.ShownYear == today.year;
    };
    QRect whole(0, 0, w, h);
    // Upper line: the day number at the bottom of the upper half.
    {
        std::string text = cell.DayText;
        c.setFont(fontDate);
        c.setPen(ToQColor(cell.DayColor));
        bool defaultDraw = true;
        if (q->OnDrawDateCell)
            q->OnDrawDateCell(q, DayNumber(cell.DayText), c, whole, selected, text, defaultDraw);
        if (defaultDraw)
            DrawTextInRect(c, QRect(2, 0, w - 4, h / 2), Q(text),
                           kDtSingleLine | kDtCenter | kDtBottom | kDtEndEllipsis);
    }
    // Lower line: the lunar text at the top of the lower half, then the frame.
    {
        std::string text = cell.LunarText;
        c.setFont(fontCnDate);
        c.setPen(ToQColor(cell.LunarColor));
        bool defaultDraw = true;
        if (q->OnDrawCnDateCell)
            q->OnDrawCnDateCell(q, DayNumber(cell.DayText), c, whole, selected, text, defaultDraw);
        if (defaultDraw) {
            DrawTextInRect(c, QRect(2, h / 2, w - 4, h - h / 2), Q(text),
                           kDtSingleLine | kDtCenter | kDtTop | kDtEndEllipsis);
            if (showSelection)
                Outline(c, QRect(0, 0, w, h), ToQColor(colorSelectedFrame));
            else if (!selected && IsToday(cell))
                Outline(c, QRect(0, 0, w, h), ToQColor(todayLabel->FontColor()));
        }
    }
}

} // namespace tarnel
