// The node finder on the example design: the view its title names, the name search, the
// elements its Insert button sends, and the modal picker with its scripted choices.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <string>

#include "glnd_project.h"
#include "larq_dialog.h"
#include "larq_picker.h"
#include "wikl_manager.h"

namespace {

// Every list the finder sends, while it lives.
class SENT {
public:
    // Only lists sent after construction are recorded, so a SENT has to exist before the click or
    // key press under test.
    explicit SENT(LARQ_DIALOG* finder)
    {
        QObject::connect(finder, &LARQ_DIALOG::on_selected_list, &m_context,
                         [this](const MALQ_INSTANCE_NAME_LIST& names) { lists.append(names); });
    }
    QList<MALQ_INSTANCE_NAME_LIST> lists;

private:
    // The connection's receiver: destroying it disconnects the lambda, which holds this. It is
    // declared after lists and so is destroyed first, while lists is still there.
    QObject m_context;
};

// Single bits of an element's flag word, combined with |: a tappable input is 0x4 | 0x80000000 =
// 0x80000004.
constexpr unsigned INPUT = 0x4, OUTPUT = 0x8, REG = 0x40, MEMORY = 0x20;
constexpr unsigned POST = 0x2000, TAPPABLE = 0x80000000u;

// Opens the demo project for each test and closes it afterwards. TearDown runs even when an ASSERT
// ends a test early, so neither the open project nor leftover scripted choices reach the next
// test.
class Finder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_PROJECT, &error)) << error;
    }
    void TearDown() override
    {
        // Scripted choices are kept outside the fixture; one left over would answer the next
        // test's picker in place of the dialog.
        larq_clear_scripted_choices();
        glnd_close_project();
    }

    // The elements Insert sends for the short paths.
    static MALQ_INSTANCE_NAME_LIST insert(LARQ_DIALOG* finder, const QStringList& paths)
    {
        // Drops the choice of an earlier call, so that a test can insert twice and compare each
        // list by itself.
        finder->clear_selected_node();
        EXPECT_TRUE(finder->select_short_paths(paths)) << paths.join(QLatin1Char(' ')).toStdString();
        SENT sent(finder);
        finder->get_insert_button()->click();
        // ADD_FAILURE is used because an ASSERT can only return from a void function. The empty
        // list returned here then fails the caller's size check.
        if (sent.lists.size() != 1) {
            ADD_FAILURE() << "Insert sent " << sent.lists.size() << " lists";
            return {};
        }
        return sent.lists.first();
    }
};

TEST_F(Finder, EachViewShowsItsOwnNodes)
{
    LARQ_DIALOG finder(nullptr, true);
    struct CASE {
        const char* title;
        QStringList present, absent;
    };
    // Each view is checked for a node the other lacks: clk_buf appears only after fitting,
    // uart|tx_state.IDLE only before synthesis. The rx_fifo paths cover a whole memory, one word
    // of it and one bit of that word.
    const CASE cases[] = {
        {LARQ_FILTER_PRE_SYNTHESIS,
         {"clk", "uart|tx_state.IDLE", "uart|rx_fifo", "uart|rx_fifo[2]", "uart|rx_fifo[2][5]", "led", "led[7]"},
         {"clk_buf"}},
        {LARQ_FILTER_POST_FITTING, {"clk", "clk_buf", "led"}, {"uart|tx_state.IDLE"}},
        // Any other title shows the post-fitting view.
        {"something else", {"clk_buf"}, {"uart|tx_state.IDLE"}},
    };
    for (const CASE& c : cases) {
        finder.set_filter(c.title);
        // The title is kept as given, even when it is none of the known ones and the view falls
        // back.
        EXPECT_EQ(finder.get_filter(), QString::fromUtf8(c.title));
        const QStringList shown = finder.get_shown_short_paths();
        for (const QString& path : c.present) {
            EXPECT_TRUE(shown.contains(path)) << c.title << ": " << path.toStdString();
        }
        for (const QString& path : c.absent) {
            EXPECT_FALSE(shown.contains(path)) << c.title << ": " << path.toStdString();
        }
        // Entities, state machines and records are shown but cannot be chosen.
        EXPECT_FALSE(shown.contains(QStringLiteral("uart")));
        EXPECT_FALSE(shown.contains(QStringLiteral("uart|tx_state")));
    }
    // The finder keeps no borrow of the design once the tree is filled.
    EXPECT_EQ(WIKL_MANAGER::get_wikl_manager(0)->get_borrow_count(LARQ_CLIENT), 0);
}

