/*
 * Draws the status bar and places its panes: each pane paints its own text and separator over the
 * bar's background, and changing a pane's alignment or width makes its parent bar re-run
 * LayoutPanes. Clock panes share one process-wide record that holds the live panes, a single timer
 * and an optional time source. The first clock pane creates and starts the timer, and the last one
 * destroyed deletes it. The size grip paints the skin's grip image in the bar's bottom-right
 * corner and is raised above each pane as it is added.
 */
#include "app/frame/status_bar.h"

#include "app/frame/skin.h"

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

// Horizontal inset of pane text from both pane edges, in pixels.
constexpr int kTextPadding = 4;

const Skin& SkinOrBuiltin(const Skin* skin)
{
    return skin ? *skin : Skin::Builtin();
}

// The skin's dotted grip instead of the style's.
class SkinSizeGrip : public QSizeGrip
{
  public:
    // The grip asks the bar for its skin on each paint, so a skin set on the bar reaches the grip
    // without being set on it.
    SkinSizeGrip(QWidget* parent, const SkinnedStatusBar* bar) : QSizeGrip(parent), bar_(bar) {}
    QSize sizeHint() const override { return {12, 12}; }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap& image = bar_->SkinData().SizeGripImage;
        // With no grip image in the skin, the grip draws nothing.
        if (image.isNull())
            return;
        QPainter painter(this);
        // Anchors the image to the grip's bottom-right corner; e.g. an 8x8 image in the 12x12 grip
        // is drawn at (4, 4).
        painter.drawPixmap(width() - image.width(), height() - image.height(), image);
    }

  private:
    const SkinnedStatusBar* bar_;
};

} // namespace

// ---------------------------------------------------------------- panes

StatusPane::StatusPane(QWidget* parent) : QWidget(parent) {}

void StatusPane::SetText(const QString& text)
{
    // Skipping equal text means a clock tick that yields the same text as the last one causes no
    // repaint.
    if (text == text_)
        return;
    text_ = text;
    update();
}

void StatusPane::SetAlign(PaneAlign align)
{
    align_ = align;
    // Only a pane whose parent is a SkinnedStatusBar is re-laid out here; a pane not yet added
    // gets its place when AddPane lays out.
    if (auto* bar = qobject_cast<SkinnedStatusBar*>(parentWidget()))
        bar->LayoutPanes();
}

void StatusPane::SetPaneWidth(int width)
{
    // Negative widths are clamped to zero, so a pane never takes a negative width in layout.
    width_ = std::max(0, width);
    if (auto* bar = qobject_cast<SkinnedStatusBar*>(parentWidget()))
        bar->LayoutPanes();
}

void StatusPane::SetSkinData(const Skin* skin)
{
    skin_ = skin;
    update();
}

void StatusPane::paintEvent(QPaintEvent*)
{
    // The bar's gradient shows through; a pane adds its text and a thin
    // separator on the side facing its neighbours.
    QPainter painter(this);
    const Skin& skin = SkinOrBuiltin(skin_);
    painter.setPen(skin.StatusSeparator);
    // Left-aligned panes draw the separator at their right edge and right-aligned ones at their
    // left, so it faces the bar's middle; the line stops 3 pixels short of the top and bottom.
    const int sepX = align_ == PaneAlign::Left ? width() - 1 : 0;
    painter.drawLine(sepX, 3, sepX, height() - 3);

    painter.setPen(skin.StatusTextColor);
    const QRect textRect = rect().adjusted(kTextPadding, 1, -kTextPadding, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text_, Qt::ElideRight, textRect.width()));
}

VersionPane::VersionPane(QWidget* parent) : StatusPane(parent)
{
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        SetText(QStringLiteral("版本 ") + version);
}

// ---------------------------------------------------------------- clock

namespace
{

struct ClockShared {
    std::vector<ClockPane*> panes;
    QTimer* timer = nullptr;
    std::function<QDateTime()> source;
};

ClockShared& Clock()
{
    // Function-local static, created on first use and shared by every clock pane in the process.
    static ClockShared shared;
    return shared;
}

QDateTime Now()
{
    const auto& source = Clock().source;
    return source ? source() : QDateTime::currentDateTime();
}

// Qt's long time formats end in a time-zone field ("t") for many locales; the
// status bar shows the wall clock only, so drop the zone and the spaces
// around it. Quoted literal text is left alone.
QString WithoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    // The quote toggles before the check, so quote characters are always copied and a quoted 't'
    // is kept; e.g. "HH:mm:ss t" becomes "HH:mm:ss " and simplified() trims it to "HH:mm:ss".
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

} // namespace

