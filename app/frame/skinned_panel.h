// A panel drawn from the skin's "panel" element: a framed face, no caption.
// Children are laid out by the owner; the panel reserves a one-pixel border
// (its contents margins) so an aligned child sits inside the frame.
#pragma once

#include <QWidget>

namespace tarnel
{

class Skin;

class SkinnedPanel : public QWidget
{
    Q_OBJECT
  public:
    explicit SkinnedPanel(QWidget* parent = nullptr);

    // nullptr selects the built-in skin.
    void SetSkinData(const Skin* skin);
    [[nodiscard]] const Skin& SkinData() const;

    // Width of the frame border that aligned children keep clear of.
    static constexpr int kBorderWidth = 1;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const Skin* skin_ = nullptr;
};

} // namespace tarnel
