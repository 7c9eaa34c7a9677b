// The stand-alone window on the example, walked by keys alone: each key goes to the widget
// that has the focus (or to the open menu), as a keyboard user's keys go. The instance tab
// bar's arrow keys step through every instance and keep the focus on the bar; Tab and
// Shift+Tab reach every control of the shown page, the advanced trigger page's Object Library
// included; the focus goes with a pane made anew; Alt+F, E opens Export where the shown page
// shows a capture.
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/karv_tx_manager.h"
#include "malq_action.h"
#include "malq_message_box.h"
#include "support/karv_standalone_window_test_support.h"
#include "support/karv_test_support.h"
#include "wend_data_log.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

namespace {
bool inside(const QWidget* widget, const char* class_name)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->inherits(class_name)) {
            return true;
        }
    }
    return false;
}

// The widget and its parents' classes, for a failure's message.
std::string describe(const QWidget* widget)
{
    if (widget == nullptr) {
        return "no widget";
    }
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
        text += QStringLiteral(" \"%1\"").arg(bar->tabText(bar->currentIndex()));
    }
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        text += QStringLiteral(" < ") + QString::fromLatin1(parent->metaObject()->className());
    }
    return text.toStdString();
}

// Notes each dialog the window shows and cancels it, as a user backing out does.
class DIALOG_WATCH : public QObject {
public:
    DIALOG_WATCH() { qApp->installEventFilter(this); }
    ~DIALOG_WATCH() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(object);
        if (event->type() == QEvent::Show && dialog != nullptr) {
            shown << dialog->windowTitle();
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(0, dialog, [guard] {
                if (guard) {
                    guard->reject();
                }
            });
        }
        return false;
    }
};

class KeyboardWalk : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        previous_hook = malq_set_message_box_hook([](const QString&, int) {});
        frame = karv_open_standalone_window(EXAMPLE_SESSION, 1366, 768);
        ASSERT_NE(frame, nullptr);
        manager = frame->get_tx_manager();
        layout = frame->get_layout_widget();
        instance_bar = layout->get_instance_tab_widget()->tabBar();
        QApplication::setActiveWindow(frame.get());
        ASSERT_NO_FATAL_FAILURE(karv_deliver_pending_events());
        ASSERT_EQ(QApplication::activeWindow(), frame.get());
        for (int i = 0; i < session()->get_num_instances(); ++i) {
            if (!session()->is_power_up_view(i)) {
                names << QString::fromLocal8Bit(session()->get_instance_at(i, false)->get_name());
            }
        }
        ASSERT_EQ(names, QStringList({"demo_tap", "flow_tap", "adv_tap", "cpu_tap"}));
    }
    void TearDown() override
    {
        frame.reset();
        malq_set_message_box_hook(previous_hook);
        KARV_SETTINGS_TEST::TearDown();
    }
    WEND_TX_SESSION* session() const { return manager->get_tx_session(); }
    // Where a key goes: the open menu, else the widget with the focus.
    static QWidget* key_target()
    {
        QWidget* popup = QApplication::activePopupWidget();
        return popup != nullptr ? popup : QApplication::focusWidget();
    }
    // Sends the key to where it goes; `wait` lets what it started run before the next key.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool wait = true)
    {
        QWidget* target = key_target();
        ASSERT_NE(target, nullptr) << "no widget has the focus for key " << key;
        QTest::keyClick(target, key, modifiers);
        if (wait) {
            ASSERT_NO_FATAL_FAILURE(karv_deliver_pending_events());
        }
    }
    // Presses `key` until the focus is where `reached` says, at most `limit` times.
    static void press_until(Qt::Key key, const std::function<bool(QWidget*)>& reached, const char* what,
                            int limit = 200)
    {
        std::vector<std::string> visited;
        for (int i = 0; i < limit && !reached(QApplication::focusWidget()); ++i) {
            ASSERT_NO_FATAL_FAILURE(press(key));
            visited.push_back(describe(QApplication::focusWidget()));
        }
        std::string trail;
        for (const std::string& step : visited) {
            trail += "\n  " + step;
        }
        ASSERT_TRUE(reached(QApplication::focusWidget())) << what << " not reached; the keys visited:" << trail;
    }
    void tab_to_instance_bar()
    {
        press_until(Qt::Key_Tab, [this](QWidget* w) { return w == instance_bar; }, "the instance tab bar");
    }
    // Tab to the shown page's Data/Setup tab bar, then the arrow keys to its tab `title`.
    void show_page_tab(const QString& title)
    {
        ASSERT_NO_FATAL_FAILURE(press_until(
            Qt::Key_Tab, [this](QWidget* w) { return w != nullptr && w == page_tab_bar(); }, "the page's tab bar"));
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
            for (int i = 0; i < 8 && page_tab_bar()->tabText(page_tab_bar()->currentIndex()) != title; ++i) {
                ASSERT_NO_FATAL_FAILURE(press(key));
            }
        }
        ASSERT_EQ(page_tab_bar()->tabText(page_tab_bar()->currentIndex()), title);
    }
    void show_instance(const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(tab_to_instance_bar());
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
            for (int i = 0; i < names.size() && instance_bar->tabText(instance_bar->currentIndex()) != name; ++i) {
                ASSERT_NO_FATAL_FAILURE(press(key));
            }
        }
        ASSERT_EQ(instance_bar->tabText(instance_bar->currentIndex()), name);
    }
    QTabBar* page_tab_bar() const
    {
        QTabWidget* tabs = layout->get_data_setup_tab_widget(-1);
        return tabs != nullptr ? tabs->tabBar() : nullptr;
    }
    QWidget* shown_page() const { return layout->get_instance_tab_widget()->currentWidget(); }
    QString shown_instance_name() const
    {
        return QString::fromLocal8Bit(manager->get_tx_instance()->get_name());
    }
    // The controls of the shown page reached by pressing `key` from the widget with the focus
    // until the focus is back there, in the order reached.
    std::vector<QWidget*> page_controls_walked(Qt::Key key)
    {
        QWidget* start = QApplication::focusWidget();
        std::vector<QWidget*> walked;
        for (int i = 0; i < 300; ++i) {
            press(key);
            QWidget* now = QApplication::focusWidget();
            if (now == start) {
                return walked;
            }
            if (now != nullptr && shown_page()->isAncestorOf(now)) {
                walked.push_back(now);
            }
        }
        ADD_FAILURE() << "the keys never came back to " << describe(start);
        return walked;
    }

    MALQ_MESSAGE_BOX_HOOK previous_hook;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_LAYOUT_WIDGET* layout = nullptr;
    QTabBar* instance_bar = nullptr;
    QStringList names;
};

