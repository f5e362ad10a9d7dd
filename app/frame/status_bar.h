// The skinned status bar and its panes: plain text panes, a version pane and
// a clock pane. Panes are placed side by side, left-aligned ones from the
// left edge and right-aligned ones packed against the right edge, each group
// in the order the panes were added; a size grip sits at the right end.
#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLocale;
class QSizeGrip;

namespace tarnel
{

class Skin;

enum class PaneAlign { Left, Right };

class StatusPane : public QWidget
{
    Q_OBJECT
  public:
    explicit StatusPane(QWidget* parent = nullptr);

    void SetText(const QString& text); // repaints only when the text changes
    [[nodiscard]] QString Text() const { return text_; }

    void SetAlign(PaneAlign align);
    [[nodiscard]] PaneAlign Align() const { return align_; }

    // The pane's width; its height is the bar's.
    void SetPaneWidth(int width);
    [[nodiscard]] int PaneWidth() const { return width_; }

    void SetSkinData(const Skin* skin);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const Skin* skin_ = nullptr;
    QString text_;
    PaneAlign align_ = PaneAlign::Left;
    int width_ = 100;
};

// Shows the program's version (QCoreApplication::applicationVersion) as
// "版本 <version>", and nothing when the program has none.
class VersionPane : public StatusPane
{
    Q_OBJECT
  public:
    explicit VersionPane(QWidget* parent = nullptr);
};

// Shows the local date and time. One timer, shared by every clock pane, ticks
// every 500 ms; each visible pane rebuilds its text and repaints only when the
// text changed.
class ClockPane : public StatusPane
{
    Q_OBJECT
  public:
    explicit ClockPane(QWidget* parent = nullptr);
    ~ClockPane() override;

    static constexpr int kTickMs = 500;

    // The regional short date, a space, and the regional long time; the time
    // is left out when the value is exactly midnight.
    [[nodiscard]] static QString ClockText(const QDateTime& value, const QLocale& locale);

    // Where the clock reads "now"; an empty function restores the system
    // clock. Tests set a fixed time here.
    static void SetClockSource(std::function<QDateTime()> source);

    // One tick of the shared timer for this pane (what the timer runs).
    void Tick();

    // Whether the shared timer runs (it does while any clock pane exists).
    [[nodiscard]] static bool TimerActive();

  private:
    static void TickAll();
};

class SkinnedStatusBar : public QWidget
{
    Q_OBJECT
  public:
    explicit SkinnedStatusBar(QWidget* parent = nullptr);

    // The bar takes the pane as its child and places it.
    void AddPane(StatusPane* pane);
    [[nodiscard]] const std::vector<StatusPane*>& Panes() const { return panes_; }

    void SetSizeGrip(bool shown);
    [[nodiscard]] QSizeGrip* SizeGrip() const { return grip_; }

    void SetSkinData(const Skin* skin);
    [[nodiscard]] const Skin& SkinData() const;

    // Re-places the panes (also done on every resize).
    void LayoutPanes();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    const Skin* skin_ = nullptr;
    std::vector<StatusPane*> panes_;
    QSizeGrip* grip_ = nullptr;
};

} // namespace tarnel
