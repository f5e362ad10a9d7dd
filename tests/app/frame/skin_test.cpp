// The skinned frame, panels and status bar, offscreen.
#include "app/frame/skin.h"
#include "app/frame/skinned_frame.h"
#include "app/frame/skinned_panel.h"
#include "app/frame/status_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarnel;

namespace
{

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint event still reach the widget, so counting does not change
        // what is drawn.
        return false;
    }
};

// A top-level form with the frame attached and a client area of 300 x 200.
struct FramedForm {
    QWidget form;
    SkinnedFrame* frame;
    // The frame is created as a child of the form, so the form owns it and deletes it.
    FramedForm() : frame(new SkinnedFrame(&form))
    {
        form.setWindowTitle(QStringLiteral("框架"));
        frame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp | biMinimizeToTray);
        // With a 4 px border and a 26 px caption, a 300 x 200 client gives the 308 x 234 form
        // checked in edgesUnderThePointer.
        frame->SetClientSize({300, 200});
        form.move(50, 40);
        form.show();
    }
};

} // namespace

class SkinTest : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void builtinSkinOffersEveryCaptionButtonInThreeStates()
    {
        const Skin& skin = Skin::Builtin();
        QVERIFY(skin.Loaded());
        for (int i = 0; i < kCaptionButtonKinds; ++i) {
            const QPixmap& strip = skin.ButtonImages[std::size_t(i)];
            QVERIFY2(!strip.isNull(), qPrintable(QString::number(i)));
            // Each strip holds the three states side by side, so it is three button widths wide
            // and one button high.
            QCOMPARE(strip.size(), QSize(3 * skin.ButtonWidth, skin.ButtonHeight));
        }
        QVERIFY(!skin.PanelImage.isNull());
        QVERIFY(!skin.SizeGripImage.isNull());
    }

    void aBrokenSkinIsRefusedAndTheOldOneKept()
    {
        QTemporaryDir dir;
        Skin skin;
        QVERIFY(skin.LoadFromList(BuiltInSkins(), 0));
        const int border = skin.Border;

        QVERIFY(!skin.LoadFromFolder(dir.path() + QStringLiteral("/absent")));
        // Index 1 of the built-in list is refused, just like a folder that does not exist.
        QVERIFY(!skin.LoadFromList(BuiltInSkins(), 1));

        // A skin whose ini names an image that is not there.
        QFile ini(dir.filePath(QStringLiteral("skin.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Frame]\nBorder=9\n[Caption]\nClose=missing.png\n");
        ini.close();
        // The ini names a missing image, so the load fails. Border stays at its old value rather
        // than the ini's 9, and the Close image stays set, so a failed load changes none of the
        // current skin.
        QVERIFY(!skin.LoadFromFolder(dir.path()));
        QCOMPARE(skin.Border, border);
        QVERIFY(!skin.ButtonImage(CaptionButtonKind::Close).isNull());
    }

    void nineSliceKeepsCornersAndStretchesTheMiddle()
    {
        // 3 x 3 source: red corners, green edges, blue centre; margin 1.
        QImage src(3, 3, QImage::Format_RGB32);
        src.fill(Qt::green);
        for (QPoint p : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 2), QPoint(2, 2)})
            src.setPixelColor(p, Qt::red);
        src.setPixelColor(1, 1, Qt::blue);
        QImage out(10, 8, QImage::Format_RGB32);
        out.fill(Qt::black);
        {
            QPainter painter(&out);
            // With margin 1 on a 10 x 8 target, the corners stay 1 px and the edges stretch
            // between them. The blue centre fills x 1..8 and y 1..6, which is why (8, 6) is blue
            // and (9, 3) is green.
            DrawNineSlice(painter, out.rect(), QPixmap::fromImage(src), 1);
        }
        for (QPoint p : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 7), QPoint(9, 7)})
            QCOMPARE(out.pixelColor(p), QColor(Qt::red));
        for (QPoint p : {QPoint(5, 0), QPoint(0, 4), QPoint(9, 3), QPoint(4, 7)})
            QCOMPARE(out.pixelColor(p), QColor(Qt::green));
        for (QPoint p : {QPoint(1, 1), QPoint(5, 4), QPoint(8, 6)})
            QCOMPARE(out.pixelColor(p), QColor(Qt::blue));
    }

    void panelDrawsItsFrame()
    {
        SkinnedPanel panel;
        panel.resize(40, 30);
        // The frame takes 1 px on each side: 40 - 2 = 38 and 30 - 2 = 28.
        QCOMPARE(panel.contentsRect(), QRect(1, 1, 38, 28));
        const QImage image = panel.grab().toImage();
        // The outline colour is taken from the top-left pixel of the skin's panel image, so the
        // test follows whatever the built-in skin holds.
        const QColor outline = Skin::Builtin().PanelImage.toImage().pixelColor(0, 0);
        QCOMPARE(image.pixelColor(0, 15), outline);
        QCOMPARE(image.pixelColor(39, 15), outline);
        QCOMPARE(image.pixelColor(20, 15), Skin::Builtin().PanelFace);
    }

    void statusBarPacksPanesFromBothEnds()
    {
        SkinnedStatusBar bar;
        bar.resize(681, 19);
        // added order, align, width, expected left
        const struct {
            PaneAlign align;
            int width;
            int left;
        } rows[] = {
            {PaneAlign::Left, 225, 0},
            {PaneAlign::Right, 100, 238},
            {PaneAlign::Right, 193, 338},
            {PaneAlign::Left, 10, 225}, // a second left pane follows the first
            {PaneAlign::Right, 150, 531},
        };
        for (const auto& row : rows) {
            auto* pane = new StatusPane;
            pane->SetAlign(row.align);
            pane->SetPaneWidth(row.width);
            bar.AddPane(pane);
        }
        for (std::size_t i = 0; i < std::size(rows); ++i)
            QCOMPARE(bar.Panes()[i]->geometry(), QRect(rows[i].left, 0, rows[i].width, 19));
        // The size grip sits in the bottom right corner, above the panes.
        QVERIFY(bar.SizeGrip());
        // (680, 18) is the last pixel of the 681 x 19 bar.
        QCOMPARE(bar.SizeGrip()->geometry().bottomRight(), QPoint(680, 18));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.resize(800, 19); // right-aligned panes follow the right edge
        // After widening to 800, the last right pane starts at 800 - 150 = 650, while the left
        // pane stays at 0.
        QTRY_COMPARE(bar.Panes()[4]->geometry().left(), 650);
        QCOMPARE(bar.Panes()[0]->geometry().left(), 0);
    }

    void clockTextIsShortDateAndLongTimeWithoutTimeOnMidnight()
    {
        const QLocale c = QLocale::c();
        const QString at =
            ClockPane::ClockText(QDateTime(QDate(2012, 4, 22), QTime(10, 35, 11, 531)), c);
        QVERIFY2(
            at.startsWith(c.toString(QDate(2012, 4, 22), QLocale::ShortFormat) + QLatin1Char(' ')),
            qPrintable(at));
        QVERIFY2(at.endsWith(QStringLiteral("10:35:11")), qPrintable(at)); // no time zone
        const QString midnight =
            ClockPane::ClockText(QDateTime(QDate(2012, 4, 22), QTime(0, 0)), c);
        // Exactly midnight shows only the date.
        QCOMPARE(midnight, c.toString(QDate(2012, 4, 22), QLocale::ShortFormat));
        // One millisecond after midnight is not midnight.
        QVERIFY(ClockPane::ClockText(QDateTime(QDate(2012, 4, 22), QTime(0, 0, 0, 1)), c)
                    .contains(QStringLiteral("00:00:00")));
    }

    void clockRepaintsOnlyWhenItsTextChanges()
    {
        QDateTime now(QDate(2012, 4, 22), QTime(10, 35, 11, 100));
        // The injected clock makes the pane read `now`. It is cleared at the end so other tests
        // get the real time.
        ClockPane::SetClockSource([&now] { return now; });
        {
            SkinnedStatusBar bar;
            bar.resize(300, 19);
            auto* clock = new ClockPane;
            clock->SetAlign(PaneAlign::Right);
            clock->SetPaneWidth(150);
            bar.AddPane(clock);
            bar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&bar));
            QVERIFY(ClockPane::TimerActive());
            PaintCounter counter;
            clock->installEventFilter(&counter);
            // Waiting lets the paints from showing finish before the count is reset, so only
            // paints caused by ticks are counted.
            QTest::qWait(50);
            counter.paints = 0;

            // 11.100 + 400 ms is 11.500, still second 11, so the text is unchanged and the pane is
            // not repainted.
            now = now.addMSecs(400); // same second: same text
            clock->Tick();
            QTest::qWait(50);
            QCOMPARE(counter.paints, 0);

            // 11.500 + 600 ms is 12.100, so the text changes and exactly one repaint follows.
            now = now.addMSecs(600); // next second
            clock->Tick();
            QTRY_COMPARE(counter.paints, 1);
            QVERIFY(clock->Text().endsWith(QStringLiteral("10:35:12")));

            // The shared timer ticks by itself.
            now = now.addSecs(5);
            // Time is moved to 10:35:17.100 with no manual Tick, so only the shared timer can
            // update the text within 2 s.
            QTRY_VERIFY_WITH_TIMEOUT(clock->Text().endsWith(QStringLiteral("10:35:17")), 2000);
        }
        // The timer is shared between clock panes; destroying the bar deletes the only clock, and
        // the timer stops with it.
        QVERIFY(!ClockPane::TimerActive()); // the last clock took the timer with it
        ClockPane::SetClockSource({});
    }

    void edgesUnderThePointer_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("edges");
        // The form is 300 + 2 * 4 wide and 200 + 26 + 2 * 4 high.
        QTest::newRow("inside") << QPoint(150, 100) << 0;
        QTest::newRow("left") << QPoint(0, 100) << int(Qt::LeftEdge);
        // x=307 is the last column of the 308-wide form.
        QTest::newRow("right") << QPoint(307, 100) << int(Qt::RightEdge);
        QTest::newRow("top") << QPoint(150, 2) << int(Qt::TopEdge);
        // y=233 is the last row of the 234-high form.
        QTest::newRow("bottom") << QPoint(150, 233) << int(Qt::BottomEdge);
        QTest::newRow("top-left corner") << QPoint(1, 1) << int(Qt::TopEdge | Qt::LeftEdge);
        // x=300 is 7 px from the right edge, more than the 4 px border, yet it still counts as the
        // right edge too. Corner grabbing therefore reaches further along the bottom edge than the
        // border width.
        QTest::newRow("bottom edge near right corner")
            << QPoint(300, 233) << int(Qt::BottomEdge | Qt::RightEdge);
        QTest::newRow("outside") << QPoint(-1, 100) << 0;
    }
    void edgesUnderThePointer()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, edges);
        FramedForm f;
        QCOMPARE(f.form.size(), QSize(308, 234));
        QCOMPARE(int(f.frame->EdgesAt(pos)), edges);
    }

    void borderDragResizesWithinTheMinimumSize()
    {
        FramedForm f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        // The client minimum size caps the corner drag below at the form's minimumSizeHint.
        f.frame->Client()->setMinimumSize(200, 150);
        const QRect start = f.form.geometry();
        // Drag the right edge 50 px right, then the top-left corner far in.
        QTest::mousePress(&f.form, Qt::LeftButton, {}, QPoint(307, 100));
        QTest::mouseMove(&f.form, QPoint(357, 100));
        QTest::mouseRelease(&f.form, Qt::LeftButton, {}, QPoint(357, 100));
        QTRY_COMPARE(f.form.width(), start.width() + 50);
        // Dragging the right edge widens the form without moving its left side.
        QCOMPARE(f.form.x(), start.x());

        const QRect wide = f.form.geometry();
        QTest::mousePress(&f.form, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseMove(&f.form, QPoint(300, 300));
        QTest::mouseRelease(&f.form, Qt::LeftButton, {}, QPoint(300, 300));
        const QSize minimum = f.form.minimumSizeHint();
        QTRY_COMPARE(f.form.size(), minimum);
        // Dragging the top-left corner moves the top and left sides only, so the bottom-right
        // corner stays where it was.
        QCOMPARE(f.form.geometry().bottomRight(), wide.bottomRight()); // the far corner stays
    }

    void sizeGripResizesTheWholeWindow()
    {
        FramedForm f;
        auto* bar = new SkinnedStatusBar(f.frame->Client());
        // y 181 plus height 19 puts the bar on the bottom of the 200-high client, with its grip in
        // the form's lower-right corner.
        bar->setGeometry(0, 181, 300, 19);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        const QSize start = f.form.size();
        QSizeGrip* grip = bar->SizeGrip();
        const QPoint at = grip->rect().center();
        QTest::mousePress(grip, Qt::LeftButton, {}, at);
        QTest::mouseMove(grip, at + QPoint(40, 30));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, at + QPoint(40, 30));
        // The grip resizes the whole form by the drag distance, not just the bar or the client.
        QTRY_COMPARE(f.form.size(), start + QSize(40, 30));
    }

    void captionDragMovesAndRollUpKeepsTheCaptionAlone()
    {
        FramedForm f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        const QPoint start = f.form.pos();
        QWidget* caption = f.frame->CaptionBar();
        QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(40, 10));
        QTest::mouseMove(caption, QPoint(70, 30));
        QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(70, 30));
        // A caption drag from (40, 10) to (70, 30) moves the form by the same (30, 20).
        QTRY_COMPARE(f.form.pos(), start + QPoint(30, 20));

        const Skin& skin = f.frame->SkinData();
        f.frame->ToggleRollUp();
        QTRY_COMPARE(f.form.height(), skin.CaptionHeight + 2 * skin.Border);
        // Rolled up, only the width can be dragged.
        QCOMPARE(int(f.frame->EdgesAt(QPoint(150, 1))), 0);
        // One button serves both roles: asking for RollDown or RollUp returns the same widget.
        QCOMPARE(f.frame->CaptionButton(CaptionButtonKind::RollDown),
                 f.frame->CaptionButton(CaptionButtonKind::RollUp));
        // Maximising unrolls first.
        f.frame->ToggleMaximize();
        QVERIFY(!f.frame->RolledUp());
        QTRY_VERIFY(f.form.isMaximized());
        f.frame->ToggleMaximize();
        // Restoring after maximise brings the client back to its size from before the roll-up.
        QTRY_COMPARE(f.frame->Client()->size(), QSize(300, 200));
    }

    void onlyOfferedButtonsAreShownAndCloseAlways()
    {
        FramedForm f;
        // Setting only biMaximize removes the other buttons, yet Close is still created.
        f.frame->SetBorderIcons(biMaximize);
        QVERIFY(f.frame->CaptionButton(CaptionButtonKind::Close));
        QVERIFY(f.frame->CaptionButton(CaptionButtonKind::Maximize));
        QVERIFY(!f.frame->CaptionButton(CaptionButtonKind::Minimize));
        QVERIFY(!f.frame->CaptionButton(CaptionButtonKind::RollUp));
        QVERIFY(!f.frame->CaptionButton(CaptionButtonKind::Tray));
        // Buttons sit right to left, close at the right end.
        QVERIFY(f.frame->CaptionButton(CaptionButtonKind::Close)->x() >
                f.frame->CaptionButton(CaptionButtonKind::Maximize)->x());
    }

    void captionShowsTheIconOnlyWhenAsked()
    {
        FramedForm f;
        QPixmap red(16, 16);
        red.fill(Qt::red);
        f.form.setWindowIcon(QIcon(red));
        QWidget* caption = f.frame->CaptionBar();
        // The 16 px icon sits at CaptionTextLeft, so +8 samples its middle, halfway down the
        // caption.
        const QPoint iconMiddle(f.frame->SkinData().CaptionTextLeft + 8, caption->height() / 2);
        QVERIFY(caption->grab().toImage().pixelColor(iconMiddle) != QColor(Qt::red));
        f.frame->SetShowIcon(true);
        QCOMPARE(caption->grab().toImage().pixelColor(iconMiddle), QColor(Qt::red));
    }

    void systemMenuCarriesTheStandardItems()
    {
        FramedForm f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 10),
                                f.form.mapToGlobal(QPoint(40, 10)));
        // A context-menu event on the caption opens the frame's system menu.
        QApplication::sendEvent(f.frame->CaptionBar(), &event);
        QMenu* menu = f.frame->SystemMenu();
        QTRY_VERIFY(menu->isVisible());
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("还原(&R)"), QStringLiteral("最小化(&N)"),
                                     QStringLiteral("最大化(&X)"), QStringLiteral("卷起(&U)"),
                                     QStringLiteral("关闭(&C)\tAlt+F4")}));
        // The first item, restore, is disabled because the form is neither maximised nor rolled up
        // yet.
        QVERIFY(!menu->actions().first()->isEnabled()); // nothing to restore yet
        // The last item is close, and triggering it hides the form.
        menu->actions().last()->trigger();
        QVERIFY(!f.form.isVisible());
    }
};

QTEST_MAIN(SkinTest)
#include "skin_test.moc"
