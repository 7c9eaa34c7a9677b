// The list file: its text for small captures, its name, and who opens it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/karv_list_file.h"
#include "pellow_test_seam.h"
#include "rilt_app.h"
#include "rilt_frame_mgr.h"
#include "rilt_prj_ui_mgr.h"
#include "support/karv_view_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"

namespace {

WEND_DATA_NODE leaf(const char* name, int depth = 0)
{
    WEND_DATA_NODE node;
    node.name = name;
    node.depth = depth;
    return node;
}

WEND_DATA_NODE group_row(const char* name, bool expanded, int display_type = WEND_GTYPE_HEX)
{
    WEND_DATA_NODE node = leaf(name);
    node.group = true;
    node.expanded = expanded;
    node.group_display_type = display_type;
    return node;
}

QStringList g_opened;
bool record_open(const QString& path)
{
    g_opened << path;
    return true;
}

class ListFileTest : public KARV_VIEW_TEST {
protected:
    void SetUp() override
    {
        KARV_VIEW_TEST::SetUp();
        ASSERT_TRUE(dir.isValid());
        previous_dir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        g_opened.clear();
        previous_opener = KARV_VIEW::set_list_file_opener(record_open);
        set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
    }
    void TearDown() override
    {
        KARV_VIEW::set_list_file_opener(previous_opener);
        QDir::setCurrent(previous_dir);
        KARV_VIEW_TEST::TearDown();
    }

    // The rows, and a log of the samples whose bits come from bit(wire, sample).
    template <class BITS>
    WEND_DATA_LOG* capture(const std::vector<WEND_DATA_NODE>& rows, int samples, BITS bit)
    {
        EXPECT_TRUE(set->get_nodes().set_rows(rows));
        set->set_sample_depth(samples);
        WEND_DATA_LOG* log = manager->get_trigger_object()->get_data_trigger()->create_log(nullptr);
        const int width = set->get_data_wire_width();
        EXPECT_TRUE(log->set_data_size(samples, width));
        for (int w = 0; w < width; ++w) {
            for (int s = 0; s < samples; ++s) {
                log->set_bit(w, s, bit(w, s));
            }
        }
        log->set_data_available(true);
        manager->set_view_log(0, log);
        manager->set_instance(0);
        return log;
    }

    std::string write(const QString& name = QStringLiteral("list.txt"))
    {
        EXPECT_TRUE(KARV_VIEW::write_list_file(view, name));
        QFile file(QDir(dir.path()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    QTemporaryDir dir;
    QString previous_dir;
    KARV_VIEW::LIST_FILE_OPENER previous_opener = nullptr;
    WEND_DATA_SIGNAL_SET* set = nullptr;
};

}  // namespace

TEST_F(ListFileTest, ExpandedGroupListsItsMembersAndLabelsCountFromTheTrigger)
{
    // a; bus (hex) of b3..b0 holding the sample number; d not connected. Trigger at 5.
    WEND_DATA_LOG* log = capture({leaf("top|a"), group_row("top|bus", true), leaf("top|b3", 1), leaf("top|b2", 1),
                                  leaf("top|b1", 1), leaf("top|b0", 1), leaf("top|d")},
                                 12, [](int w, int s) { return w == 0 ? s % 2 == 1 : w <= 4 && ((s >> (4 - w)) & 1); });
    log->set_connection_status(5, false);
    log->set_data_trigger_position(5);
    EXPECT_EQ(write(), std::string("Signal Legend:\n"
                                      "\n"
                                      "Key        Signal Name\n"
                                      "\n"
                                      "0        = top|a\n"
                                      "1        = top|bus\n"
                                      "2        = top|b3\n"
                                      "3        = top|b2\n"
                                      "4        = top|b1\n"
                                      "5        = top|b0\n"
                                      "6        = top|d [failed connection]\n"
                                      "\n"
                                      "Data Table:\n"
                                      "\n"
                                      "Signals-> 0 1  2 3 4 5 6 \n"
                                      "\n"
                                      "sample\n"
                                      "\n"
                                      "-5        0 0h 0 0 0 0 x \n"
                                      "-4        1 1h 0 0 0 1 x \n"
                                      "-3        0 2h 0 0 1 0 x \n"
                                      "-2        1 3h 0 0 1 1 x \n"
                                      "-1        0 4h 0 1 0 0 x \n"
                                      "0         1 5h 0 1 0 1 x \n"
                                      "1         0 6h 0 1 1 0 x \n"
                                      "2         1 7h 0 1 1 1 x \n"
                                      "3         0 8h 1 0 0 0 x \n"
                                      "4         1 9h 1 0 0 1 x \n"
                                      "5         0 Ah 1 0 1 0 x \n"
                                      "6         1 Bh 1 0 1 1 x \n"));
    // Only the given name was written; nothing was opened.
    EXPECT_TRUE(g_opened.isEmpty());
}
