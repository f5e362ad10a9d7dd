/*
 * Keeps each title label exactly as large as its text. Place and SetCaption both end in FitToText,
 * which measures the text with the label's font. It then either resizes the label from its left
 * edge or, when RightJustify is set, slides the label so that its right edge stays at right_.
 */
#include "month_view/title_label.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace tarnel
{

void TitleLabel::Place(int left, int top)
{
    move(left, top);
    FitToText();
    right_ = x() + width();
}

void TitleLabel::SetCaption(const QString& text)
{
    setText(text);
    FitToText();
}

void TitleLabel::SetFontColor(TColor c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(c));
    setPalette(p);
}

TColor TitleLabel::FontColor() const
{
    return FromQColor(palette().color(QPalette::WindowText));
}

void TitleLabel::FitToText()
{
    const QFontMetrics fm(font());
    const QString shown = text().isEmpty() ? QStringLiteral(" ") : text();
    const QSize s(fm.horizontalAdvance(shown), fm.height());
    if (RightJustify)
        setGeometry(right_ - s.width(), y(), s.width(), s.height());
    else
        resize(s);
}

void TitleLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release inside the label counts, so pressing and then dragging off the
    // label calls nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}

void TitleLabel::contextMenuEvent(QContextMenuEvent* event)
{
    if (PopupMenu)
        PopupMenu->popup(event->globalPos());
}

} // namespace tarnel
