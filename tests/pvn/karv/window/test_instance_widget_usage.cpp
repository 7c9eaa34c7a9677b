// The Instance Manager's resource columns with the device's memory figures from an
// environment file: per-row blocks, "Can't fit" from the overflowing row on, "NA", the
// slicing of a too-wide "Auto" buffer, disabled rows, the header forms and the selection.
#include <QFile>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "jesp_environment.h"
#include "pellow_test_seam.h"
#include "support/karv_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_signal_set.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"

namespace {
// demo_tap: 68 bits wide, flow_tap: 6 bits wide, both 1024 samples deep.
class InstanceUsage : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        harw_create_manager();
        // demo_tap and flow_tap only, whatever the example holds besides.
        ASSERT_TRUE(session_dir.isValid());
        const QByteArray session = karv_session_with_first_instances(EXAMPLE_SESSION, 2, session_dir);
        ASSERT_TRUE(manager->open_document(session.constData(), nullptr, nullptr));
        pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        frame.reset();
        harw_close_project();
        JESP_ENVIRONMENT::use_default();
        KARV_SETTINGS_TEST::TearDown();
    }
    void environment(const std::string& text)
    {
        const QString path = dir.filePath(QStringLiteral("env.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
        file.close();
        std::string error;
        ASSERT_TRUE(JESP_ENVIRONMENT::load(path.toLocal8Bit().constData(), &error)) << error;
    }
    void ram_type(int instance, int type)
    {
        manager->get_session()->get_instance_at(instance)->get_data_instance()->get_global_signal_set()->set_quennel_ram_type(
            type);
    }
    std::string cell(int row, int column) { return pane->get_model()->item(row, column)->text().toStdString(); }
    std::string header(int column)
    {
        return pane->get_model()->headerData(column, Qt::Horizontal).toString().toStdString();
    }
    void refresh() { pane->on_update(nullptr, KARV_HINT_INSTANCE); }

    MSG_TEST_SEAM seam;
    QTemporaryDir dir;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    QTemporaryDir session_dir;
    KARV_INSTANCE_WIDGET* pane = nullptr;
};

TEST_F(InstanceUsage, TypedBlocksOverflowFromTheRowThatNoLongerFits)
{
    environment("ram small 640 100 0\nram medium 10240 7 0\nram large 147456 2 0\n");
    ram_type(0, 1);  // medium
    ram_type(1, 1);
    refresh();
    EXPECT_EQ(cell(0, 3), "1970 cells");
    EXPECT_EQ(cell(0, 4), "69632 bits");
    EXPECT_EQ(cell(0, 5), "0 blocks");
    EXPECT_EQ(cell(0, 6), "7 blocks");
    EXPECT_EQ(cell(1, 6), "Can't fit 1 blocks");
    EXPECT_EQ(cell(1, 5), "0 blocks");
    // Without a project the block totals are not known.
    EXPECT_EQ(header(3), "LEs: 2452");
    EXPECT_EQ(header(4), "Memory: 75776");
    EXPECT_EQ(header(5), "Small: NA");
    EXPECT_EQ(header(7), "Large: NA");

    // Small blocks for the second: both fit.
    ram_type(1, 2);
    refresh();
    EXPECT_EQ(cell(1, 5), "10 blocks");
    EXPECT_EQ(cell(1, 6), "0 blocks");
    EXPECT_EQ(cell(0, 6), "7 blocks");
}

TEST_F(InstanceUsage, AShapeTheEstimatorCannotPlaceReadsNA)
{
    environment("ram_max_width 16\n");
    ram_type(0, 3);  // large, but 68 bits is too wide
    refresh();
    for (int column : {5, 6, 7}) {
        EXPECT_EQ(cell(0, column), "NA") << column;
    }
    EXPECT_EQ(cell(1, 6), "1 blocks");  // flow_tap stays "Auto": 6 bits fit in one slice
}

TEST_F(InstanceUsage, AutoSplitsATooWideBufferIntoSlices)
{
    // 68 bits do not fit; two slices of 34 take 4 medium blocks each.
    environment("ram_max_width 40\n");
    refresh();
    EXPECT_EQ(cell(0, 6), "8 blocks");
    EXPECT_EQ(cell(0, 5), "0 blocks");
}

TEST_F(InstanceUsage, DisabledRowsShowZeroAndTheSelectionStays)
{
    QItemSelectionModel* selection = pane->get_table()->selectionModel();
    refresh();
    selection->clearSelection();
    selection->select(pane->get_model()->item(1)->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    manager->set_instance_enabled(0, false);
    refresh();
    EXPECT_EQ(cell(0, 3), "0 cells");
    EXPECT_EQ(cell(0, 4), "0 bits");
    for (int column : {5, 6, 7}) {
        EXPECT_EQ(cell(0, column), "0 blocks");
    }
    EXPECT_EQ(header(3), "LEs: 482");
    const QModelIndexList rows = selection->selectedRows(0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().row(), 1);
}

TEST_F(InstanceUsage, HeadersWithAProjectShowTotalsAndLimits)
{
    ASSERT_TRUE(harw_open_project(DEMO_DIR));
    environment("ram small 640 100 2\nram medium 10240 50 3\nram large 147456 4 0\n");
    refresh();
    // demo_tap 7 + flow_tap 1 medium blocks on top of the 3 in use.
    EXPECT_EQ(header(5), "Small: 2/100");
    EXPECT_EQ(header(6), "Medium: 11/50");
    EXPECT_EQ(header(7), "Large: 0/4");
    // A device that does not say its total: the totals alone.
    environment("ram small 640 2147483647 0\n");
    refresh();
    EXPECT_EQ(header(5), "Small: 0");
    EXPECT_EQ(header(6), "Medium: 8");
}
}  // namespace