TEST_F(Finder, InsertSendsEachChosenObjectWithKindBoundsAndTheShownViewsFlags)
{
    LARQ_DIALOG finder(nullptr, true);
    finder.set_filter(LARQ_FILTER_PRE_SYNTHESIS);
    const MALQ_INSTANCE_NAME_LIST pre = insert(
        &finder, {"clk", "uart|rx_shift", "uart|rx_fifo", "uart|rx_fifo[1]", "timer|prescale", "led[3]"});
    // The order is the finder's, not the request's: led[3] is asked for last and comes second. The
    // kind goes with the number of dimensions: the whole rx_fifo has kind 2 with bounds 3..0 and
    // 7..0, while its word [1] has kind 1 and keeps only 7..0.
    const MALQ_INSTANCE_NAME_LIST expected_pre = {
        MALQ_INSTANCE_NAME("demo_top|clk", 0, INPUT | TAPPABLE),
        MALQ_INSTANCE_NAME("demo_top|led[3]", 0, OUTPUT | TAPPABLE),
        MALQ_INSTANCE_NAME("demo_top|uart|rx_shift", 1, REG, 7, 0),
        MALQ_INSTANCE_NAME("demo_top|uart|rx_fifo", 2, MEMORY, 3, 0, 7, 0),
        MALQ_INSTANCE_NAME("demo_top|uart|rx_fifo[1]", 1, MEMORY, 7, 0),
        MALQ_INSTANCE_NAME("demo_top|timer|prescale", 1, REG, 7, 0),
    };
    // The loop indexes both lists with one i, so a difference in length has to stop the test here.
    ASSERT_EQ(pre.size(), expected_pre.size());
    for (int i = 0; i < pre.size(); ++i) {
        EXPECT_EQ(pre[i].get_name(), expected_pre[i].get_name());
        EXPECT_EQ(pre[i].get_kind(), expected_pre[i].get_kind()) << i;
        unsigned a1, a2, b1, b2, e1, e2, f1, f2;
        pre[i].get_first_dimension(a1, a2);
        pre[i].get_second_dimension(b1, b2);
        expected_pre[i].get_first_dimension(e1, e2);
        expected_pre[i].get_second_dimension(f1, f2);
        // All four bounds are compared at once, so a failure prints both dimensions of the element
        // together.
        EXPECT_EQ((std::vector<unsigned>{a1, a2, b1, b2}), (std::vector<unsigned>{e1, e2, f1, f2})) << i;
        // The signal type, trigger-out and tappable bits are the design's; no post-fitting bit.
        EXPECT_EQ(pre[i].get_flag_word() & expected_pre[i].get_flag_word(), expected_pre[i].get_flag_word()) << i;
        EXPECT_EQ(pre[i].get_flag_word() & POST, 0u) << i;
    }

    finder.set_filter(LARQ_FILTER_POST_FITTING);
    // timer|prescale was 7..0 in the view before synthesis and is 3..0 here, which shows that the
    // bounds come from the view on display.
    const MALQ_INSTANCE_NAME_LIST post = insert(&finder, {"clk_buf", "timer|prescale"});
    ASSERT_EQ(post.size(), 2);
    EXPECT_EQ(post[0].get_name(), QStringLiteral("demo_top|clk_buf"));
    EXPECT_EQ(post[0].get_flag_word() & (POST | TAPPABLE), POST | TAPPABLE);
    unsigned msb, lsb;
    post[1].get_first_dimension(msb, lsb);
    EXPECT_EQ(msb, 3u);  // the fitted design kept four bits
    EXPECT_EQ(lsb, 0u);
}

TEST_F(Finder, TheSearchFiltersByShortPathAndChoosesOnlyShownObjects)
{
    LARQ_DIALOG finder(nullptr, true);
    finder.set_filter(LARQ_FILTER_PRE_SYNTHESIS);
    // Both nodes are chosen before any search is set, so the cases below also run over a standing
    // choice.
    ASSERT_TRUE(finder.select_short_paths({"clk", "uart|rx_ready"}));
    struct CASE {
        const char* text;
        QStringList shown;
    };
    // Case is ignored, * stands for any run of characters, and the text may match just a part of
    // the path: "ctrl|*.i" finds "ctrl|state.IDLE" although more letters follow the i.
    const CASE cases[] = {
        {"RX_READY", {"uart|rx_ready"}},
        {"ctrl|*.i", {"ctrl|state.IDLE"}},
        {"mem|a*k", {"mem|ack"}},
        {"no such node", {}},
    };
    for (const CASE& c : cases) {
        finder.set_search_text(QString::fromUtf8(c.text));
        EXPECT_EQ(finder.get_shown_short_paths(), c.shown) << c.text;
    }
    // A hidden choice is not sent; clearing the search shows everything again.
    finder.set_search_text(QStringLiteral("rx_ready"));
    const MALQ_INSTANCE_NAME_LIST chosen = finder.get_selected_list();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].get_name(), QStringLiteral("demo_top|uart|rx_ready"));
    finder.set_search_text(QString());
    // Hiding clk did not unselect it: the choice goes from two to one under the search and back to
    // two without it.
    EXPECT_EQ(finder.get_selected_list().size(), 2);
    EXPECT_GT(finder.get_shown_short_paths().size(), 100);
}

