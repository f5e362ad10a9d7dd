// The main window's parts as tests reach them: by object name, the way
// accessibility tools and the window's own code name them, not through the
// window's members.
#pragma once

#include "app/frame/link_picture.h"
#include "app/frame/skin.h"
#include "app/frame/skinned_frame.h"
#include "app/frame/skinned_panel.h"
#include "app/frame/status_bar.h"
#include "month_view/month_calendar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tarnel::testing
{

template <class T> T* FindPart(const QWidget& window, const char* name)
{
    T* part = window.findChild<T*>(QLatin1String(name));
    if (part == nullptr)
        qFatal("the window has no part named %s", name);
    return part;
}

// clang-format off
inline SkinnedPanel* TopPanel(const QWidget& w) { return FindPart<SkinnedPanel>(w, "topPanel"); }
inline LinkPicture* TopBanner(const QWidget& w) { return FindPart<LinkPicture>(w, "topBanner"); }
inline MonthCalendar* Calendar(const QWidget& w) { return FindPart<MonthCalendar>(w, "calendar"); }
inline SkinnedPanel* NotePanel(const QWidget& w) { return FindPart<SkinnedPanel>(w, "notePanel"); }
inline QLabel* NoteTitle(const QWidget& w) { return FindPart<QLabel>(w, "noteTitle"); }
inline QPlainTextEdit* NoteEdit(const QWidget& w) { return FindPart<QPlainTextEdit>(w, "noteEdit"); }
inline QPushButton* SaveButton(const QWidget& w) { return FindPart<QPushButton>(w, "saveButton"); }
inline QPushButton* DeleteButton(const QWidget& w) { return FindPart<QPushButton>(w, "deleteButton"); }
inline LinkPicture* NoteBanner(const QWidget& w) { return FindPart<LinkPicture>(w, "noteBanner"); }
inline SkinnedStatusBar* StatusBar(const QWidget& w) { return FindPart<SkinnedStatusBar>(w, "statusBar"); }
inline StatusPane* SitePane(const QWidget& w) { return FindPart<StatusPane>(w, "sitePane"); }
inline VersionPane* VersionPaneOf(const QWidget& w) { return FindPart<VersionPane>(w, "versionPane"); }
inline StatusPane* ContactPane(const QWidget& w) { return FindPart<StatusPane>(w, "contactPane"); }
inline ClockPane* ClockPaneOf(const QWidget& w) { return FindPart<ClockPane>(w, "clockPane"); }
inline SkinnedFrame* Frame(const QWidget& w) { return FindPart<SkinnedFrame>(w, "skinnedFrame"); }
inline const Skin& ActiveSkin(const QWidget& w) { return Frame(w)->SkinData(); }
// clang-format on

// Replaces the memo's text as a user does: select all, then type (a key
// press carrying the whole text; QTest's own typing knows only ASCII keys).
// An empty text deletes the selection.
inline void TypeOver(QPlainTextEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

// Answers the next modal dialog of that object name once it is shown: with
// the key Return or Escape, or a click on the button of that object name.
// Each answer given adds the dialog's name to *seen when given.
inline void AnswerNextDialog(const QString& dialog, const QString& answer,
                             QStringList* seen = nullptr)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [dialog, answer, seen, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal->objectName() != dialog || !modal->isVisible()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        if (seen != nullptr)
            *seen << dialog;
        if (answer == QLatin1String("Return"))
            QTest::keyClick(modal, Qt::Key_Return);
        else if (answer == QLatin1String("Escape"))
            QTest::keyClick(modal, Qt::Key_Escape);
        else if (auto* button = modal->findChild<QAbstractButton*>(answer))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            qFatal("the dialog has no button named %s", qPrintable(answer));
        *poll = nullptr; // breaks the cycle: the answer is given
    };
    QTimer::singleShot(0, *poll);
}

} // namespace tarnel::testing
