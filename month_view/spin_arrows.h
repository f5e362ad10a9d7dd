// SpinArrows: a spin control made of two arrow buttons only (no edit field):
// up above down. It holds a 16-bit position between a minimum and a maximum;
// the arrows step it by one and stop at the ends. OnClick is raised only when
// the user changed the position; setting it from the program raises nothing.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QToolButton;

namespace tarnel
{

enum class SpinArrow { Up, Down }; // up arrow, down arrow

class SpinArrows : public QWidget
{
    Q_OBJECT
  public:
    explicit SpinArrows(QWidget* parent = nullptr);
    ~SpinArrows() override;

    // Default size of a bare spin control.
    static constexpr int kDefaultWidth = 17;
    static constexpr int kDefaultHeight = 24;

    void SetMin(std::int16_t min);
    [[nodiscard]] std::int16_t Min() const { return min_; }
    void SetMax(std::int16_t max);
    [[nodiscard]] std::int16_t Max() const { return max_; }
    // Stored as given (16-bit) without a range check or a notification, so a
    // caller can park the position outside the range until its next update.
    void SetPosition(std::int16_t position);
    [[nodiscard]] std::int16_t Position() const { return position_; }

    // What a press of the up (Up) or down (Down) arrow does.
    void Step(SpinArrow button);

    std::function<void(SpinArrows* sender, SpinArrow button)> OnClick;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    std::int16_t min_ = 0;
    std::int16_t max_ = 100;
    std::int16_t position_ = 0;
};

} // namespace tarnel