// Right across every instance and once past the last, Left back and once past the first,
// Ctrl+Tab and Ctrl+Shift+Tab: the focus stays on the instance tab bar, the page shown is the instance's with its panes, on the
// tab the user left it on (demo_tap on Data, the others on Setup, as the example stores them);
// a key at a time and typed ahead of the window alike.
TEST_F(KeyboardWalk, TheInstanceTabBarsArrowKeysStepEveryInstanceWithTheFocusKept)
{
    ASSERT_NO_FATAL_FAILURE(show_page_tab(QStringLiteral("Data")));
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Backtab));
    ASSERT_EQ(QApplication::focusWidget(), instance_bar) << describe(QApplication::focusWidget());
    const auto page_tab = [](const QString& name) { return name == "demo_tap" ? "Data" : "Setup"; };
    struct STEP {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const std::vector<STEP> steps = {
        {"Right", Qt::Key_Right, none, 1},
        {"Right", Qt::Key_Right, none, 2},
        {"Right", Qt::Key_Right, none, 3},
        {"Right", Qt::Key_Right, none, 3},
        {"Left", Qt::Key_Left, none, 2},
        {"Left", Qt::Key_Left, none, 1},
        {"Left", Qt::Key_Left, none, 0},
        {"Left", Qt::Key_Left, none, 0},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (bool typed_ahead : {false, true}) {
        SCOPED_TRACE(typed_ahead ? "typed ahead" : "a key at a time");
        for (const STEP& step : steps) {
            SCOPED_TRACE(std::string(step.keys) + " to " + names[step.tab].toStdString());
            ASSERT_NO_FATAL_FAILURE(press(step.key, step.modifiers, !typed_ahead));
            if (typed_ahead) {
                ASSERT_EQ(QApplication::focusWidget(), instance_bar) << describe(QApplication::focusWidget());
                continue;
            }
            ASSERT_EQ(QApplication::focusWidget(), instance_bar) << describe(QApplication::focusWidget());
            EXPECT_EQ(instance_bar->tabText(instance_bar->currentIndex()), names[step.tab]);
            EXPECT_EQ(shown_instance_name(), names[step.tab]);
            ASSERT_NE(page_tab_bar(), nullptr);
            EXPECT_TRUE(shown_page()->isAncestorOf(page_tab_bar()) && page_tab_bar()->isVisible());
            EXPECT_EQ(page_tab_bar()->tabText(page_tab_bar()->currentIndex()), page_tab(names[step.tab]));
        }
        ASSERT_NO_FATAL_FAILURE(karv_deliver_pending_events());
        EXPECT_EQ(QApplication::focusWidget(), instance_bar) << describe(QApplication::focusWidget());
        EXPECT_EQ(shown_instance_name(), names[0]);
        ASSERT_NE(page_tab_bar(), nullptr);
        EXPECT_EQ(page_tab_bar()->tabText(page_tab_bar()->currentIndex()), "Data");
    }
}

// From demo_tap's instance tab: Right twice to adv_tap, Tab to its page's tab bar, Right to
// "Advanced Trigger 1": the next Tab reaches the Object Library.
TEST_F(KeyboardWalk, TabFromTheAdvancedTriggerTabReachesTheObjectLibrary)
{
    ASSERT_NO_FATAL_FAILURE(tab_to_instance_bar());
    ASSERT_EQ(instance_bar->tabText(instance_bar->currentIndex()), "demo_tap");
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Right));
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Right));
    ASSERT_EQ(shown_instance_name(), "adv_tap");
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    ASSERT_NE(page_tab_bar(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), page_tab_bar()) << describe(QApplication::focusWidget());
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Right));
    ASSERT_EQ(page_tab_bar()->tabText(page_tab_bar()->currentIndex()), "Advanced Trigger 1");
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    EXPECT_TRUE(inside(QApplication::focusWidget(), "KARV_OPERATOR_WIDGET")) << describe(QApplication::focusWidget());
}

