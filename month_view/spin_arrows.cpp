/*
 * A pair of arrow buttons that share one stored position. Both button clicks go through Step,
 * which clamps the step and calls OnClick only when the position really moved. The setters just
 * store their values, and resizeEvent stacks the two buttons so that together they fill the
 * widget.
 */
#include "month_view/spin_arrows.h"

#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace tarnel
{

SpinArrows::SpinArrows(QWidget* parent) : QWidget(parent)
{
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // With auto-repeat, each repeat arrives as another clicked signal and so as another Step.
        b->setAutoRepeat(true); // holding an arrow keeps stepping
        // The buttons never take focus, so clicking an arrow leaves the keyboard focus where it
        // was.
        b->setFocusPolicy(Qt::NoFocus);
    }
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    connect(up_, &QToolButton::clicked, this, [this] { Step(SpinArrow::Up); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(SpinArrow::Down); });
    resize(kDefaultWidth, kDefaultHeight);
}

SpinArrows::~SpinArrows() = default;

void SpinArrows::SetMin(std::int16_t min)
{
    min_ = min;
}
void SpinArrows::SetMax(std::int16_t max)
{
    max_ = max;
}
void SpinArrows::SetPosition(std::int16_t position)
{
    position_ = position;
}

void SpinArrows::Step(SpinArrow button)
{
    // A position parked outside the range is first brought back into it, then
    // stepped; at an end the arrow does nothing and nothing is reported.
    const int lo = std::min(min_, max_);
    const int hi = std::max(min_, max_);
    const int from = std::clamp(int(position_), lo, hi);
    const int to = std::clamp(from + (button == SpinArrow::Up ? 1 : -1), lo, hi);
    // Example: range 0..10 with position parked at 15. Up gives from 10 and to 10, which differs
    // from 15, so the position becomes 10 and OnClick is called. A second Up finds to equal to the
    // position and returns.
    if (to == position_)
        return;
    position_ = std::int16_t(to);
    if (OnClick)
        OnClick(this, button);
}

void SpinArrows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int top = height() / 2;
    up_->setGeometry(0, 0, w, top);
    // The lower button takes the leftover row, so a height of 25 splits into 12 and 13.
    down_->setGeometry(0, top, w, height() - top);
}

} // namespace tarnel
