#include "app/ui/note_editor.h"

#include "app/notes/day_notes.h"

#include <QDate>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <stdexcept>

namespace tarnel
{

namespace
{

// A block separator of the document back to the line break the user typed.
QString FromDocument(QStringView raw)
{
    QString text = raw.toString();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QDate ToQDate(const CivilDate& date)
{
    return QDate(date.year, date.month, date.day);
}

} // namespace

QString NoteTextAfterEdit(const QString& loaded, const QString& shownAtLoad,
                          const QString& shownNow)
{
    // Showing maps each character of the note to one of the document, so
    // an unchanged start and end of the document are the note's own start
    // and end. Anything else (no such mapping) is taken as shown.
    if (loaded.size() != shownAtLoad.size())
        return FromDocument(shownNow);
    const qsizetype limit = std::min(shownAtLoad.size(), shownNow.size());
    qsizetype head = 0;
    while (head < limit && shownAtLoad[head] == shownNow[head])
        ++head;
    qsizetype tail = 0;
    while (tail < limit - head &&
           shownAtLoad[shownAtLoad.size() - 1 - tail] == shownNow[shownNow.size() - 1 - tail])
        ++tail;
    // Never split a surrogate pair between the kept and the edited part.
    if (head > 0 && shownNow.size() > head && shownNow[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && shownNow.size() - tail > 0 && shownNow[shownNow.size() - tail].isLowSurrogate())
        --tail;
    return loaded.left(head) +
           FromDocument(QStringView(shownNow).mid(head, shownNow.size() - head - tail)) +
           loaded.right(tail);
}

NoteEditor::NoteEditor(QPlainTextEdit* edit, std::string notesFile, QObject* parent)
    : QObject(parent), edit_(edit), notesFile_(std::move(notesFile))
{
}

bool NoteEditor::Modified() const
{
    return !shownInPart_ && edit_->document()->isModified();
}

std::string NoteEditor::TextToSave() const
{
    if (!Modified())
        return stored_.value_or(std::string());
    return NoteTextAfterEdit(loaded_, shownAtLoad_, edit_->document()->toRawText()).toStdString();
}

void NoteEditor::Show(const CivilDate& date)
{
    // Read first: a failure leaves everything as it is.
    const std::string text = DayNotes(notesFile_).Load(date.year, date.month, date.day);
    Display(date, text);
}

void NoteEditor::AdoptUnread(const CivilDate& date)
{
    Display(date, {});
    stored_.reset();
}

void NoteEditor::Display(const CivilDate& date, const std::string& text)
{
    date_ = date;
    stored_ = text;
    if (NoteFitsTheEditor(text)) {
        shownInPart_ = false;
        edit_->setReadOnly(false);
        loaded_ = QString::fromStdString(text);
        edit_->setPlainText(loaded_);
    } else {
        // Laying out a very long line takes the editor far too long: only
        // the start is shown, and the memo cannot be changed or saved.
        shownInPart_ = true;
        edit_->setReadOnly(true);
        const QString notice = QStringLiteral("【此记事太长（%1 字节），这里只显示开头，不能编辑；"
                                              "请用 tarnel-cal notes get/set 查看或修改。】\n")
                                   .arg(qulonglong(text.size()));
        loaded_ = notice + QString::fromStdString(NotePreview(text));
        edit_->setPlainText(loaded_);
    }
    shownAtLoad_ = edit_->document()->toRawText();
    edit_->document()->setModified(false);
}

void NoteEditor::Store(const std::string& text)
{
    const CivilDate date = *date_;
    DayNotes(notesFile_).Save(date.year, date.month, date.day, text);
    // What a later read gives back (line breaks and characters the file
    // cannot hold normalised), so it is not taken for a change elsewhere.
    stored_ = FromStoredNote(ToStoredNote(text));
    loaded_ = QString::fromStdString(text);
    shownAtLoad_ = edit_->document()->toRawText();
    if (loaded_.size() != shownAtLoad_.size())
        loaded_ = FromDocument(shownAtLoad_);
    edit_->document()->setModified(false);
    Q_EMIT noteStored(ToQDate(date), QString::fromStdString(*stored_));
}

bool NoteEditor::SaveIfModified()
{
    if (!date_ || !Modified())
        return true;
    const CivilDate date = *date_;
    const std::string mine = TextToSave();
    const std::string now = DayNotes(notesFile_).Load(date.year, date.month, date.day);
    const bool changedElsewhere = stored_ ? now != *stored_ : !now.empty();
    if (!changedElsewhere || now == mine) {
        if (now == mine) {
            stored_ = now;
            edit_->document()->setModified(false);
            return true;
        }
        Store(mine);
        return true;
    }
    switch (AskAboutConflict()) {
    case ConflictChoice::Merge: {
        std::string merged = mine;
        if (!merged.empty() && merged.back() != '\n')
            merged += '\n';
        merged += kMergeSeparator;
        merged += '\n';
        merged += now;
        // The memo shows the merge as one more edit, so undo takes it back.
        QTextCursor all(edit_->document());
        all.select(QTextCursor::Document);
        all.insertText(QString::fromStdString(merged));
        Store(merged);
        return true;
    }
    case ConflictChoice::KeepMine:
        Store(mine);
        return true;
    case ConflictChoice::TakeTheirs:
        Display(date, now);
        return true;
    case ConflictChoice::Cancel:
        break;
    }
    return false;
}

bool NoteEditor::SaveClicked()
{
    if (shownInPart_)
        throw std::runtime_error("This note is too long to edit in the window and was left "
                                 "unchanged; use tarnel-cal notes get/set to change it");
    return SaveIfModified();
}

void NoteEditor::DeleteClicked()
{
    if (!date_)
        return;
    if (!edit_->document()->isEmpty()) {
        QMessageBox ask(QMessageBox::Question, QStringLiteral("删除记事"),
                        QStringLiteral("删除 %1 的记事？\n删除后可在记事框中撤销（Ctrl+Z），"
                                       "直到换到另一天。")
                            .arg(ToQDate(*date_).toString(QStringLiteral("yyyy-MM-dd"))),
                        QMessageBox::NoButton, edit_->window());
        ask.setObjectName(QStringLiteral("DeleteNoteDialog"));
        QPushButton* remove = ask.addButton(QStringLiteral("删除"), QMessageBox::AcceptRole);
        remove->setObjectName(QStringLiteral("deleteNoteButton"));
        QPushButton* cancel = ask.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        ask.setDefaultButton(remove);
        ask.setEscapeButton(cancel);
        ask.exec();
        if (ask.clickedButton() != remove)
            return;
    }
    const CivilDate date = *date_;
    // The file first: a failed write leaves the memo as it was.
    DayNotes(notesFile_).Delete(date.year, date.month, date.day);
    // Emptied as an edit of its own, which the memo's undo takes back.
    QTextCursor all(edit_->document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    stored_ = std::string();
    loaded_.clear();
    shownAtLoad_.clear();
    edit_->document()->setModified(false);
    Q_EMIT noteStored(ToQDate(date), QString());
}

void NoteEditor::FileChanged()
{
    if (!date_ || Modified())
        return; // a changed memo meets the other text when it is saved
    const CivilDate date = *date_;
    const std::string now = DayNotes(notesFile_).Load(date.year, date.month, date.day);
    if (stored_ && now == *stored_)
        return;
    // Keep the reader's place as far as the new text allows.
    const int position = edit_->textCursor().position();
    Display(date, now);
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(std::min(position, edit_->document()->characterCount() - 1));
    edit_->setTextCursor(cursor);
}

ConflictChoice NoteEditor::AskAboutConflict() const
{
    QMessageBox ask(QMessageBox::Warning, QStringLiteral("记事已在别处修改"),
                    QStringLiteral("%1 的记事在您编辑时已在别处（例如 tarnel-cal notes）"
                                   "被修改。\n要怎样保存？")
                        .arg(ToQDate(*date_).toString(QStringLiteral("yyyy-MM-dd"))),
                    QMessageBox::NoButton, edit_->window());
    ask.setObjectName(QStringLiteral("NoteConflictDialog"));
    ask.setInformativeText(QStringLiteral("合并两者：先是您的文字，一条分隔线，再是另一份。"));
    QPushButton* merge = ask.addButton(QStringLiteral("合并两者"), QMessageBox::AcceptRole);
    merge->setObjectName(QStringLiteral("mergeButton"));
    QPushButton* mine = ask.addButton(QStringLiteral("保留我的"), QMessageBox::DestructiveRole);
    mine->setObjectName(QStringLiteral("keepMineButton"));
    QPushButton* theirs = ask.addButton(QStringLiteral("采用另一份"), QMessageBox::ActionRole);
    theirs->setObjectName(QStringLiteral("takeTheirsButton"));
    QPushButton* cancel = ask.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    ask.setDefaultButton(merge);
    ask.setEscapeButton(cancel);
    ask.exec();
    QAbstractButton* chosen = ask.clickedButton();
    if (chosen == merge)
        return ConflictChoice::Merge;
    if (chosen == mine)
        return ConflictChoice::KeepMine;
    if (chosen == theirs)
        return ConflictChoice::TakeTheirs;
    return ConflictChoice::Cancel;
}

} // namespace tarnel
