#include "platform/qt/up_down.h"

#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace tarnel
{

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true); // holding an arrow keeps stepping
        b->setFocusPolicy(Qt::NoFocus);
    }
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    connect(up_, &QToolButton::clicked, this, [this] { Step(TUDBtnType::btNext); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(TUDBtnType::btPrev); });
    resize(kDefaultWidth, kDefaultHeight);
}

TUpDown::~TUpDown() = default;

void TUpDown::SetMin(std::int16_t min)
{
    min_ = min;
}
void TUpDown::SetMax(std::int16_t max)
{
    max_ = max;
}
void TUpDown::SetPosition(std::int16_t position)
{
    position_ = position;
}

void TUpDown::Step(TUDBtnType button)
{
    // A position parked outside the range is first brought back into it, then
    // stepped; at an end the arrow does nothing and nothing is reported.
    const int lo = std::min(min_, max_);
    const int hi = std::max(min_, max_);
    const int from = std::clamp(int(position_), lo, hi);
    const int to = std::clamp(from + (button == TUDBtnType::btNext ? 1 : -1), lo, hi);
    if (to == position_)
        return;
    position_ = std::int16_t(to);
    if (OnClick)
        OnClick(this, button);
}

void TUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int top = height() / 2;
    up_->setGeometry(0, 0, w, top);
    down_->setGeometry(0, top, w, height() - top);
}

} // namespace tarnel
