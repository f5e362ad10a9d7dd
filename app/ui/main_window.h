// MainWindow, the program's one window: the month calendar on the left, the day
// notes on the right, the banner strip on top and the status bar below, in a
// skinned frame captioned "Tarnel 万年历".
//
// Components are public members under their fixed names, as the window's
// owner and the tests reach them. The window owns them all (Qt parent).
#pragma once

#include "annotations/civil_date.h"
#include "app/frame/skin.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarnel
{

class BannerShowSteps;
class DownloadJobs;
class MonthCalendar;
class SkinnedFrame;
class LinkPicture;
class SkinnedPanel;
class SkinnedStatusBar;
class StatusPane;
class VersionPane;
class ClockPane;

// The product's contact address, shown in the status bar beside its web
// site (SiteBaseAddress).
inline constexpr const char* kProductEmail = "kf@tarnel.example";

class NoteMarks;

class MainWindow : public QWidget
{
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- components, in layout order -----------------------------------------
    SkinnedPanel* topPanel = nullptr;
    LinkPicture* topBanner = nullptr; // banner across the top strip
    MonthCalendar* calendar = nullptr;
    SkinnedPanel* notePanel = nullptr;
    QLabel* noteTitle = nullptr;
    QPlainTextEdit* noteEdit = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* deleteButton = nullptr;
    LinkPicture* noteBanner = nullptr; // banner inside the memo, along its bottom
    SkinnedStatusBar* statusBar = nullptr;
    StatusPane* sitePane = nullptr;
    VersionPane* versionPane = nullptr;
    StatusPane* contactPane = nullptr;
    ClockPane* clockPane = nullptr;
    // Non-visual: the frame, the active skin and the skins carried inside.
    SkinnedFrame* skinnedFrame = nullptr;
    BuiltInSkins builtInSkins;
    Skin activeSkin;

    // --- handlers ------------------------------------------------------------
    void wireParts(QObject* Sender);
    void refreshOnShow(QObject* Sender);
    // Before the memo shows the newly selected date's note, text typed for
    // the previous date is saved as saveNoteClicked would. When that save
    // fails the error is shown and the calendar returns to the memo's date,
    // the text still in the memo.
    void selectedDateChanged(const QDate& date);
    // Saves the memo's text as the note of the selected date. A failed write
    // throws "Unable to write to <file>": the file and the memo stay as they were.
    // A note shown only in part (too long to edit here) is never saved.
    void saveNoteClicked(QObject* Sender);
    // Deletes the note of the selected date, then shows what is stored.
    void deleteNoteClicked(QObject* Sender);
    // Loads the note of the selected date into the memo; unsaved edits go.
    // A note too long for the editor (see NoteFitsTheEditor) shows its start,
    // read-only, under a line saying so. A file that cannot be read throws
    // IniReadError and leaves the memo empty.
    void loadSelectedDayNote();
    // The memo's context menu item "导出为 iCalendar 文件…": asks for a file
    // name and exports the shown year and the next (ExportICalendar).
    void exportICalendarClicked();
    // Writes festivals, solar terms, official rest and working days (with the
    // local holidays.csv beside the notes) and the day notes of the shown year and
    // the next as an iCalendar file, replacing the file in one step. Throws
    // "Unable to write to <path>: <reason>"; an older file is then unchanged.
    void ExportICalendar(const std::string& path);

    // Asks where to save the export; an empty result cancels. Empty: the
    // save dialog. Tests answer it themselves.
    std::function<QString(const QString& suggestedPath)> ChooseExportFile;

    [[nodiscard]] const std::string& AppTag() const { return appTag_; }
    // Banner downloads still under way (they never hold up the window).
    [[nodiscard]] bool DownloadsRunning() const;
    // How often the banners have been loaded: the settings are fetched at
    // every show, the banners only while this is 0.
    [[nodiscard]] int ShowCount() const;

  protected:
    void showEvent(QShowEvent* event) override;
    // Saves typed text first; when that fails the close is refused once, so
    // the user can still copy the text, and the next close goes ahead.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateComponents();
    void SetCalendarProperties();
    void PlaceMemoBanner();
    void PlaceButtons();
    void showNoteMenu(const QPoint& viewportPos);
    void PlaceOnScreen();
    void DeleteNote();
    // Saves the memo as the note of the date it was loaded for when it
    // differs from what is stored there; throws as DayNotes::Save.
    void SaveMemoIfChanged();

    std::string appTag_;
    // The memo holds only the start of a note that is too long to edit.
    bool noteShownInPart_ = false;
    // Kept per window (the program has one) so every window a test creates
    // starts afresh.
    std::unique_ptr<BannerShowSteps> banners_;
    // The holiday schedule's download at each show.
    std::unique_ptr<DownloadJobs> scheduleDownloads_;
    // The dates with a note, which the calendar marks, following config.ini.
    std::unique_ptr<NoteMarks> noteMarks_;
    // The calendar's DateTime when the memo's note was loaded; none before
    // the first load.
    std::optional<CivilDate> memoDate_;
    bool returningToMemoDate_ = false;
    bool closeRefused_ = false;
    bool placed_ = false;
};

} // namespace tarnel