// On each kind of page, Tab and Shift+Tab from its tab bar round the window and back reach
// every control the page shows that takes the Tab key, the same ones, each once. (The
// state-flow editor keeps Tab for its text, as editors do.)
TEST_F(KeyboardWalk, TabAndShiftTabReachEveryControlOfTheShownPage)
{
    struct CASE {
        const char* instance;
        const char* tab;
        const char* pane;  // a pane of that tab the walk must reach
    };
    const CASE cases[] = {
        {"demo_tap", "Data", "KARV_LOG_WIDGET"},
        {"demo_tap", "Setup", "KARV_CONFIG_WIDGET"},
        {"adv_tap", "Advanced Trigger 1", "KARV_OPERATOR_WIDGET"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.instance) + " on " + c.tab);
        ASSERT_NO_FATAL_FAILURE(show_instance(QString::fromLatin1(c.instance)));
        ASSERT_NO_FATAL_FAILURE(show_page_tab(QString::fromLatin1(c.tab)));
        QTabBar* start = page_tab_bar();
        // Every control the page shows that takes the Tab key, read from the widgets themselves.
        QSet<QWidget*> shown_controls;
        for (QWidget* widget : shown_page()->findChildren<QWidget*>()) {
            // Of a group of radio buttons, Tab stops at the checked one; the arrows move in it.
            const auto* button = qobject_cast<QRadioButton*>(widget);
            const bool other_radio = button != nullptr && button->autoExclusive() && !button->isChecked();
            if (widget != start && !other_radio && widget->isVisible() && widget->isEnabled() &&
                widget->focusProxy() == nullptr && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
                shown_controls.insert(widget);
            }
        }
        const std::vector<QWidget*> forward = page_controls_walked(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), start);
        const std::vector<QWidget*> backward = page_controls_walked(Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), start);
        EXPECT_TRUE(std::any_of(forward.begin(), forward.end(), [&c](QWidget* w) { return inside(w, c.pane); }))
            << "Tab never reached the " << c.pane;
        const QSet<QWidget*> by_tab(forward.begin(), forward.end());
        const QSet<QWidget*> by_shift_tab(backward.begin(), backward.end());
        for (QWidget* control : shown_controls) {
            EXPECT_TRUE(by_tab.contains(control)) << "Tab misses " << describe(control);
            EXPECT_TRUE(by_shift_tab.contains(control)) << "Shift+Tab misses " << describe(control);
        }
        for (QWidget* control : by_tab + by_shift_tab) {
            EXPECT_TRUE(by_tab.contains(control) && by_shift_tab.contains(control))
                << "only one of Tab and Shift+Tab reaches " << describe(control);
        }
        EXPECT_EQ(forward.size(), static_cast<size_t>(by_tab.size())) << "Tab visits a control twice";
        EXPECT_EQ(backward.size(), static_cast<size_t>(by_shift_tab.size())) << "Shift+Tab visits a control twice";
    }
}

