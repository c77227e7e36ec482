// The main window, the key assignment editor and a message box on a 1280x800 screen at 100 %,
// 125 % and 150 % scaling (too small for the layout at the last two) and on a 1024x768 one (too
// small at 100 %). Each window must lie inside the available area of the screen it opens on,
// title bar included.
#include <gtest/gtest.h>

#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "macro/editor/MacroRecordDlg.h"
#include "settings/AppConfig.h"
#include "settings/MacroStore.h"
#include "tests/support/OffscreenScreens.h"
#include "tests/support/StartupHarness.h"
#include "ui/DialogHost.h"
#include "ui/MessageBox.h"

namespace kg {
namespace {

using test::StartupHarness;

// The process's screens, side by side; the small one is the primary (the platform takes them in
// the order of their names), where the program opens.
constexpr test::OffscreenScreen kScreens[] = {
    {"1024x768", 0, 0, 1024, 768, 96},
    {"at100", 1024, 0, 1280, 800, 96},
    {"at125", 2304, 0, 1280, 800, 120},
    {"at150", 3584, 0, 1280, 800, 144},
};

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->name() == QLatin1String(name)) {
            return s;
        }
    }
    return nullptr;
}

// The mean difference of the colour channels of two images of one size (0 to 255).
double meanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) {
        return 255.0;
    }
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct Placement {
    QRect frame;
    QString screen;
    double scale = 0;  // device pixels per layout pixel
};

Placement placementOf(const QWidget& w) {
    return {w.frameGeometry(), w.screen() ? w.screen()->name() : QString(), w.devicePixelRatioF()};
}

struct ScreenCase {
    const char* screen;
    double dpiScale;  // the screen's own scaling
    bool shrinks;     // the window is larger than the screen's available area at that scaling
};

const ScreenCase kCases[] = {
    {"1024x768", 1.0, true},
    {"at100", 1.0, false},
    {"at125", 1.25, true},
    {"at150", 1.5, true},
};

// A screen at 100 % smaller than the layout: the windows there show below 100 %. The whole
// window lies on the screen, the close button is drawn where the screen shows it and a click
// there, in the screen's own pixels, reaches it.
TEST(ScreenFit, OnAScreenSmallerThanTheLayoutTheWindowShowsSmallerAndTheCloseButtonWorks) {
    StartupHarness h;
    Placement main;
    QRect area, nativeScreen, nativeButton, nativeWindow;
    QSize layoutSize;
    double drawnDifference = -1, buttonContrast = -1;
    bool closed = false;
    h.run([&](Startup&, CMainDlg& w) {
        QApplication::processEvents();
        main = placementOf(w);
        layoutSize = w.size();
        QScreen* screen = w.screen();
        ASSERT_NE(screen, nullptr);
        area = screen->availableGeometry();
        nativeScreen = screen->handle()->geometry();
        auto* button = w.findChildByName(QStringLiteral("btn_close"));
        ASSERT_NE(button, nullptr);
        QWindow* window = w.windowHandle();
        ASSERT_NE(window, nullptr);
        nativeWindow = window->handle()->geometry();
        const QRect inWindow(button->mapTo(&w, QPoint(0, 0)), button->size());
        const QRect inBackingStore = QHighDpi::toNativePixels(inWindow, window);
        nativeButton = inBackingStore.translated(nativeWindow.topLeft());

        // What the window shows at the button against the window drawn at its layout size,
        // brought to the size the screen shows it at.
        const QImage shown = w.backingStore()
                                 ->handle()
                                 ->toImage()
                                 .copy(inBackingStore)
                                 .convertToFormat(QImage::Format_RGB32);
        QImage layout(w.size(), QImage::Format_RGB32);
        w.render(&layout);
        const QImage drawn =
            layout.copy(inWindow)
                .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        drawnDifference = meanDifference(shown, drawn);
        buttonContrast = meanDifference(drawn, drawn.copy(0, 0, 1, 1).scaled(drawn.size()));

        const QPointF local = QPointF(inBackingStore.center()) + QPointF(0.5, 0.5);
        const QPointF global = local + QPointF(nativeWindow.topLeft());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, local, global,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                type);
        }
        QApplication::processEvents();
        closed = w.isDestroyed();
        StartupHarness::quit(0);
    });
    EXPECT_EQ(main.screen, QStringLiteral("1024x768"));
    EXPECT_EQ(layoutSize, QSize(1100, 680));
    EXPECT_LT(main.scale, 1.0);
    EXPECT_TRUE(area.contains(main.frame))
        << describe(main.frame).toStdString() << " outside " << describe(area).toStdString();
    EXPECT_TRUE(nativeScreen.contains(nativeWindow))
        << describe(nativeWindow).toStdString() << " outside "
        << describe(nativeScreen).toStdString();
    EXPECT_TRUE(nativeScreen.contains(nativeButton))
        << describe(nativeButton).toStdString() << " outside "
        << describe(nativeScreen).toStdString();
    // The button has a picture of its own, and the window shows it (a scaled copy differs a
    // little).
    EXPECT_GT(buttonContrast, 3.0);
    EXPECT_GE(drawnDifference, 0.0);
    EXPECT_LT(drawnDifference, buttonContrast / 3.0)
        << "shown and drawn differ by " << drawnDifference << ", the button by " << buttonContrast;
    EXPECT_TRUE(closed);
}

class ScreenFitOnScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenFitOnScreen, TheWindowsLieInsideTheAvailableArea) {
    const ScreenCase& c = GetParam();
    StartupHarness h;
    Placement main, box, editor;
    QRect area;
    QSize layoutSize;
    h.run([&](Startup&, CMainDlg& w) {
        QScreen* screen = screenNamed(c.screen);
        ASSERT_NE(screen, nullptr);
        // Opened there as the program opens its window: placed while hidden, then shown.
        w.hide();
        w.setScreen(screen);
        w.centerOnScreen();
        w.show();
        QApplication::processEvents();
        main = placementOf(w);
        layoutSize = w.size();
        area = screen->availableGeometry();

        // A message box and the editor, each opened over the window as the program opens them.
        kg::ui::setMessageBoxAnswerer(nullptr);
        Placement* current = &box;
        kg::ui::DialogHost::setModalRunner([&](kg::ui::DialogHost& d) {
            d.show();
            QApplication::processEvents();
            *current = placementOf(d);
            d.hide();
            return 1;
        });
        kg::ui::messageBox(&w, QStringLiteral("A question"), QStringLiteral("Warning"));
        current = &editor;
        std::map<std::uint8_t, std::wstring> keys{{0x46, L"F"}};
        MacroRecordDlg dlg(MacroStore::instance(), AppConfig::instance(), w.keyboardImage(), keys);
        dlg.doModal(&w);
        kg::ui::DialogHost::setModalRunner(nullptr);
        StartupHarness::quit(0);
    });
    const std::string where = " outside " + describe(area).toStdString();
    EXPECT_EQ(main.screen, QString::fromLatin1(c.screen));
    EXPECT_TRUE(area.contains(main.frame))
        << "main window " << describe(main.frame).toStdString() << where;
    EXPECT_TRUE(area.contains(box.frame))
        << "message box " << describe(box.frame).toStdString() << where;
    EXPECT_TRUE(area.contains(editor.frame))
        << "editor " << describe(editor.frame).toStdString() << where;
    EXPECT_EQ(box.screen, main.screen);
    EXPECT_EQ(editor.screen, main.screen);
    // Shrunk as a whole: the layout keeps its size and proportions, every window of the screen
    // shows at the same smaller scale; a window that fits keeps the screen's own scaling.
    EXPECT_EQ(layoutSize, QSize(1100, 680));
    if (c.shrinks) {
        EXPECT_LT(main.scale, c.dpiScale);
    } else {
        EXPECT_DOUBLE_EQ(main.scale, c.dpiScale);
    }
    EXPECT_DOUBLE_EQ(box.scale, main.scale);
    EXPECT_DOUBLE_EQ(editor.scale, main.scale);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitOnScreen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) {
                             return std::string(i.param.screen);
                         });

}  // namespace
}  // namespace kg

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    if (!kg::test::useOffscreenScreens(
            runtime.path(), {kg::kScreens[0], kg::kScreens[1], kg::kScreens[2], kg::kScreens[3]})) {
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
