/*
 * Tests HostWnd windows built from XML layout resources, using a Toolkit that the fixture points
 * at a temporary folder of layouts and one translation. The tests cover lookup of controls by
 * name, by named id and by class, and how position and size attributes combine. They also cover
 * the diagnostics for unknown tags, attributes, skins and broken files, building from text in
 * memory, the language switch, the dispatch of messages and events to overridable handlers, the
 * timeline, and the depth limit on nested layouts. Resource names appear in either case
 * ("layout:T", "LAYOUT:t") and open the same file.
 */
#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>

#include "app/NamedIdTable.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/HostWnd.h"
#include "ui/LayoutBuilder.h"
#include "ui/Toolkit.h"

using namespace kg::ui;
using namespace kg::ui::test;

namespace {
// The index maps resource names to files in the folder: layouts are opened as "LAYOUT:<name>" and
// the translation as "translator:lang_cn".
const char* kIndex =
    "<resource><LAYOUT><file name='t' path='t.xml'/><file name='bad' path='bad.xml'/>"
    "<file name='noroot' path='noroot.xml'/><file name='geo' path='geo.xml'/>"
    "<file name='skins' path='skins.xml'/></LAYOUT>"
    "<translator><file name='lang_cn' path='cn.xml'/></translator></resource>";

const char* kLayout = R"(<?xml version="1.0"?>
<layout size="300,200" title="Warning">
  <text name="version" pos="0,0,100,20" text="Speed"/>
  <combobox name="cbx_color_effect" pos="0,30,100,24">
    <items><item text="Static"/><item text="Speed"/></items>
  </combobox>
  <window name="not_in_table" pos="0,60,10,10">
    <button name="btn_more" pos="0,0,10,10" text="Speed"/>
  </window>
  <fancything name="unknown_one" pos="0,0,5,5"><text name="inside_unknown"/></fancything>
  <text name="after_unknown" pos="0,80,50,20" wobble="3"/>
</layout>)";

// Each text's name says the geometry it must end with; "desired" stands for the control's
// desired size.
const char* kGeometryLayout = R"(<layout size="300,200">
  <text name="four_part" pos="5,6,30,40" text="Speed"/>
  <text name="pos_then_size" pos="5,6" size="70,20" text="Speed"/>
  <text name="size_then_pos" size="70,20" pos="5,6" text="Speed"/>
  <text name="pos_alone" pos="5,6" text="Speed"/>
  <text name="open_width" pos="5,6,-1,20" text="Speed"/>
  <text name="size_open_width" size="-1,20" text="Speed"/>
</layout>)";

// One context with an empty name, mapping each source text to its translation; a text not listed
// here is left as it is.
const char* kChinese = R"(<language name="cn"><context name="">
  <string src="Speed" dst="速度"/><string src="Static" dst="常亮"/><string src="Warning" dst="警告"/>
</context></language>)";

struct Fixture : ::testing::Test {
    TempResources res{{{"uires.idx", kIndex},
                       {"t.xml", kLayout},
                       {"bad.xml", "<layout size='10,10'>\n<text name='a'>\n</layout>"},
                       {"noroot.xml", "<window/>"},
                       {"geo.xml", kGeometryLayout},
                       {"skins.xml",
                        "<layout size='10,10'><text name='plain' skin='no_such_skin'/>"
                        "<sliderbar name='bar' thumbSkin='nor_this'/></layout>"},
                       {"cn.xml", kChinese}}};
    Toolkit tk;
    void SetUp() override {
        ASSERT_TRUE(res.ok());
        // The folder must be opened before any HostWnd in a test body is created, since the
        // windows load their layouts through these resources.
        ASSERT_TRUE(tk.resources().openFolder(res.folder()));
        tk.namedIds().registerTable(kNamedIds, kNamedIdCount, true);
    }
    // Returns false when the translation resource cannot be installed, as with
    // "translator:lang_xx" below.
    bool switchTo(const QString& resource) { return tk.installLanguage(resource); }
};
}  // namespace

using HostWindow = Fixture;

