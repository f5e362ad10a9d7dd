/*
 * A skinned status bar. TSkinStatusBar places its TStatusPane children in a row: left-aligned
 * panes from the left edge, right-aligned ones from the right edge, and an optional skin size grip
 * in the bottom-right corner. Panes paint their text and a separator over the bar's background
 * image, and a change of a pane's alignment or width makes the bar lay out again. TClockStatus
 * panes share one process-wide timer, created by the first pane and deleted with the last, which
 * refreshes every visible clock pane from a replaceable time source.
 */
#include "platform/qt/status_bar.h"

#include "platform/qt/skin_data.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QSizeGrip>
#include <QTimer>

#include <algorithm>

namespace tarnel
{

namespace
{

constexpr int kTextPadding = 4;

// A null skin stands for the built-in one, so painters need no check of their own.
const TSkinData& SkinOrBuiltin(const TSkinData* skin)
{
    return skin ? *skin : TSkinData::Builtin();
}

// The skin's dotted grip instead of the style's.
class SkinSizeGrip : public QSizeGrip
{
  public:
    SkinSizeGrip(QWidget* parent, const TSkinStatusBar* bar) : QSizeGrip(parent), bar_(bar) {}
    // LayoutPanes reads this hint to pin the grip to the bar's bottom-right corner.
    QSize sizeHint() const override { return {12, 12}; }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap& image = bar_->SkinData().SizeGripImage;
        if (image.isNull())
            return;
        QPainter painter(this);
        // The image is aligned to the bottom-right, so its corner stays at the bar's corner
        // whatever its size; a larger image is cut off at the top and left.
        painter.drawPixmap(width() - image.width(), height() - image.height(), image);
    }

  private:
    const TSkinStatusBar* bar_;
};

} // namespace

// ---------------------------------------------------------------- panes

TStatusPane::TStatusPane(QWidget* parent) : QWidget(parent) {}

void TStatusPane::SetText(const QString& text)
{
    // An unchanged text, as from a tick within the same second, causes no repaint.
    if (text == text_)
        return;
    text_ = text;
    update();
}

void TStatusPane::SetAlign(TPaneAlign align)
{
    align_ = align;
    // Only a pane already parented to a TSkinStatusBar is laid out again; before AddPane the value
    // is just stored and used at the next layout.
    if (auto* bar = qobject_cast<TSkinStatusBar*>(parentWidget()))
        bar->LayoutPanes();
}

void TStatusPane::SetPaneWidth(int width)
{
    // A negative width is taken as 0, so the layout offsets never step backwards.
    width_ = std::max(0, width);
    if (auto* bar = qobject_cast<TSkinStatusBar*>(parentWidget()))
        bar->LayoutPanes();
}

void TStatusPane::SetSkinData(const TSkinData* skin)
{
    skin_ = skin;
    update();
}

void TStatusPane::paintEvent(QPaintEvent*)
{
    // The bar's gradient shows through; a pane adds its text and a thin
    // separator on the side facing its neighbours.
    QPainter painter(this);
    const TSkinData& skin = SkinOrBuiltin(skin_);
    painter.setPen(skin.StatusSeparator);
    // The separator goes on the side toward the bar's middle: the right edge of a left pane, the
    // left edge of a right pane, inset 3 pixels top and bottom.
    const int sepX = align_ == TPaneAlign::Left ? width() - 1 : 0;
    painter.drawLine(sepX, 3, sepX, height() - 3);

    painter.setPen(skin.StatusTextColor);
    const QRect textRect = rect().adjusted(kTextPadding, 1, -kTextPadding, 0);
    // A text too long for the padded rect is cut with an ellipsis instead of running into the
    // neighbouring pane.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text_, Qt::ElideRight, textRect.width()));
}

TVersionInfoStatus::TVersionInfoStatus(QWidget* parent) : TStatusPane(parent)
{
    const QString version = QCoreApplication::applicationVersion();
    // With no application version set, the pane stays empty.
    if (!version.isEmpty())
        SetText(QStringLiteral("版本 ") + version);
}

// ---------------------------------------------------------------- clock

namespace
{

struct ClockShared {
    std::vector<TClockStatus*> panes;
    QTimer* timer = nullptr;
    std::function<QDateTime()> source;
};

ClockShared& Clock()
{
    // One shared state for all clock panes, built on first use.
    static ClockShared shared;
    return shared;
}

QDateTime Now()
{
    const auto& source = Clock().source;
    // With no source installed (or an empty one), the system clock is read.
    return source ? source() : QDateTime::currentDateTime();
}

// Qt's long time formats end in a time-zone field ("t") for many locales; the
// status bar shows the wall clock only, so drop the zone and the spaces
// around it. Quoted literal text is left alone.
QString WithoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    // The quote characters themselves are kept and only toggle the state. For example, "HH:mm:ss
    // t" drops its t, and "h 'at' t" keeps the t of the quoted "at" and becomes "h 'at'".
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    // simplified() collapses the spaces left around a removed field and trims both ends.
    return out.simplified();
}

} // namespace

