// The main window's look: the skinned frame captioned "Tarnel 万年历", the
// banner strip on top, the month calendar on the left, the notes panel (title,
// memo, 记事 and 删除, the second banner inside the memo) on the right and the
// status bar below, at the designed geometry; a larger window shares its
// extra room out as designed. Builds the widgets into the window and keeps
// the ones outside layouts in place; what they do is wired by the window.
//
// Every widget carries an object name ("calendar", "noteEdit", "saveButton",
// "deleteButton", "topBanner", "noteBanner", "statusBar", …) by which tests
// and tools find it.
#pragma once

#include "app/frame/skin.h"

#include <QObject>
#include <QPoint>
#include <QSize>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tarnel
{

class ClockPane;
class LinkPicture;
class MonthCalendar;
class SkinnedFrame;
class SkinnedPanel;
class SkinnedStatusBar;
class StatusPane;
class VersionPane;

// The product's contact address, shown in the status bar beside its web
// site (SiteBaseAddress).
inline constexpr const char* kProductEmail = "kf@tarnel.example";

// The size of the window's client area as designed, also its smallest.
inline constexpr QSize kDesignedClientSize{681, 444};
// Where the window opens when the screen has room for it there.
inline constexpr QPoint kDesignedPosition{377, 135};

class MainWindowFrame : public QObject
{
    Q_OBJECT
  public:
    // Builds every widget into `window`, which owns them (Qt parent).
    explicit MainWindowFrame(QWidget* window);
    ~MainWindowFrame() override;

    // The designed position when the whole frame fits in the screen's
    // available area; otherwise centred there, never larger than that area.
    void PlaceOnScreen();

    // In layout order.
    SkinnedPanel* topPanel = nullptr;
    LinkPicture* topBanner = nullptr; // across the top strip
    MonthCalendar* calendar = nullptr;
    SkinnedPanel* notePanel = nullptr;
    QLabel* noteTitle = nullptr;
    QPlainTextEdit* noteEdit = nullptr;
    QPushButton* saveButton = nullptr;   // 记事
    QPushButton* deleteButton = nullptr; // 删除
    LinkPicture* noteBanner = nullptr;   // inside the memo, along its bottom
    SkinnedStatusBar* statusBar = nullptr;
    StatusPane* sitePane = nullptr;
    VersionPane* versionPane = nullptr;
    StatusPane* contactPane = nullptr;
    ClockPane* clockPane = nullptr;
    SkinnedFrame* skinnedFrame = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetCalendarLook();
    void PlaceNoteBanner();
    void PlaceButtons();

    QWidget* window_;
    // The skins the window carries and the one in use (the frame, the
    // panels and the status bar draw with it).
    BuiltInSkins builtInSkins_;
    Skin activeSkin_;
};

} // namespace tarnel
