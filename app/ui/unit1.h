// TfrmAd, the program's one window: the month calendar on the left, the day
// notes on the right, the banner strip on top and the status bar below, in a
// skinned frame captioned "Tarnel 万年历".
//
// Components are public members under their fixed names, as the window's
// owner and the tests reach them. The window owns them all (Qt parent).
#pragma once

#include "platform/qt/skin_data.h"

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

class TBannerShowSteps;
class TDownloadJobs;
class TChnCalendar;
class TSkinForm;
class TSkinLinkImage;
class TSkinPanel;
class TSkinStatusBar;
class TStatusPane;
class TVersionInfoStatus;
class TClockStatus;

// The product's contact address, shown in the status bar beside its web
// site (SiteBaseAddress).
inline constexpr const char* kProductEmail = "kf@tarnel.example";

class TNoteMarks;

class TfrmAd : public QWidget
{
    Q_OBJECT
  public:
    explicit TfrmAd(QWidget* parent = nullptr);
    ~TfrmAd() override;

    // --- components, in layout order -----------------------------------------
    TSkinPanel* TopPnl = nullptr;
    TSkinLinkImage* img1 = nullptr; // banner across the top strip
    TChnCalendar* ChnCalendar1 = nullptr;
    TSkinPanel* SkinPanel1 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    TSkinLinkImage* img2 = nullptr; // banner inside the memo, along its bottom
    TSkinStatusBar* StatusBar1 = nullptr;
    TStatusPane* StatusPane2 = nullptr;
    TVersionInfoStatus* VersionInfoStatus1 = nullptr;
    TStatusPane* StatusPane1 = nullptr;
    TClockStatus* ClockStatus1 = nullptr;
    // Non-visual: the frame, the active skin and the skins carried inside.
    TSkinForm* SkinForm1 = nullptr;
    TCompressedSkinList CompressedSkinList1;
    TSkinData SkinData1;

    // --- handlers ------------------------------------------------------------
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    // Before the memo shows the newly selected date's note, text typed for
    // the previous date is saved as Button1Click would. When that save
    // fails the error is shown and the calendar returns to the memo's date,
    // the text still in the memo.
    void ChnCalendar1Change(TChnCalendar* Sender);
    // Saves the memo's text as the note of the selected date. A failed write
    // throws "Unable to write to <file>": the file and the memo stay as they were.
    // A note shown only in part (too long to edit here) is never saved.
    void Button1Click(QObject* Sender);
    // Deletes the note of the selected date, then shows what is stored.
    void Button2Click(QObject* Sender);
    // Loads the note of the selected date into the memo; unsaved edits go.
    // A note too long for the editor (see NoteFitsTheEditor) shows its start,
    // read-only, under a line saying so. A file that cannot be read throws
    // IniReadError and leaves the memo empty.
    void readconf();
    // The memo's context menu item "导出为 iCalendar 文件…": asks for a file
    // name and exports the shown year and the next (ExportICalendar).
    void ExportICalendarClick();
    // Writes festivals, solar terms, official rest and working days (with the
    // local holidays.csv beside the notes) and the day notes of the shown year and
    // the next as an iCalendar file, replacing the file in one step. Throws
    // "Unable to write to <path>: <reason>"; an older file is then unchanged.
    void ExportICalendar(const std::string& path);

    // Asks where to save the export; an empty result cancels. Empty: the
    // save dialog. Tests answer it themselves.
    std::function<QString(const QString& suggestedPath)> ChooseExportFile;

    [[nodiscard]] const std::string& AppTag() const { return FAppTag; }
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
    void ShowMemoMenu(const QPoint& viewportPos);
    void PlaceOnScreen();
    void DeleteNote();
    // Saves the memo as the note of the date it was loaded for when it
    // differs from what is stored there; throws as DayNotes::Save.
    void SaveMemoIfChanged();

    std::string FAppTag;
    // The memo holds only the start of a note that is too long to edit.
    bool NoteShownInPart = false;
    // Kept per window (the program has one) so every window a test creates
    // starts afresh.
    std::unique_ptr<TBannerShowSteps> Banners;
    // The holiday schedule's download at each show.
    std::unique_ptr<TDownloadJobs> ScheduleDownloads;
    // The dates with a note, which the calendar marks, following config.ini.
    std::unique_ptr<TNoteMarks> NoteMarks;
    // The calendar's DateTime when the memo's note was loaded; none before
    // the first load.
    std::optional<double> FMemoDateTime;
    bool FReturningToMemoDate = false;
    bool FCloseRefused = false;
    bool FPlaced = false;
};

} // namespace tarnel