// A key that makes the panes anew under the focus: the focus goes on in the new panes, on
// the same control where it stands again, else on the new page's first control.
TEST_F(KeyboardWalk, TheFocusGoesOnInPanesMadeAnew)
{
    // Ctrl+Tab from demo_tap's Data Log pane shows flow_tap's page, made then.
    ASSERT_NO_FATAL_FAILURE(press_until(
        Qt::Key_Tab, [](QWidget* w) { return inside(w, "KARV_LOG_WIDGET"); }, "demo_tap's Data Log pane"));
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab, Qt::ControlModifier));
    ASSERT_EQ(shown_instance_name(), "flow_tap");
    ASSERT_NE(page_tab_bar(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), page_tab_bar()) << describe(QApplication::focusWidget());

    // A new storage qualifier type, chosen with Down on its list, makes the page's panes anew.
    ASSERT_NO_FATAL_FAILURE(press_until(
        Qt::Key_Tab, [](QWidget* w) { return inside(w, "KARV_STORAGE_COMBO_BOX"); },
        "the storage qualifier's type"));
    auto* type = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(type, nullptr);
    const QString before = type->currentText();
    QPointer<QTabBar> old_bar = page_tab_bar();
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Down));
    ASSERT_TRUE(old_bar.isNull()) << "the choice no longer makes the panes anew: the case shows nothing";
    QWidget* now = QApplication::focusWidget();
    ASSERT_TRUE(inside(now, "KARV_STORAGE_COMBO_BOX")) << describe(now);
    EXPECT_TRUE(shown_page()->isAncestorOf(now));
    EXPECT_NE(qobject_cast<QComboBox*>(now)->currentText(), before);
    // The next Tab goes on in the pane.
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    EXPECT_TRUE(inside(QApplication::focusWidget(), "KARV_CONFIG_WIDGET")) << describe(QApplication::focusWidget());
}

// Alt+F, E on each page reached by keys: Export is on, and opens its dialog, where the page
// shows a capture of its instance (the session's own log holding data) on its Data tab, and
// is off, opening nothing, elsewhere.
TEST_F(KeyboardWalk, AltFEOpensExportWhereTheShownPageShowsACapture)
{
    struct CASE {
        const char* instance;
        const char* tab;
        bool data;    // the instance's log holds a capture
        bool export_on;
    };
    const CASE cases[] = {
        {"demo_tap", "Data", true, true},   {"demo_tap", "Setup", true, false},
        {"flow_tap", "Data", false, false}, {"adv_tap", "Advanced Trigger 1", false, false},
        {"cpu_tap", "Data", true, true},
    };
    QAction* export_item = manager->get_action(MALQ_ACTION_EXPORT);
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.instance) + " on " + c.tab);
        ASSERT_NO_FATAL_FAILURE(show_instance(QString::fromLatin1(c.instance)));
        ASSERT_NO_FATAL_FAILURE(show_page_tab(QString::fromLatin1(c.tab)));
        const WEND_DATA_LOG* log = session()->get_log_at(manager->get_current_instance_index(), false);
        ASSERT_EQ(log != nullptr && log->is_data_available(false), c.data) << "the example changed";

        DIALOG_WATCH watch;
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_F, Qt::AltModifier));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
        ASSERT_TRUE(menu->actions().contains(export_item));
        EXPECT_EQ(export_item->isEnabled(), c.export_on);
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_E));
        EXPECT_EQ(watch.shown, c.export_on ? QStringList{"Export"} : QStringList{});
        while (QApplication::activePopupWidget() != nullptr) {
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Escape));
        }
        // The window system gives the window back its activation when the dialog goes.
        QApplication::setActiveWindow(frame.get());
        ASSERT_NO_FATAL_FAILURE(karv_deliver_pending_events());
        if (qobject_cast<QMenuBar*>(QApplication::focusWidget()) != nullptr) {
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Escape));
        }
        ASSERT_NE(QApplication::focusWidget(), nullptr);
    }
}
}  // namespace
