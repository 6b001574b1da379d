/*
 * Tests for the snapshot helpers, with all the checks listed at the top of the HelpersInOneTable
 * test. They check how command-line switches and values are read, that throwaway settings start
 * empty and stay apart from the app's, and which screen the window is centred on. They also check
 * how a view is shown doubled, frameless and see-through on a backdrop, that the window follows
 * the view's size, and that input is dropped while hover passes through. MurvelSnapshot keeps one
 * window at a time: each present replaces the last, and the window and view tests read it back
 * through window(). Several tests need screens named "sharp" and "plain", with sharp having the
 * higher device pixel ratio.
 */
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Controls/KeyboardUseMonitor.hpp"
#include "MurvelUI/Snapshot/MurvelSnapshot.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using MurvelUI::MurvelBrand;
using MurvelUI::MurvelColorScheme;
using MurvelUI::MurvelSnapshot;
using MurvelUI::MurvelTypeSize;
using Surface = MurvelUI::MurvelSnapshot::Surface;

namespace {

// The snapshot title is built from this name, which gives "Dialcove Snapshot".
MurvelBrand brand() {
    MurvelBrand brand;
    brand.name = QStringLiteral("Dialcove");
    brand.color = QColor(20, 120, 200);
    return brand;
}

// Returns an unparented widget; once presented, the snapshot window owns it and deletes it with
// itself, as ASecondPresentDeletesTheFirstWindow shows.
QWidget* fixedView(QSize size) {
    auto* view = new QWidget;
    view->setFixedSize(size);
    return view;
}

// Gives null when no screen has the name, so callers that then dereference the result rely on the
// test platform providing both named screens.
QScreen* screenNamed(const char* name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    return nullptr;
}

// Counts what reaches it: wheel turns, and the moves and entries hover relies on.
class Counting final : public QWidget {
public:
    // Mouse tracking lets move events arrive without a pressed button, and WA_Hover makes Qt
    // generate the HoverMove events counted below.
    Counting() {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }
    int wheels = 0;
    int moves = 0;
    int enters = 0;
    int hovers = 0;

protected:
    // HoverMove is only counted here and still handed on, so normal handling goes on.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverMove)
            ++hovers;
        return QWidget::event(event);
    }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void enterEvent(QEnterEvent*) override { ++enters; }
};

} // namespace

TEST(MurvelSnapshot, HelpersInOneTable) {
    struct Row {
        QStringList arguments;
        bool active;
        QString flag;
        std::optional<QString> after;
    };
    // isActive matches any argument starting with "--snapshot-", so "x--snapshot-menu" does not
    // count. argument returns the value after the first exact match of the flag: the repeated
    // "--size" yields "1", and "--siz" matches nothing. A flag in last place, or a missing one,
    // gives nullopt.
    const std::vector<Row> table{
        {{}, false, "--x", std::nullopt},
        {{"app", "--verbose"}, false, "--verbose", std::nullopt},
        {{"app", "x--snapshot-menu", "y"}, false, "x--snapshot-menu", "y"},
        {{"app", "--snapshot-"}, true, "--snapshot-", std::nullopt},
        {{"app", "--snapshot-dark", "--size", "2"}, true, "--size", "2"},
        {{"app", "--size", "1", "--size", "2", "--snapshot-x"}, true, "--size", "1"},
        {{"app", "--size", "1"}, false, "--siz", std::nullopt},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        EXPECT_EQ(MurvelSnapshot::isActive(row.arguments), row.active);
        EXPECT_EQ(MurvelSnapshot::argument(row.arguments, row.flag), row.after);
    }
    // This process was started with a snapshot switch.
    EXPECT_TRUE(MurvelSnapshot::isActive());
    EXPECT_EQ(MurvelSnapshot::title(brand()), "Dialcove Snapshot");
    EXPECT_EQ(MurvelSnapshot::cornerRadius(Surface::menu), 16);
    EXPECT_EQ(MurvelSnapshot::cornerRadius(Surface::welcome), 26);

    struct Suite {
        QString name;
        bool given;
    };
    // Names made of letters, digits, dots, underscores and hyphens are accepted, "..." among them.
    // Names that are empty, "." or "..", or that hold a slash, a space, a newline or a non-ASCII
    // letter, get no defaults.
    for (const Suite& suite : std::vector<Suite>{{"dialcove", true},
                                                 {"Dialcove.snapshot_1-a", true},
                                                 {"...", true},
                                                 {"", false},
                                                 {".", false},
                                                 {"..", false},
                                                 {"../x", false},
                                                 {"a/b", false},
                                                 {"a b", false},
                                                 {"dialcove\n", false},
                                                 {QString::fromUtf8("caf\u00e9"), false}}) {
        const auto defaults = MurvelSnapshot::defaults(suite.name);
        EXPECT_EQ(defaults != nullptr, suite.given) << suite.name.toStdString();
    }
}

