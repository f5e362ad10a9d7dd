/*
 * A clickable picture control. It paints the current image of its Picture at natural size from the
 * top-left corner. A left press and release inside it becomes Click, which calls OnClick and then
 * opens url_ through OpenWebUrl when url_ is not empty. An animated picture is started with a
 * callback that repaints the control at each frame.
 */
#include "platform/qt/skin_link_image.h"

#include "platform/qt/url_open.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarnel
{

TSkinLinkImage::TSkinLinkImage(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

TSkinLinkImage::~TSkinLinkImage() = default;

void TSkinLinkImage::SetPicture(std::unique_ptr<Picture> picture)
{
    // The move destroys any previous Picture, and its timer with it, so the old animation can no
    // longer call back into this control.
    picture_ = std::move(picture);
    if (picture_ && picture_->IsAnimated())
        picture_->Start([this] { update(); });
    update();
}

void TSkinLinkImage::SetHeight(int height)
{
    preferred_height_ = height;
    resize(width(), height);
    updateGeometry();
}

QSize TSkinLinkImage::sizeHint() const
{
    if (preferred_height_ >= 0)
        return {width(), preferred_height_};
    return picture_ ? picture_->Size() : QWidget::sizeHint();
}

void TSkinLinkImage::paintEvent(QPaintEvent*)
{
    if (!picture_)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_->CurrentImage());
}

void TSkinLinkImage::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

// A click is a left press and release inside the control, as for a button.
void TSkinLinkImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        Click();
}

void TSkinLinkImage::Click()
{
    if (OnClick)
        OnClick(this);
    if (!url_.empty())
        OpenWebUrl(url_);
}

} // namespace tarnel
