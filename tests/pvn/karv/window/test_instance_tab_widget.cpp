// The instance pages' tab widget: a page whose panes are made anew repaints no tab bar (it
// measures every tab's title at each paint), while a change that moves the bar or the pages
// still lays them out.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "window/karv_instance_tab_widget.h"

namespace {

// Each case builds a shown widget with 200 tabs, applies one change, drains the event queue, then
// checks where bar and pages lie and how many paint events the bar got. The paint counter is
// installed on the bar only after the first settling, so it starts at zero with the widget already
// drawn. A new fixture per case keeps fonts and counts from carrying over.
class PAINTS : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++count;
        }
        // False passes the event on, so the bar still paints while it is counted.
        return false;
    }
    int count = 0;
};

// The layout requests a change posts, the requests they post in turn, and the paints.
void settle()
{
    // Handling one posted event can post another, such as a layout request handed up to a parent,
    // so a single round could stop halfway.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

struct TABS {
    TABS()
    {
        tabs.setTabPosition(QTabWidget::South);
        tabs.setElideMode(Qt::ElideRight);
        tabs.setUsesScrollButtons(true);
        for (int i = 0; i < 200; ++i) {
            auto* page = new QWidget;
            page->setLayout(new QVBoxLayout);
            page->layout()->addWidget(new QLabel(QStringLiteral("pane of instance %1").arg(i)));
            tabs.addTab(page, QStringLiteral("instance_%1").arg(i));
        }
        tabs.resize(640, 360);
        tabs.show();
        settle();
        tabs.tabBar()->installEventFilter(&paints);
    }
    // Direct children only, so that a stacked widget nested inside a page could not be taken for
    // the tab widget's own.
    QWidget* pages() const { return tabs.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly); }
    // The bar at its own height along the widget's foot, the pages above it.
    ::testing::AssertionResult laid_out() const
    {
        const QRect bar = tabs.tabBar()->geometry();
        const QRect stack = pages()->geometry();
        if (bar.height() != tabs.tabBar()->sizeHint().height()) {
            return ::testing::AssertionFailure() << "bar " << bar.height() << " high for its "
                                                 << tabs.tabBar()->sizeHint().height();
        }
        // QRect::bottom() is top + height - 1, so the last row of a 360 high widget is 359. With
        // the bar's top at 330, pages ending at 329 pass and at 330 overlap.
        if (bar.bottom() > tabs.height() - 1 || stack.bottom() >= bar.top() || stack.height() <= 0) {
            return ::testing::AssertionFailure() << "pages " << stack.top() << ".." << stack.bottom() << ", bar "
                                                 << bar.top() << ".." << bar.bottom() << " in " << tabs.height();
        }
        return ::testing::AssertionSuccess();
    }
    KARV_INSTANCE_TAB_WIDGET tabs;
    // Declared after tabs and so destroyed first; Qt drops a destroyed filter from the bar.
    PAINTS paints;
};

TEST(InstanceTabWidget, APageMadeAnewRepaintsNoTabBarAndAMovedBarIsLaidOut)
{
    const struct {
        const char* what;
        std::function<void(TABS&)> change;
        bool bar_painted;
    } cases[] = {
        {"the shown page's panes made anew, taller",
         [](TABS& t) {
             QWidget* page = t.tabs.currentWidget();
             // Deleted at once, not later, so the search after the change can find only the new
             // label.
             delete page->findChild<QLabel*>();
             auto* label = new QLabel(QStringLiteral("a new pane"));
             label->setMinimumHeight(120);
             page->layout()->addWidget(label);
         },
         false},
        {"the bar's font doubled",
         [](TABS& t) {
             QFont font = t.tabs.tabBar()->font();
             font.setPointSizeF(font.pointSizeF() * 2);
             t.tabs.tabBar()->setFont(font);
         },
         true},
        {"the bar's font doubled while hidden, then shown",
         [](TABS& t) {
             t.tabs.hide();
             QFont font = t.tabs.tabBar()->font();
             font.setPointSizeF(font.pointSizeF() * 2);
             t.tabs.tabBar()->setFont(font);
             // Delivers the layout requests while the widget is hidden, so the later show has to
             // bring the bar to its new height.
             settle();
             t.tabs.show();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TABS t;
        ASSERT_TRUE(t.laid_out());
        // A copy, so it keeps the geometry from before the change.
        const QRect bar = t.tabs.tabBar()->geometry();
        c.change(t);
        settle();
        EXPECT_TRUE(t.laid_out());
        if (c.bar_painted) {
            EXPECT_GT(t.tabs.tabBar()->height(), bar.height());
            EXPECT_GT(t.paints.count, 0) << "the grown bar is drawn";
            continue;
        }
        EXPECT_EQ(t.tabs.tabBar()->geometry(), bar);
        EXPECT_EQ(t.paints.count, 0) << "the tab bar repainted for a page's panes";
        // The page itself laid out its new pane.
        const QLabel* pane = t.tabs.currentWidget()->findChild<QLabel*>();
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_GE(pane->height(), 120);
        // Both rectangles are in the page's own coordinates.
        EXPECT_TRUE(t.tabs.currentWidget()->rect().contains(pane->geometry()));
    }
}

}  // namespace