TEST_F(Finder, NothingChosenSendsNothingAndWithoutAProjectTheTreeIsEmpty)
{
    LARQ_DIALOG finder(nullptr, true);
    finder.set_filter(LARQ_FILTER_PRE_SYNTHESIS);
    SENT sent(&finder);
    EXPECT_FALSE(finder.get_insert_button()->isEnabled());
    // Qt ignores click() on a disabled button, so this also holds the finder to sending nothing.
    finder.get_insert_button()->click();
    EXPECT_TRUE(sent.lists.isEmpty());

    // The finder outlives the project here. Setting the same title again must still refill the
    // tree, now from no design. TearDown then closes once more with no project open.
    glnd_close_project();
    finder.set_filter(LARQ_FILTER_PRE_SYNTHESIS);
    EXPECT_EQ(finder.get_tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(finder.get_shown_short_paths().isEmpty());
}

// The first shown item whose short path is path.
QTreeWidgetItem* item_of(LARQ_DIALOG* finder, const QString& path)
{
    // Compares the short path stored in column 0 under Qt::UserRole + 1, not the row's text.
    // Module rows carry it too, so "timer" can be looked up. The result is null when no row
    // matches, and callers check for that.
    QTreeWidgetItemIterator it(finder->get_tree());
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole + 1).toString() == path) {
            return *it;
        }
    }
    return nullptr;
}

TEST_F(Finder, ReturnInsertsTheChoiceWhereverTheFocusIsAndKeepsTheFinderOpen)
{
    // A new finder for each focus, so the choice, visibility and result of the first round cannot
    // affect the second.
    for (const char* focus : {"search", "tree"}) {
        LARQ_DIALOG finder(nullptr, true);
        finder.set_filter(LARQ_FILTER_PRE_SYNTHESIS);
        finder.show();
        QApplication::processEvents();
        ASSERT_TRUE(finder.select_short_paths({"uart|rx_shift"}));
        QWidget* target = std::string(focus) == "search" ? static_cast<QWidget*>(finder.get_search_edit())
                                                         : static_cast<QWidget*>(finder.get_tree());
        target->setFocus();
        SENT sent(&finder);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key at once and does not take ownership, so the event can live on
        // the stack.
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
        // Exactly one list: a key handled both by the focused widget and by the dialog's default
        // button would send two.
        ASSERT_EQ(sent.lists.size(), 1) << focus;
        ASSERT_EQ(sent.lists.first().size(), 1) << focus;
        EXPECT_EQ(sent.lists.first().first().get_name(), QStringLiteral("demo_top|uart|rx_shift")) << focus;
        EXPECT_TRUE(finder.isVisible()) << focus;
        // QDialog::accept would hide the dialog and set the result to 1, so 0 shows that Return
        // did not accept it.
        EXPECT_EQ(finder.result(), 0) << focus;
    }
    // Nothing chosen: Return neither inserts nor closes.
    LARQ_DIALOG finder(nullptr, true);
    finder.set_filter(LARQ_FILTER_PRE_SYNTHESIS);
    finder.show();
    QApplication::processEvents();
    SENT sent(&finder);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(finder.get_search_edit(), &press);
    EXPECT_TRUE(sent.lists.isEmpty());
    EXPECT_TRUE(finder.isVisible());
}

