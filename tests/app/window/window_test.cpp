// The real main window, offscreen: layout and fixed texts, the status bar,
// the caption buttons, and the default error handler.
#include "app/ui/application.h"
#include "app/ui/unit1.h"
#include "platform/qt/skin_form.h"
#include "platform/qt/skin_link_image.h"
#include "platform/qt/skin_panel.h"
#include "platform/qt/status_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using namespace tarnel;

namespace {

struct CaughtBox {
    QString caption;
    QString text;
};

// An object whose handler fails, as a note that cannot be written would.
class FailingHandler : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++handled;
            throw std::runtime_error("Unable to write to /tmp/x/config.ini");
        }
        return QObject::event(e);
    }
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmAd> window;
    std::vector<CaughtBox> boxes;

    void OpenWindow()
    {
        window = std::make_unique<TfrmAd>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private Q_SLOTS:
    void init()
    {
        boxes.clear();
        SetErrorPresenter([this](const QString& caption, const QString& text) {
            boxes.push_back({caption, text});
        });
    }
    void cleanup()
    {
        window.reset();
        SetErrorPresenter({});
    }

    void layoutHasTheDesignedGeometryAndTexts()
    {
        OpenWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Tarnel 万年历"));
        QCOMPARE(window->SkinForm1->Client()->size(), QSize(681, 444));
        QCOMPARE(window->pos(), QPoint(377, 135));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);

        // name, widget, expected geometry in its parent's client area
        const struct {
            const char* name;
            QWidget* widget;
            QRect geometry;
        } rows[] = {
            {"TopPnl", window->TopPnl, {0, 0, 681, 49}},
            {"img1", window->img1, {1, 1, 679, 47}},
            {"CalendarArea", window->CalendarArea, {0, 49, 353, 376}},
            {"SkinPanel1", window->SkinPanel1, {353, 49, 328, 376}},
            {"Label1", window->Label1, {1, 1, 326, 13}},
            {"Memo1", window->Memo1, {1, 14, 326, 169}},
            {"Button1", window->Button1, {77, 240, 75, 25}},
            {"Button2", window->Button2, {197, 240, 75, 25}},
            {"StatusBar1", window->StatusBar1, {0, 425, 681, 19}},
            {"StatusPane2", window->StatusPane2, {0, 0, 225, 19}},
            {"VersionInfoStatus1", window->VersionInfoStatus1, {238, 0, 100, 19}},
            {"StatusPane1", window->StatusPane1, {338, 0, 193, 19}},
            {"ClockStatus1", window->ClockStatus1, {531, 0, 150, 19}},
        };
        for (const auto& row : rows) {
            QVERIFY2(row.widget->geometry() == row.geometry,
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(row.name))
                                    .arg(row.widget->x()).arg(row.widget->y())
                                    .arg(row.widget->width()).arg(row.widget->height())));
        }
        // The memo's banner lies in the memo along the bottom of its text area.
        QWidget* img2 = window->img2;
        const QRect text = window->Memo1->viewport()->geometry();
        QCOMPARE(img2->parentWidget(), static_cast<QWidget*>(window->Memo1));
        QCOMPARE(img2->geometry(), QRect(text.left(), text.bottom() + 1 - 113, text.width(), 113));
        QVERIFY(img2->isVisible());

        QCOMPARE(window->Label1->text(), QStringLiteral("记事"));
        QCOMPARE(window->Button1->text(), QStringLiteral("记事"));
        QCOMPARE(window->Button2->text(), QStringLiteral("删除"));
        QCOMPARE(window->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(window->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(window->AppTag(), std::string("kelvo"));
        // Tab order inside the notes panel: memo, save, delete.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->Memo1->setFocus();
        QTest::keyClick(window->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->Button1));
        QTest::keyClick(window->Button1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->Button2));
    }

    void statusBarShowsSiteMailVersionAndClock()
    {
        OpenWindow();
        QCOMPARE(window->StatusPane2->Text(), QString::fromUtf8(kProductSite));
        QCOMPARE(window->StatusPane1->Text(),
                 QStringLiteral("官方Email:") + QString::fromUtf8(kProductEmail));
        QCOMPARE(window->VersionInfoStatus1->Text(), QStringLiteral("版本 1.0.0"));
        // The clock shows now: the date in the C locale's short form and
        // the time to the second (allowing one tick across a second).
        const QDateTime before = QDateTime::currentDateTime();
        QTest::qWait(TClockStatus::kTickMs + 100);
        const QString shown = window->ClockStatus1->Text();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY2(shown == TClockStatus::ClockText(before, QLocale::c()) ||
                     shown == TClockStatus::ClockText(after, QLocale::c()) ||
                     shown == TClockStatus::ClockText(after.addMSecs(-TClockStatus::kTickMs), QLocale::c()),
                 qPrintable(shown));
        QVERIFY(shown.contains(after.time().toString(QStringLiteral("HH:mm"))) ||
                shown.contains(before.time().toString(QStringLiteral("HH:mm"))));
    }

    void captionButtonsMaximizeRollUpAndMinimize()
    {
        OpenWindow();
        TSkinForm* frame = window->SkinForm1;
        for (auto kind : {TCaptionButton::Close, TCaptionButton::Maximize, TCaptionButton::Minimize,
                          TCaptionButton::RollUp, TCaptionButton::Tray})
            QVERIFY(frame->CaptionButton(kind));

        // Maximise toggles.
        QTest::mouseClick(frame->CaptionButton(TCaptionButton::Maximize), Qt::LeftButton);
        QTRY_VERIFY(window->isMaximized());
        QTest::mouseClick(frame->CaptionButton(TCaptionButton::Maximize), Qt::LeftButton);
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(frame->Client()->size(), QSize(681, 444));

        // Roll-up leaves the caption bar alone, and back.
        const int border = window->SkinData1.Border;
        QTest::mouseClick(frame->CaptionButton(TCaptionButton::RollUp), Qt::LeftButton);
        QVERIFY(frame->RolledUp());
        QVERIFY(!frame->Client()->isVisible());
        QTRY_COMPARE(window->height(), window->SkinData1.CaptionHeight + 2 * border);
        QTest::mouseClick(frame->CaptionButton(TCaptionButton::RollUp), Qt::LeftButton);
        QVERIFY(!frame->RolledUp());
        QVERIFY(frame->Client()->isVisible());
        QTRY_COMPARE(frame->Client()->size(), QSize(681, 444));

        // Double-clicking the caption maximises too.
        QTest::mouseDClick(frame->CaptionBar(), Qt::LeftButton, {}, QPoint(100, 10));
        QTRY_VERIFY(window->isMaximized());
        window->showNormal();

        // Minimise and minimise-to-tray both minimise to the task bar.
        for (auto kind : {TCaptionButton::Minimize, TCaptionButton::Tray}) {
            QTest::mouseClick(frame->CaptionButton(kind), Qt::LeftButton);
            QTRY_VERIFY(window->isMinimized());
            window->showNormal();
            QTRY_VERIFY(!window->isMinimized());
        }
    }

    void errorBoxTextAddsAFullStopAfterLaterCharacters_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Unable to write to /n/config.ini" << "Unable to write to /n/config.ini.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("sorts before .") << "Failed!" << "Failed!";
        QTest::newRow("comma sorts before .") << "a," << "a,";
        QTest::newRow("slash sorts after .") << "in /tmp/" << "in /tmp/.";
        QTest::newRow("digit") << "code 7" << "code 7.";
        QTest::newRow("Chinese") << "无法写入" << "无法写入.";
        QTest::newRow("emoji") << "note 📅" << "note 📅.";
        QTest::newRow("empty") << "" << "";
    }
    void errorBoxTextAddsAFullStopAfterLaterCharacters()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
    }

    void anErrorEscapingAHandlerIsShownAndTheProgramGoesOn()
    {
        FailingHandler handler;
        QEvent first(QEvent::User);
        QCoreApplication::sendEvent(&handler, &first);
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].caption, QStringLiteral("app_window_test"));
        QCOMPARE(boxes[0].text, QStringLiteral("Unable to write to /tmp/x/config.ini."));
        // Still running: the next event is handled and reported again.
        QEvent second(QEvent::User);
        QCoreApplication::sendEvent(&handler, &second);
        QCOMPARE(handler.handled, 2);
        QCOMPARE(boxes.size(), std::size_t(2));
    }

    // Last: closing the only window ends the program's event loop.
    void closeButtonEndsTheProgram()
    {
        OpenWindow();
        bool timedOut = false;
        QTimer::singleShot(0, [this] {
            QTest::mouseClick(window->SkinForm1->CaptionButton(TCaptionButton::Close), Qt::LeftButton);
        });
        QTimer::singleShot(5000, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
        QVERIFY(!window->isVisible());
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
