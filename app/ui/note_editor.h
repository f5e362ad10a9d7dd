// The memo and the note it shows. One object holds together the date the
// memo belongs to, the note's text as it was read, and whether the user has
// changed it since (the memo's QTextDocument::isModified); it is the only
// code that loads a note into the memo or saves one from it.
//
// A memo the user did not change is never written: showing a note and moving
// on leaves config.ini byte for byte as it was. When the note changed in the
// file since it was read (tarnel-cal notes, another window), an unchanged
// memo follows it, and a changed one is saved only after the user chose how
// (NoteConflictDialog). Every failure leaves the memo's text, its date and
// its state as they were, and is thrown for the caller to show.
#pragma once

#include "annotations/civil_date.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QPlainTextEdit;
class QWidget;

namespace tarnel
{

// The text a memo saves after an edit: the characters the user did not
// touch come back exactly as they were read, whatever the editor made of
// them. `loaded` is the note as read, `shownAtLoad` the document's raw text
// right after it was shown (one character for each of `loaded`'s: a line
// break, U+2029 and the frame marks U+FDD0/U+FDD1 all become a block
// separator there), `shownNow` the raw text now. The edited middle turns
// block separators into line breaks and keeps U+00A0 and U+2028 as typed.
[[nodiscard]] QString NoteTextAfterEdit(const QString& loaded, const QString& shownAtLoad,
                                        const QString& shownNow);

// What the user chose when the note was changed elsewhere.
enum class ConflictChoice {
    Merge,      // 合并两者: the memo's text, a separator line, the other text
    KeepMine,   // 保留我的: the memo's text replaces the other
    TakeTheirs, // 采用另一份: the memo shows the other text; nothing written
    Cancel,     // Escape / 取消: the memo stays as it is, unsaved
};

// The line between the user's text and the other one in a merge.
inline constexpr const char* kMergeSeparator = "———— 另一处的修改 ————";

class NoteEditor : public QObject
{
    Q_OBJECT
  public:
    // Edits notes of the file at notesFile in `edit` (not owned).
    NoteEditor(QPlainTextEdit* edit, std::string notesFile, QObject* parent = nullptr);

    // The date the memo's text belongs to; none before the first Show.
    [[nodiscard]] std::optional<CivilDate> Date() const { return date_; }
    // Whether the user changed the memo since it was loaded or saved.
    [[nodiscard]] bool Modified() const;
    // The memo shows only the start of a note too long to edit, read-only.
    [[nodiscard]] bool ShownInPart() const { return shownInPart_; }
    // What a save would store now (UTF-8, "\n" line breaks).
    [[nodiscard]] std::string TextToSave() const;

    // Reads the date's note and shows it. Throws IniReadError when the file
    // cannot be read; the memo then keeps its text, date and state.
    void Show(const CivilDate& date);
    // Makes the memo the (empty) note of `date` although the file could not
    // be read, so that what the user types is kept and saved there; the next
    // save treats anything stored by then as a change made elsewhere.
    void AdoptUnread(const CivilDate& date);

    // Saves the memo when the user changed it. Returns false when the user
    // cancelled the conflict dialog (nothing written, memo unchanged).
    // Throws IniReadError / IniWriteError with the memo unchanged.
    bool SaveIfModified();
    // 记事: as SaveIfModified; a note shown in part throws, saying why.
    bool SaveClicked();
    // 删除: asks first when the memo is not empty; deletes the stored note
    // and empties the memo as one edit its undo takes back (the undone text
    // counts as changed, so it is saved again on the next save). Throws as
    // SaveIfModified; the memo is then unchanged.
    void DeleteClicked();
    // The notes file changed on disk: an unchanged memo shows the note as it
    // is stored now. Throws IniReadError.
    void FileChanged();

  Q_SIGNALS:
    // The note of `date` was written (an empty text: deleted).
    void noteStored(const QDate& date, const QString& text);

  private:
    // Shows `text` as the memo's unchanged note of `date`.
    void Display(const CivilDate& date, const std::string& text);
    // Writes `text` and records it as the memo's unchanged state.
    void Store(const std::string& text);
    ConflictChoice AskAboutConflict() const;

    QPlainTextEdit* edit_;
    std::string notesFile_;
    std::optional<CivilDate> date_;
    // The note as read (or last written); unknown after AdoptUnread.
    std::optional<std::string> stored_;
    QString loaded_;      // stored_ as the memo received it
    QString shownAtLoad_; // the document's raw text right after
    bool shownInPart_ = false;
};

} // namespace tarnel
