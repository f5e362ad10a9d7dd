// MainWindow, the program's one window, made of parts it wires together:
// MainWindowFrame builds and places the widgets, NoteEditor owns the memo
// and the note it shows, NoteMarks marks the days that have a note, and the
// banner and holiday-schedule updaters bring the site's files. The window
// decides what happens when: which note the memo loads as the calendar
// moves, what 记事, 删除 and the export do, and what closing saves first.
// Errors reach the user through one presenter (application.h).
//
// Tests find the widgets by object name (main_window_frame.h lists them).
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnel
{

class MainWindowFrame;
class NoteEditor;
class SiteUpdater;
class NoteMarks;

class MainWindow : public QWidget
{
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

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
    // Saves typed text first (asking first when the note changed elsewhere).
    // A failed save refuses the close once, so the text can still be copied
    // or saved, and the next close goes ahead; a dialog cancelled refuses it.
    void closeEvent(QCloseEvent* event) override;

  private:
    void wireParts();
    void refreshOnShow();
    // Before the memo shows the newly selected date's note, what the user
    // typed for the previous date is saved. When that save fails or is
    // cancelled, or the new note cannot be read, the calendar returns to the
    // memo's date and the memo keeps its text, with the error shown.
    void selectedDateChanged();
    void ReturnToNoteDate();
    void saveNoteClicked();
    void deleteNoteClicked();
    void showNoteMenu(const QPoint& viewportPos);
    // Saves the memo first, then asks for a file name and exports the shown
    // year and the next (ExportICalendar).
    void exportICalendarClicked();

    std::string appTag_;
    MainWindowFrame* frame_ = nullptr;
    NoteEditor* noteEditor_ = nullptr;
    // The calendar's value when the memo's note was shown (the time of day
    // included), where a refused date change returns to.
    std::optional<double> noteDateTime_;
    bool returningToNoteDate_ = false;
    // Kept per window (the program has one) so every window a test creates
    // starts afresh.
    std::unique_ptr<SiteUpdater> siteUpdater_;
    // The dates with a note, which the calendar marks, following config.ini.
    std::unique_ptr<NoteMarks> noteMarks_;
    bool closeRefused_ = false;
    bool placed_ = false;
};

} // namespace tarnel