TEST_F(Finder, AModuleRowSaysWhyItCannotBeChosen)
{
    LARQ_DIALOG finder(nullptr, true);
    finder.set_filter(LARQ_FILTER_PRE_SYNTHESIS);
    finder.resize(600, 900);
    finder.show();
    QApplication::processEvents();
    QTreeWidget* tree = finder.get_tree();
    for (const char* module : {"timer", "uart"}) {
        QTreeWidgetItem* row = item_of(&finder, QString::fromUtf8(module));
        ASSERT_NE(row, nullptr) << module;
        EXPECT_TRUE(row->toolTip(0).contains(QStringLiteral("is a module"))) << module;
        EXPECT_TRUE(row->toolTip(0).startsWith(row->text(0))) << module;
        // The row has to be scrolled into view and laid out before its rectangle is read, or the
        // click would not land on it.
        tree->scrollToItem(row);
        const QPoint at = tree->visualItemRect(row).center();
        // The last button argument is the state after the event: the left button is down after the
        // press, and none is after the release.
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // Item views take mouse events on their viewport, and visualItemRect gives viewport
        // coordinates, so the point needs no conversion.
        QApplication::sendEvent(tree->viewport(), &press);
        QApplication::sendEvent(tree->viewport(), &release);
        EXPECT_FALSE(row->isSelected()) << module;
        EXPECT_EQ(finder.get_note(), row->toolTip(0)) << module;
    }
    // A node that can be chosen has no such text, and choosing it clears the note.
    QTreeWidgetItem* node = item_of(&finder, QStringLiteral("uart|rx_shift"));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->toolTip(0).isEmpty());
    // The note still holds the text of the uart row clicked last, so an empty note below means
    // that this choice cleared it.
    ASSERT_TRUE(finder.select_short_paths({"uart|rx_shift"}));
    EXPECT_TRUE(finder.get_note().isEmpty());
}

TEST_F(Finder, ThePickerAnswersScriptedChoicesInTurn)
{
    const MALQ_INSTANCE_NAME_LIST first = {MALQ_INSTANCE_NAME("demo_top|clk", 0, INPUT)};
    larq_push_scripted_choice(first);
    // An empty list plays the part of a cancelled dialog.
    larq_push_scripted_choice({});
    MALQ_INSTANCE_NAME_LIST out;
    larq_dyn_node_finder_dialog_instance_name_widget(nullptr, &out, LARQ_FILTER_POST_FITTING);
    EXPECT_EQ(out, first);
    // The title is recorded even when a script answers and no dialog is shown.
    EXPECT_EQ(larq_get_last_picker_filter(), QLatin1String(LARQ_FILTER_POST_FITTING));
    larq_dyn_node_finder_dialog_instance_name_widget(nullptr, &out, LARQ_FILTER_PRE_SYNTHESIS);
    EXPECT_EQ(out, first);  // a cancelled pick adds nothing
    // Each call used up one entry, in the order pushed, so none of the two is left.
    EXPECT_EQ(larq_get_scripted_choice_count(), 0);
}

TEST_F(Finder, ThePickerRunsTheFinderModallyOverTheTitledView)
{
    // Without a script the dialog comes up modally; the user searches, chooses and inserts.
    bool ran = false;
    // The picker call below blocks until its dialog closes, so the user's steps are queued first
    // and run from the dialog's own event loop.
    QTimer::singleShot(0, [&ran]() {
        auto* finder = qobject_cast<LARQ_DIALOG*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test; ran then stays false and is
        // checked after the picker returns.
        ASSERT_NE(finder, nullptr);
        ran = true;
        EXPECT_TRUE(finder->is_pre_synthesis_view());
        // The text is set in the edit itself, as typing would do, so the edit's link to the filter
        // is tested too.
        finder->get_search_edit()->setText(QStringLiteral("tx_state"));
        EXPECT_TRUE(finder->select_short_paths({"uart|tx_state.START"}));
        // In the modal picker Insert also has to close the dialog, or the call below would not
        // return.
        finder->get_insert_button()->click();
    });
    MALQ_INSTANCE_NAME_LIST out;
    larq_dyn_node_finder_dialog_instance_name_widget(nullptr, &out, LARQ_FILTER_PRE_SYNTHESIS);
    EXPECT_TRUE(ran);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].get_name(), QStringLiteral("demo_top|uart|tx_state.START"));

    // Cancel leaves the list as it was.
    QTimer::singleShot(0, []() {
        if (auto* finder = qobject_cast<LARQ_DIALOG*>(QApplication::activeModalWidget())) {
            // A node is chosen before the cancel, so the size staying at 1 shows that the choice
            // was dropped and the earlier pick kept.
            finder->select_short_paths({"clk"});
            finder->reject();
        }
    });
    larq_dyn_node_finder_dialog_instance_name_widget(nullptr, &out, LARQ_FILTER_PRE_SYNTHESIS);
    EXPECT_EQ(out.size(), 1);
}

}  // namespace
