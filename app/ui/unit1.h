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
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarnel
{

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

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateComponents();
    void SetCalendarProperties();
    void PlaceMemoBanner();
    void ShowMemoMenu(const QPoint& viewportPos);
    void DeleteNote();

    std::string FAppTag;
    // The memo holds only the start of a note that is too long to edit.
    bool NoteShownInPart = false;
    // How often the banners have been loaded: the settings are fetched at
    // every show, the banners only while this is 0. Kept per window (the
    // program has one) so every window a test creates starts afresh.
    int ShowCount = 0;
};

} // namespace tarnel
