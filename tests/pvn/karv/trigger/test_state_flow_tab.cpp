// The example session in a window: the state-based instance's tab holds the diagram, the
// state pane and the resources pane, filled from its flow.
#include <QCoreApplication>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "glnd_project.h"
#include "trigger/karv_diagram_widget.h"
#include "window/karv_layout_widget.h"
#include "trigger/karv_resources_widget.h"
#include "trigger/karv_state.h"
#include "trigger/karv_state_list_widget.h"
#include "window/karv_frame_wnd.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "trigger/karv_state_text_edit.h"
#include "trigger/karv_state_widget.h"
#include "trigger/karv_tree_widget.h"
#include "pellow_test_seam.h"

namespace {
class StateFlowTab : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
        frame = std::make_unique<KARV_FRAME_WND>();
    }
    void TearDown() override
    {
        frame.reset();
        glnd_close_project();
        KARV_SETTINGS_TEST::TearDown();
    }
    std::unique_ptr<KARV_FRAME_WND> frame;
    MSG_TEST_SEAM seam;
};

TEST_F(StateFlowTab, TheExampleShowsItsFlowInTheThreePanes)
{
    ASSERT_TRUE(frame->open_file(QStringLiteral(DEMO_DIR "/demo.lmq")));
    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    QTabWidget* instances = layout->get_instance_tab_widget();
    // The tabs are built on the queued broadcast of the opening.
    QCoreApplication::processEvents();
    ASSERT_EQ(instances->count(), 4);
    instances->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->get_tx_manager()->get_current_instance_index(), 1);
    QTabWidget* tabs = layout->get_data_setup_tab_widget(1);
    ASSERT_NE(tabs, nullptr);
    const int flow_tab = tabs->count() - 1;
    ASSERT_EQ(tabs->tabText(flow_tab), QStringLiteral("State-Based Trigger Flow"));
    auto* splitter = qobject_cast<QSplitter*>(tabs->widget(flow_tab));
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 3);
    auto* diagram = qobject_cast<KARV_DIAGRAM_WIDGET*>(splitter->widget(0));
    auto* state = qobject_cast<KARV_STATE_WIDGET*>(splitter->widget(1));
    auto* resources = qobject_cast<KARV_RESOURCES_WIDGET*>(splitter->widget(2));
    ASSERT_TRUE(diagram && state && resources);

    KARV_STATE_LIST_WIDGET* list = diagram->m_state_list;
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("ST3"));
    // ST1 goes to ST2, ST2 to ST3, and ST3 triggers.
    EXPECT_EQ(list->get_state(2)->successors, QList<KARV_STATE*>{list->get_state(3)});
    EXPECT_TRUE(list->get_state(3)->successors.isEmpty());
    EXPECT_TRUE(list->get_state(3)->reached);
    EXPECT_EQ(resources->m_flag_list->topLevelItem(0)->text(0), QStringLiteral("f1"));
    EXPECT_EQ(resources->m_counter_list->topLevelItem(0)->text(0), QStringLiteral("c1"));
    EXPECT_FALSE(state->m_scroll_area->widget()->findChildren<KARV_STATE_TEXT_EDIT*>().isEmpty());

    state->on_timer();
    EXPECT_FALSE(state->m_error.has_error) << state->m_error.message.toStdString();
}
}  // namespace