TEST(MurvelSnapshot, DefaultsStartEmptyAndLeaveTheAppSettingsAlone) {
    // The app's own settings file is seeded with a shortcut, so that any leak into or out of the
    // snapshot defaults would show.
    const QString appFile = Platform::UserDefaults::standardPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(appFile).path()));
    {
        QFile file(appFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nshortcut=ctrl+space\n");
    }
    // A file that cannot be opened reads as "unreadable", so losing the file also fails the
    // comparison with before.
    const auto readApp = [&] {
        QFile file(appFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    };
    const QByteArray before = readApp();

    QString firstPath;
    {
        const auto defaults = MurvelSnapshot::defaults(QStringLiteral("dialcove"));
        ASSERT_TRUE(defaults);
        EXPECT_FALSE(defaults->contains(QStringLiteral("shortcut")));
        // Canonical paths compare the real folders, not the spellings of their paths.
        EXPECT_NE(QFileInfo(defaults->path()).canonicalPath(), QFileInfo(appFile).canonicalPath());
        defaults->setString(QStringLiteral("shortcut"), QStringLiteral("alt+d"));
        EXPECT_TRUE(QFile::exists(defaults->path()));
        firstPath = defaults->path();
        // A second one is fresh too.
        const auto again = MurvelSnapshot::defaults(QStringLiteral("dialcove"));
        EXPECT_FALSE(again->contains(QStringLiteral("shortcut")));
    }
    // Both stores are gone by here, and nothing they wrote reached the app's file.
    EXPECT_EQ(readApp(), before);
    // Its folder goes with it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(firstPath).path()));
}

TEST(MurvelSnapshot, CentresOnTheSharpestScreen) {
    using Frame = MurvelSnapshot::ScreenFrame;
    const QRectF left(0, 0, 1000, 800);
    const QRectF right(1000, 100, 600, 400);
    struct Row {
        std::vector<Frame> screens;
        std::optional<QPointF> origin;
    };
    // The screen with the highest scale wins, and on a tie the first listed wins. Right: (1000 +
    // (600-300)/2, 100 + (400-200)/2) = (1150, 200). Left: ((1000-300)/2, (800-200)/2) = (350,
    // 300). With no screens there is no origin.
    const std::vector<Row> table{
        {{}, std::nullopt},
        {{{1, left}, {1, right}}, QPointF(350, 300)},
        {{{2, left}, {2, right}}, QPointF(350, 300)},
        {{{1, left}, {2, right}}, QPointF(1150, 200)},
        {{{2, left}, {1, right}}, QPointF(350, 300)},
        // Not rounded.
        {{{1, QRectF(0, 0, 301, 201)}}, QPointF(0.5, 0.5)},
    };
    for (const Row& row : table)
        EXPECT_EQ(MurvelSnapshot::centeredOrigin(row.screens, QSizeF(300, 200)), row.origin);

    // The same choice, now made over the real screens of the test platform.
    QScreen* sharp = screenNamed("sharp");
    ASSERT_TRUE(sharp);
    ASSERT_GT(sharp->devicePixelRatio(), screenNamed("plain")->devicePixelRatio());
    QWidget window;
    window.resize(300, 200);
    MurvelSnapshot::center(&window);
    EXPECT_EQ(window.geometry().center(), sharp->availableGeometry().center());
}

TEST(MurvelSnapshot, PresentsTheViewDoubledOnItsBackdrop) {
    QPointer<QWidget> view = fixedView(QSize(300, 200));
    // Dark scheme and the largest type size, so the checks below can tell them apart from the
    // defaults.
    MurvelSnapshot::present(view, brand(), Surface::menu, MurvelColorScheme::dark,
                            MurvelTypeSize::accessibility5);
    QWidget* window = MurvelSnapshot::window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Dialcove Snapshot");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    // The window takes exactly the view's size, with the view at its origin.
    EXPECT_EQ(window->size(), QSize(300, 200));
    EXPECT_EQ(view->window(), window);
    EXPECT_EQ(view->mapTo(window, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(MurvelUI::MurvelEnvironment::of(view)->colorScheme(), MurvelColorScheme::dark);
    EXPECT_EQ(MurvelUI::MurvelEnvironment::of(view)->typeSize(), MurvelTypeSize::accessibility5);
    // The view's environment refuses to open links.
    EXPECT_FALSE(MurvelUI::MurvelEnvironment::of(view)->openUrl(QUrl("https://example.com")));

    // It opens on the 2x screen, so it shows at four times there; on the 1x screen it is doubled.
    EXPECT_EQ(window->screen(), screenNamed("sharp"));
    // 300x200 doubled is 600x400, and the sharp screen's ratio of 2 doubles it again to 1200x800.
    EXPECT_EQ(window->grab().toImage().size(), QSize(1200, 800));
    window->move(screenNamed("plain")->availableGeometry().topLeft() + QPoint(40, 40));
    // Lets the move and the screen change be delivered before the window is grabbed again.
    QApplication::processEvents();
    ASSERT_EQ(window->screen(), screenNamed("plain"));
    const QImage image = window->grab().toImage();
    EXPECT_EQ(image.size(), QSize(600, 400));
    const QColor backdrop = MurvelUI::SystemPalette::windowBackground(MurvelColorScheme::dark);
    // The plain view paints nothing, so the backdrop shows at the image centre and along the top
    // edge away from the corners.
    EXPECT_EQ(image.pixelColor(300, 200), backdrop);
    EXPECT_EQ(image.pixelColor(300, 2), backdrop);
    // The rounded corner leaves the window see-through.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);

    // A close request does not end snapshot mode.
    EXPECT_FALSE(window->close());
    // The refused close leaves the window on screen.
    EXPECT_TRUE(window->isVisible());
}

TEST(MurvelSnapshot, MeasuresAHeightForWidthViewAtItsWidth) {
    auto* view = new QWidget;
    view->setFixedWidth(320);
    auto* layout = new QVBoxLayout(view);
    auto* label = new QLabel(QString("word ").repeated(200));
    label->setWordWrap(true);
    layout->addWidget(label);
    MurvelSnapshot::present(view, brand(), Surface::welcome);
    QWidget* window = MurvelSnapshot::window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width(), 320);
    // A word-wrapped label makes the height depend on the width, so the window must measure at the
    // fixed 320, not at the view's unconstrained hint.
    EXPECT_EQ(window->height(), view->heightForWidth(320));
    // Left of the text, in the view's margin.
    EXPECT_EQ(window->grab().toImage().pixelColor(6, window->height()),
              MurvelUI::SystemPalette::windowBackground(MurvelColorScheme::light));
}

TEST(MurvelSnapshot, FollowsAViewThatGrowsOrShrinksOnceShown) {
    // A list that measures its rows only after its first layout, as the panel's does.
    auto* view = new QWidget;
    view->setFixedWidth(300);
    auto* layout = new QVBoxLayout(view);
    auto* rows = new QWidget;
    rows->setMinimumHeight(100);
    layout->addWidget(rows);
    MurvelSnapshot::present(view, brand(), Surface::menu);
    QWidget* window = MurvelSnapshot::window();
    ASSERT_TRUE(window);
    const int first = window->height();

    // The rows first grow and then shrink below their starting 100, so the window is tested in
    // both directions.
    for (const int rowsHeight : {400, 60}) {
        rows->setMinimumHeight(rowsHeight);
        // The loop is run twice, and the resize is expected to have reached the window by then.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(window->height(), view->sizeHint().height()) << rowsHeight;
        EXPECT_EQ(window->height(), view->height()) << rowsHeight;
    }
    // It ends smaller than it started, so the window also shrinks.
    EXPECT_LT(window->height(), first);
    EXPECT_EQ(window->width(), 300);
}

TEST(MurvelSnapshot, DropsInputButPassesHover) {
    auto* view = new QWidget;
    view->setFixedSize(300, 200);
    auto* layout = new QVBoxLayout(view);
    auto* button = new QPushButton(QStringLiteral("Press"));
    auto* field = new QLineEdit;
    auto* clickTarget = new QLineEdit;
    auto* counting = new Counting;
    counting->setMinimumHeight(80);
    layout->addWidget(button);
    layout->addWidget(field);
    layout->addWidget(clickTarget);
    layout->addWidget(counting);
    int clicks = 0;
    int quits = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), view);
    QObject::connect(quit, &QShortcut::activated, [&] { ++quits; });
    MurvelSnapshot::present(view, brand(), Surface::menu);
    QWidget* window = MurvelSnapshot::window();
    ASSERT_TRUE(window);
    // The field holds focus before any input, so a later move of focus would be visible.
    window->activateWindow();
    field->setFocus();
    QApplication::processEvents();
    // A watcher of keys started once the window shows, as a settings window's content starts one.
    int keysSeen = 0;
    // The watcher starts after the window is shown, and the activation is delivered after it
    // starts.
    MurvelUI::KeyboardUseMonitor keys;
    keys.start([&] { ++keysSeen; });
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activated);

    // Through the window, as the display delivers them: a click on a field or a button would
    // give it the focus.
    const auto at = [&](QWidget* widget) { return widget->mapTo(window, widget->rect().center()); };
    // Clicks go through the window handle, the path platform input takes.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at(clickTarget));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at(button));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at(button));
    // Keys go straight to the focused field: text, the Ctrl+Q shortcut and Return.
    QTest::keyClicks(field, QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return);
    // A vertical delta of 120 is one standard wheel notch.
    QWheelEvent wheel(QPointF(10, 10), QPointF(counting->mapToGlobal(QPoint(10, 10))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(counting, &wheel);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(counting->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(counting, &enter);
    QTest::mouseMove(counting, QPoint(20, 20));
    QTest::mouseMove(counting, QPoint(40, 30));
    QApplication::processEvents();

    // Neither the single nor the double click reached the button, and the shortcut never fired.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(field->text().isEmpty());
    // A click moved no focus; no key was seen as keyboard use.
    EXPECT_EQ(window->focusWidget(), field);
    EXPECT_EQ(keysSeen, 0);
    // Wheel turns are dropped, while moves, enters and hover moves all get through.
    EXPECT_EQ(counting->wheels, 0);
    EXPECT_GT(counting->moves, 0);
    EXPECT_GE(counting->enters, 1);
    EXPECT_GT(counting->hovers, 0);

    // Outside the snapshot window input works as ever.
    QPushButton other(QStringLiteral("Other"));
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    // This button is in a window of its own, outside the snapshot window.
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton);
    // Only the snapshot window filters input.
    EXPECT_EQ(otherClicks, 1);
}

TEST(MurvelSnapshot, ASecondPresentDeletesTheFirstWindow) {
    QPointer<QWidget> firstView = fixedView(QSize(100, 100));
    MurvelSnapshot::present(firstView, brand(), Surface::menu);
    QPointer<QWidget> first = MurvelSnapshot::window();
    ASSERT_TRUE(first);
    QPointer<QWidget> secondView = fixedView(QSize(120, 80));
    MurvelSnapshot::present(secondView, brand(), Surface::welcome);
    // The second present deleted the first window, and the first view with it.
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstView);
    ASSERT_TRUE(MurvelSnapshot::window());
    EXPECT_EQ(MurvelSnapshot::window()->size(), QSize(120, 80));
    // Releasing deletes the current window and its view, and leaves window() null.
    MurvelSnapshot::releaseWindow();
    EXPECT_FALSE(MurvelSnapshot::window());
    EXPECT_FALSE(secondView);
}