ClockPane::ClockPane(QWidget* parent) : StatusPane(parent)
{
    ClockShared& shared = Clock();
    shared.panes.push_back(this);
    if (!shared.timer) {
        // The timer has no parent; the destructor deletes it when the pane count drops to zero.
        shared.timer = new QTimer;
        shared.timer->setInterval(kTickMs);
        QObject::connect(shared.timer, &QTimer::timeout, &ClockPane::TickAll);
        shared.timer->start();
    }
    // Ticks at once so a new pane shows the time before the first timeout.
    Tick();
}

ClockPane::~ClockPane()
{
    ClockShared& shared = Clock();
    std::erase(shared.panes, this);
    // Because the timer goes with the last pane, a later new pane creates and starts a fresh one.
    if (shared.panes.empty()) {
        delete shared.timer;
        shared.timer = nullptr;
    }
}

QString ClockPane::ClockText(const QDateTime& value, const QLocale& locale)
{
    QString text = locale.toString(value.date(), locale.dateFormat(QLocale::ShortFormat));
    // A value of exactly 00:00:00.000 shows the short date alone.
    if (value.time() != QTime(0, 0))
        text +=
            QLatin1Char(' ') +
            locale.toString(value.time(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    return text;
}

void ClockPane::SetClockSource(std::function<QDateTime()> source)
{
    Clock().source = std::move(source);
}

void ClockPane::Tick()
{
    // The system locale is read at each tick, so a locale change shows on the next tick.
    SetText(ClockText(Now(), QLocale::system()));
}

bool ClockPane::TimerActive()
{
    return Clock().timer && Clock().timer->isActive();
}

void ClockPane::TickAll()
{
    // A copy: a tick may not add or remove panes, but stay safe if it does.
    const std::vector<ClockPane*> panes = Clock().panes;
    // Hidden panes skip the tick and get fresh text on the first tick after they are shown.
    for (ClockPane* pane : panes)
        if (pane->isVisible())
            pane->Tick();
}

// ---------------------------------------------------------------- bar

SkinnedStatusBar::SkinnedStatusBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetSizeGrip(true);
}

void SkinnedStatusBar::AddPane(StatusPane* pane)
{
    // Reparenting makes the bar the pane's owner, so the pane is deleted with the bar.
    pane->setParent(this);
    panes_.push_back(pane);
    LayoutPanes();
    // Keeps the grip above a new pane that reaches the bottom-right corner.
    if (grip_)
        grip_->raise();
    pane->show();
}

void SkinnedStatusBar::SetSizeGrip(bool shown)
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

void SkinnedStatusBar::SetSkinData(const Skin* skin)
{
    skin_ = skin;
    for (StatusPane* pane : panes_)
        pane->SetSkinData(skin);
    update();
}

const Skin& SkinnedStatusBar::SkinData() const
{
    return SkinOrBuiltin(skin_);
}

void SkinnedStatusBar::LayoutPanes()
{
    int left = 0;
    for (StatusPane* pane : panes_) {
        if (pane->Align() == PaneAlign::Left) {
            // Left panes stack from x = 0 in insertion order; e.g. widths 100 and 80 give x = 0
            // and x = 100.
            pane->setGeometry(left, 0, pane->PaneWidth(), height());
            left += pane->PaneWidth();
        }
    }
    int right = width();
    // Walking backwards puts the last-added right pane against the right edge; e.g. bar width 500,
    // right panes A (100) then B (80): B at x = 420, A at x = 320.
    for (auto it = panes_.rbegin(); it != panes_.rend(); ++it) {
        StatusPane* pane = *it;
        if (pane->Align() == PaneAlign::Right) {
            right -= pane->PaneWidth();
            pane->setGeometry(right, 0, pane->PaneWidth(), height());
        }
    }
    if (grip_) {
        const QSize size = grip_->sizeHint();
        // The grip is placed at its size hint in the bottom-right corner, over whatever pane lies
        // there.
        grip_->setGeometry(width() - size.width(), height() - size.height(), size.width(),
                           size.height());
    }
}

void SkinnedStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Skin& skin = SkinData();
    // Without a status image the palette's window brush fills the bar, because WA_OpaquePaintEvent
    // stops Qt clearing it first.
    if (skin.StatusImage.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawPixmap(rect(), skin.StatusImage);
}

void SkinnedStatusBar::resizeEvent(QResizeEvent*)
{
    // Right-aligned panes, the grip and every pane's height depend on the bar's size, so each
    // resize re-places them.
    LayoutPanes();
}

} // namespace tarnel
