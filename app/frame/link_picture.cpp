/*
 * Implements the clickable picture control. SetPicture takes ownership and, for an animation, asks
 * the picture to call update() on each frame, and paintEvent draws the current frame at the
 * top-left. A press and a release together make a click, which calls OnClick and then opens url_.
 */
#include "app/frame/link_picture.h"

#include "platform/qt/url_open.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarnel
{

LinkPicture::LinkPicture(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

LinkPicture::~LinkPicture() = default;

void LinkPicture::SetPicture(std::unique_ptr<Picture> picture)
{
    picture_ = std::move(picture);
    if (picture_ && picture_->IsAnimated())
        picture_->Start([this] { update(); });
    update();
}

void LinkPicture::SetHeight(int height)
{
    preferred_height_ = height;
    resize(width(), height);
    updateGeometry();
}

QSize LinkPicture::sizeHint() const
{
    // A height set through SetHeight wins over the picture's own size; the width stays the
    // control's current width.
    if (preferred_height_ >= 0)
        return {width(), preferred_height_};
    return picture_ ? picture_->Size() : QWidget::sizeHint();
}

void LinkPicture::paintEvent(QPaintEvent*)
{
    if (!picture_)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_->CurrentImage());
}

void LinkPicture::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

// A click is a left press and release inside the control, as for a button.
void LinkPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // The press must also have been a left press; pressed_ is cleared on every release, so a
    // release without a press in this control is never a click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        Click();
}

void LinkPicture::Click()
{
    if (OnClick)
        OnClick(this);
    // OnClick runs even when url_ is empty; only the opening is skipped.
    if (!url_.empty())
        OpenWebUrl(url_);
}

} // namespace tarnel