TEST_F(HostWindow, ControlsAreFoundByNameAndByNamedId) {
    // The ids 65541 and 65537 come from the named-id table registered in SetUp; the window's size
    // comes from the layout's size attribute (300,200).
    HostWnd w(QStringLiteral("layout:T"));
    DiagnosticCatcher diag;
    w.create();
    Window* byName = w.findChildByName(QStringLiteral("cbx_color_effect"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->id(), 65541);
    EXPECT_EQ(w.findChildById(65541), byName);
    EXPECT_EQ(w.findChildById(65537, QStringLiteral("button")),
              w.findChildByName(QStringLiteral("btn_more")));
    EXPECT_EQ(w.size(), QSize(300, 200));
}

// Worked cases: a four-part pos sets both corner and size; a two-part pos plus size combine in
// either order; pos alone takes the desired size; a width of -1 takes the desired width, so
// open_width becomes (5,6,d.width,20); size alone starts at 0,0.
TEST_F(HostWindow, PositionAndSizeCombineWhateverTheirOrder) {
    HostWnd w(QStringLiteral("LAYOUT:geo"));
    ASSERT_TRUE(w.create());
    // Every text here shows "Speed", so one desired size, measured on pos_alone, holds for all of
    // them.
    const QSize d = w.findChildByName(QStringLiteral("pos_alone"))->desiredSize();
    ASSERT_GT(d.width(), 0);
    const struct {
        const char* name;
        QRect geometry;
    } cases[] = {{"four_part", QRect(5, 6, 30, 40)},
                 {"pos_then_size", QRect(5, 6, 70, 20)},
                 {"size_then_pos", QRect(5, 6, 70, 20)},
                 {"pos_alone", QRect(QPoint(5, 6), d)},
                 {"open_width", QRect(5, 6, d.width(), 20)},
                 {"size_open_width", QRect(0, 0, d.width(), 20)}};
    for (const auto& c : cases) {
        Window* control = w.findChildByName(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
    }
}

// The control is still built, and the diagnostics name both the missing skin and the control in
// quotes; the slider's thumbSkin attribute is reported the same way.
TEST_F(HostWindow, ASkinThatIsNeitherNamedNorAnImageIsReportedWithItsControl) {
    DiagnosticCatcher diag;
    HostWnd w(QStringLiteral("LAYOUT:skins"));
    w.create();
    EXPECT_NE(w.findChildByName(QStringLiteral("plain")), nullptr);
    EXPECT_TRUE(diag.contains(QStringLiteral("no_such_skin")))
        << diag.messages().join('\n').toStdString();
    EXPECT_TRUE(diag.contains(QStringLiteral("\"plain\"")));
    EXPECT_TRUE(diag.contains(QStringLiteral("nor_this")));
}

// Id 0 is not a key for lookup: neither 0 nor -1 finds anything, and an id that is in the table
// but not in this layout finds nothing either.
TEST_F(HostWindow, ANameMissingFromTheTableGetsNoId) {
    HostWnd w(QStringLiteral("LAYOUT:t"));
    w.create();
    Window* c = w.findChildByName(QStringLiteral("not_in_table"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id(), 0);
    EXPECT_EQ(w.findChildById(0), nullptr);
    EXPECT_EQ(w.findChildById(-1), nullptr);
    EXPECT_EQ(w.findChildById(65538), nullptr);  // btn_min: in the table, not in this layout
}

// A name that exists but belongs to another class gives null and a diagnostic naming the control;
// findChildAs checks the type the same way, since "version" is a Text, not a Button.
TEST_F(HostWindow, ALookupOfTheWrongClassFindsNothingAndSaysSo) {
    HostWnd w(QStringLiteral("LAYOUT:t"));
    w.create();
    DiagnosticCatcher diag;
    EXPECT_EQ(w.findChildByName(QStringLiteral("cbx_color_effect"), QStringLiteral("sliderbar")),
              nullptr);
    EXPECT_TRUE(diag.contains(QStringLiteral("cbx_color_effect")));
    EXPECT_NE(w.findChildAs<Text>(QStringLiteral("version")), nullptr);
    EXPECT_EQ(w.findChildAs<Button>(QStringLiteral("version")), nullptr);
}

// create() returns false, yet the rest of the layout is built: the unknown tag is skipped together
// with its children, the control after it exists, and the unknown attribute "wobble" is reported.
TEST_F(HostWindow, AnUnknownTagIsReportedWithFileAndLineAndSkipped) {
    DiagnosticCatcher diag;
    HostWnd w(QStringLiteral("LAYOUT:t"));
    EXPECT_FALSE(w.create());
    EXPECT_TRUE(diag.contains(QStringLiteral("t.xml:10: <fancything>")))
        << diag.messages().join('\n').toStdString();
    EXPECT_TRUE(diag.contains(QStringLiteral("wobble")));
    EXPECT_EQ(w.findChildByName(QStringLiteral("inside_unknown")), nullptr);
    EXPECT_NE(w.findChildByName(QStringLiteral("after_unknown")), nullptr);
}

// Covers three kinds of failure: malformed XML (reported with file and line), a wrong root, and a
// resource that is not in the index. Each failed window must still take kMsgInitDialog and be
// destroyed.
TEST_F(HostWindow, AMalformedOrMissingLayoutLeavesAnEmptyWindow) {
    struct {
        const char* resource;
        const char* said;
    } cases[] = {{"LAYOUT:bad", "bad.xml:3"},
                 {"LAYOUT:noroot", "no <layout> root"},
                 {"LAYOUT:absent", "LAYOUT:absent"}};
    for (const auto& c : cases) {
        DiagnosticCatcher diag;
        HostWnd w{QString::fromLatin1(c.resource)};
        EXPECT_FALSE(w.create()) << c.resource;
        EXPECT_TRUE(diag.contains(QString::fromLatin1(c.said)))
            << c.resource << ": " << diag.messages().join('\n').toStdString();
        EXPECT_EQ(w.findChildByName(QStringLiteral("a")), nullptr);
        w.sendMessage(kMsgInitDialog);
        w.destroyWindow();
    }
}

// The same layout text in memory builds the same window; a malformed one, or one without a
// layout root, leaves it empty and names the origin given.
TEST_F(HostWindow, ALayoutFromMemoryBuildsTheSameWindow) {
    HostWnd fromFolder(QStringLiteral("layout:T"));
    // The same text on a fresh window built from memory must give the same result.
    const bool built = fromFolder.create();  // false: the layout has an unknown tag
    HostWnd fromMemory(QStringLiteral("layout:T"));
    EXPECT_EQ(fromMemory.createFromBuffer(kLayout, QStringLiteral("in-memory.xml")), built);
    EXPECT_EQ(fromMemory.size(), fromFolder.size());
    // Searches all descendants recursively, so controls nested in "not_in_table" are compared too.
    const auto controls = fromFolder.root()->findChildren<Window*>();
    ASSERT_GE(controls.size(), 4);
    for (Window* c : controls) {
        // Controls without a name cannot be looked up in the other window.
        if (c->name().isEmpty()) {
            continue;
        }
        Window* same = fromMemory.findChildByName(c->name());
        ASSERT_NE(same, nullptr) << c->name().toStdString();
        EXPECT_EQ(same->className(), c->className());
        EXPECT_EQ(same->id(), c->id());
        EXPECT_EQ(same->geometry(), c->geometry());
    }

    struct {
        const char* text;
        const char* said;
    } cases[] = {{"<layout size='10,10'>\n<text name='a'>\n</layout>", "mem.xml:3"},
                 {"<window/>", "no <layout> root"},
                 {"", "mem.xml:1"}};
    for (const auto& c : cases) {
        DiagnosticCatcher diag;
        HostWnd w(QStringLiteral("layout:mem"));
        EXPECT_FALSE(w.createFromBuffer(c.text, QStringLiteral("mem.xml"))) << c.text;
        EXPECT_TRUE(diag.contains(QString::fromLatin1(c.said)))
            << c.text << ": " << diag.messages().join('\n').toStdString();
        // A root window exists even when the build failed.
        ASSERT_NE(w.root(), nullptr);
        EXPECT_EQ(w.findChildByName(QStringLiteral("a")), nullptr);
        // True here, although kLayout failed on a fresh window above: this window was already made
        // once, and the call adds no control "a".
        EXPECT_TRUE(w.createFromBuffer(kLayout, QStringLiteral("again.xml"))) << "made once";
        EXPECT_EQ(w.findChildByName(QStringLiteral("a")), nullptr);
    }
}

// kMsgLanguageChanged makes every text, the combo items and the window title be looked up again in
// the current language; texts set later are translated when they are set.
TEST_F(HostWindow, TheLanguageSwitchTranslatesEveryTextAgain) {
    HostWnd w(QStringLiteral("LAYOUT:t"));
    w.create();
    auto* version = w.findChildByName(QStringLiteral("version"));
    auto* combo = w.findChildAs<ComboBox>(QStringLiteral("cbx_color_effect"));
    auto* button = w.findChildByName(QStringLiteral("btn_more"));
    ASSERT_TRUE(version && combo && button);
    EXPECT_EQ(version->displayText(), QStringLiteral("Speed"));

    ASSERT_TRUE(switchTo(QStringLiteral("translator:lang_cn")));
    EXPECT_EQ(tk.translator().currentLanguage(), QStringLiteral("cn"));
    w.sendMessage(kMsgLanguageChanged);
    EXPECT_EQ(version->displayText(), QStringLiteral("速度"));
    EXPECT_EQ(button->displayText(), QStringLiteral("速度"));
    EXPECT_EQ(combo->comboBox()->itemText(0), QStringLiteral("常亮"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("警告"));
    // A text set at run time is translated as well.
    version->setText(QStringLiteral("Static"));
    EXPECT_EQ(version->displayText(), QStringLiteral("常亮"));
    EXPECT_EQ(tk.tr(QStringLiteral("Not in the file")), QStringLiteral("Not in the file"));

    // An unknown language leaves no translation in force, so the next language change restores the
    // source texts.
    tk.translator().setCurrentLanguage(QStringLiteral("en"));  // no such language: the sources
    w.sendMessage(kMsgLanguageChanged);
    EXPECT_EQ(combo->comboBox()->itemText(0), QStringLiteral("Static"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Warning"));
}

TEST_F(HostWindow, AMissingTranslationLeavesTheTexts) {
    EXPECT_FALSE(switchTo(QStringLiteral("translator:lang_xx")));
    EXPECT_EQ(tk.tr(QStringLiteral("Speed")), QStringLiteral("Speed"));
}

namespace {
// Logs which handler each message reaches. processMessage still forwards to HostWnd, so the
// default handling of close, which leads to destroy, goes on. onEvent stands in for the event map,
// handling only events whose sender is btn_more.
class Recorder : public HostWnd {
public:
    using HostWnd::HostWnd;
    QStringList log;

protected:
    bool processMessage(unsigned msg, uintptr_t wp, intptr_t lp, intptr_t& result) override {
        if (msg == kMsgClose) {
            log << QStringLiteral("close");
        }
        return HostWnd::processMessage(msg, wp, lp, result);
    }
    void onInitDialog() override { log << QStringLiteral("init"); }
    void onMenuCommand(int id) override { log << QStringLiteral("menu %1").arg(id); }
    void onDeviceChange(uintptr_t ev, intptr_t) override {
        // The event code is logged in hex, so 0x8000 appears as "device 8000".
        log << QStringLiteral("device %1").arg(ev, 0, 16);
    }
    void onDestroyMessage() override { log << QStringLiteral("destroy"); }
    bool onEvent(Event& e) override {
        log << QStringLiteral("event %1 %2 %3").arg(e.id).arg(e.senderName).arg(e.senderId);
        return e.senderName == QLatin1String("btn_more");
    }
};
}  // namespace

// sendMessage is handled at once, while postMessage is queued. Before processEvents the log
// therefore holds only the three sent messages; afterwards, close and then destroy follow, and the
// window ends destroyed and hidden.
TEST_F(HostWindow, MessagesReachTheirHandlers) {
    Recorder w(QStringLiteral("LAYOUT:t"));
    w.create();
    w.sendMessage(kMsgInitDialog);
    w.sendMessage(kMsgCommand, 6);
    w.sendMessage(kMsgCommand, (1u << 16) | 7);  // not a menu command: taken and ignored
    w.sendMessage(kMsgDeviceChange, 0x8000, 0);
    w.postMessage(kMsgClose);
    EXPECT_EQ(w.log, QStringList({"init", "menu 6", "device 8000"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.log.mid(3), QStringList({"close", "destroy"}));
    EXPECT_TRUE(w.isDestroyed());
    EXPECT_FALSE(w.isVisible());
}

// The log gets one event entry for the click. fireEvent returns true for btn_more because
// Recorder::onEvent handles it, and false for "version". Subscribing by an event name succeeds
// only for a name the button knows.
TEST_F(HostWindow, EventsGoToSubscribersFirstThenToTheEventMap) {
    Recorder w(QStringLiteral("LAYOUT:t"));
    w.create();
    auto* button = qobject_cast<Button*>(w.findChildByName(QStringLiteral("btn_more")));
    ASSERT_NE(button, nullptr);
    int seen = 0;
    button->subscribe(kEventClick, [&](Event& e) {
        ++seen;
        EXPECT_EQ(e.senderName, QStringLiteral("btn_more"));
        EXPECT_EQ(e.senderId, 65537);
        return true;  // handled: the map does not see the click
    });
    button->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(w.log, QStringList({"event 10000 btn_more 65537"}));

    Event e;
    e.id = kEventCommand;
    EXPECT_TRUE(button->fireEvent(e));  // the map marks btn_more handled
    auto* version = w.findChildByName(QStringLiteral("version"));
    EXPECT_FALSE(version->fireEvent(kEventCommand));
    EXPECT_TRUE(button->subscribe(QStringLiteral("on_command"), [](Event&) { return false; }));
    EXPECT_FALSE(button->subscribe(QStringLiteral("on_nothing"), [](Event&) { return false; }));
}

namespace {
// A handler that counts frames and, when asked to, unregisters itself from inside its own second
// frame.
struct Counter : ITimelineHandler {
    int frames = 0;
    HostWnd* host = nullptr;
    bool leaveAfterTwo = false;
    void onNextFrame() override {
        ++frames;
        if (leaveAfterTwo && frames == 2)
            host->unregisterTimelineHandler(this);
    }
};
}  // namespace

// With the timer off, only runTimelineFrame advances the timeline. The second registration of a is
// ignored, so a counts 5 rather than 10. b leaves during its second frame, so one handler remains.
TEST_F(HostWindow, TheTimelineCallsItsHandlersOncePerFrame) {
    HostWnd w(QStringLiteral("LAYOUT:t"));
    w.setTimelineTimerEnabled(false);
    Counter a, b;
    b.host = &w;
    b.leaveAfterTwo = true;
    w.registerTimelineHandler(&a);
    w.registerTimelineHandler(&b);
    w.registerTimelineHandler(&a);  // once only
    for (int i = 0; i < 5; ++i)
        w.runTimelineFrame();
    EXPECT_EQ(a.frames, 5);
    EXPECT_EQ(b.frames, 2);
    EXPECT_EQ(w.timelineHandlerCount(), 1);
}

// A layout nested far deeper than any window (a damaged file) is built down to the depth limit
// and the rest is skipped and said; before the limit the builder and the widgets' own
// recursion ran out of stack.
TEST_F(HostWindow, ALayoutNestedBeyondTheDepthLimitIsCutThereAndSaysSo) {
    constexpr int kLevels = 100000;
    QByteArray text = "<layout size='10,10'>";
    // Each level takes 17 bytes ("<window>" is 8, "</window>" is 9); the 64 extra bytes cover the
    // layout tags.
    text.reserve(kLevels * 17 + 64);
    for (int i = 0; i < kLevels; ++i) {
        text += "<window>";
    }
    for (int i = 0; i < kLevels; ++i) {
        text += "</window>";
    }
    text += "</layout>";
    DiagnosticCatcher diag;
    HostWnd w(QStringLiteral("layout:deep"));
    EXPECT_FALSE(w.createFromBuffer(text, QStringLiteral("deep.xml")));
    ASSERT_NE(w.root(), nullptr);
    // The nesting is a single chain, so the number of windows built equals the depth limit.
    EXPECT_EQ(w.root()->findChildren<Window*>().size(), LayoutBuilder::kMaxDepth);
    EXPECT_TRUE(diag.contains(QStringLiteral("nested deeper than 64 levels")))
        << diag.messages().join('\n').toStdString();
    // Destroys a window that holds the full chain down to the limit.
    w.destroyWindow();
}