TClockStatus::TClockStatus(QWidget* parent) : TStatusPane(parent)
{
    ClockShared& shared = Clock();
    shared.panes.push_back(this);
    // The first clock pane creates the timer. It has no parent, so the last pane's destructor
    // deletes it.
    if (!shared.timer) {
        shared.timer = new QTimer;
        shared.timer->setInterval(kTickMs);
        QObject::connect(shared.timer, &QTimer::timeout, &TClockStatus::TickAll);
        shared.timer->start();
    }
    // The time is shown at once, not only after the first interval.
    Tick();
}

TClockStatus::~TClockStatus()
{
    ClockShared& shared = Clock();
    std::erase(shared.panes, this);
    // When the last pane goes, the timer is deleted too; a later pane starts a fresh one.
    if (shared.panes.empty()) {
        delete shared.timer;
        shared.timer = nullptr;
    }
}

QString TClockStatus::ClockText(const QDateTime& value, const QLocale& locale)
{
    QString text = locale.toString(value.date(), locale.dateFormat(QLocale::ShortFormat));
    // A value of exactly midnight shows the date alone: 2026-12-13 00:00:00.000 gives only the
    // short date, while one millisecond later the time is added.
    if (value.time() != QTime(0, 0))
        text +=
            QLatin1Char(' ') +
            locale.toString(value.time(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    return text;
}

void TClockStatus::SetClockSource(std::function<QDateTime()> source)
{
    // One source serves every clock pane; an empty function restores the system clock.
    Clock().source = std::move(source);
}

void TClockStatus::Tick()
{
    SetText(ClockText(Now(), QLocale::system()));
}

bool TClockStatus::TimerActive()
{
    // False once the last pane has gone, since the timer is then deleted.
    return Clock().timer && Clock().timer->isActive();
}

void TClockStatus::TickAll()
{
    // A copy: a tick may not add or remove panes, but stay safe if it does.
    const std::vector<TClockStatus*> panes = Clock().panes;
    // A hidden pane keeps its old text until a tick finds it visible.
    for (TClockStatus* pane : panes)
        if (pane->isVisible())
            pane->Tick();
}

// ---------------------------------------------------------------- bar

TSkinStatusBar::TSkinStatusBar(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole rect, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetSizeGrip(true);
}

void TSkinStatusBar::AddPane(TStatusPane* pane)
{
    // Parenting to the bar lets the pane's SetAlign and SetPaneWidth find it. The grip is raised
    // afterwards so that a pane laid over the corner does not hide it.
    pane->setParent(this);
    panes_.push_back(pane);
    LayoutPanes();
    if (grip_)
        grip_->raise();
    pane->show();
}

void TSkinStatusBar::SetSizeGrip(bool shown)
{
    if (shown && !grip_) {
        grip_ = new SkinSizeGrip(this, this);
        LayoutPanes();
        grip_->show();
    } else if (!shown && grip_) {
        delete grip_;
        grip_ = nullptr;
    }
}

void TSkinStatusBar::SetSkinData(const TSkinData* skin)
{
    skin_ = skin;
    for (TStatusPane* pane : panes_)
        pane->SetSkinData(skin);
    update();
}

const TSkinData& TSkinStatusBar::SkinData() const
{
    return SkinOrBuiltin(skin_);
}

void TSkinStatusBar::LayoutPanes()
{
    // Left panes are packed from x = 0 in the order they were added. Right panes are packed from
    // the right edge in reverse order, so the last one added sits rightmost. On a 300-wide bar
    // with right panes of widths 80 and then 60, the 60 spans 240..300 and the 80 spans 160..240.
    int left = 0;
    for (TStatusPane* pane : panes_) {
        if (pane->Align() == TPaneAlign::Left) {
            pane->setGeometry(left, 0, pane->PaneWidth(), height());
            left += pane->PaneWidth();
        }
    }
    int right = width();
    for (auto it = panes_.rbegin(); it != panes_.rend(); ++it) {
        TStatusPane* pane = *it;
        if (pane->Align() == TPaneAlign::Right) {
            right -= pane->PaneWidth();
            pane->setGeometry(right, 0, pane->PaneWidth(), height());
        }
    }
    // The grip takes its hinted size at the bottom-right corner, whatever panes lie there.
    if (grip_) {
        const QSize size = grip_->sizeHint();
        grip_->setGeometry(width() - size.width(), height() - size.height(), size.width(),
                           size.height());
    }
}

void TSkinStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TSkinData& skin = SkinData();
    // Without a status image the palette's window colour is used; otherwise the image is stretched
    // over the whole bar.
    if (skin.StatusImage.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawPixmap(rect(), skin.StatusImage);
}

void TSkinStatusBar::resizeEvent(QResizeEvent*)
{
    // Right-aligned panes and the grip depend on the width, so every resize runs the layout again.
    LayoutPanes();
}

} // namespace tarnel
