// A manager with one instance whose trigger the node tests fill.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "moxn_partition_manager.h"
#include "tarrant.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

class NODE_TEST : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings_dir.isValid());
        tarq_set_settings_file(settings_dir.filePath("settings.ini"));
        KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
        manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
        open_new_session(manager.get());
        trigger = manager->m_tx_trigger;
        shown = manager->m_tx_signals;
    }
    void TearDown() override
    {
        manager.reset();
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        tarq_set_settings_file(QString());
    }

    // Leaves with one tap mode, then groups of [first, last] in order.
    void add(std::initializer_list<const char*> names, int tap = WEND_TAP_PRE_SYNTHESIS)
    {
        for (const char* name : names) {
            ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_REGISTERED, tap, true));
        }
    }
    void group(int first, int last) { ASSERT_TRUE(trigger->group_node(first, last, false)); }
    // Drops the last row without the clean-up an edit makes: a group may stay empty.
    void drop_last_row()
    {
        std::vector<WEND_DATA_NODE> rows = trigger->get_node_list()->rows();
        rows.pop_back();
        ASSERT_TRUE(trigger->get_node_list()->set_rows(rows));
    }
    void select(std::initializer_list<int> rows)
    {
        for (int i = 0; i < trigger->get_node_count(); ++i) {
            trigger->set_node_selection_status(i, false);
        }
        for (int row : rows) {
            trigger->set_node_selection_status(row, true);
        }
    }

    QTemporaryDir settings_dir;
    std::unique_ptr<KARV_TX_MANAGER> manager;
    WEND_TX_TRIGGER* trigger = nullptr;
    WEND_TX_SIGNAL_SET* shown = nullptr;
};

// A project that does not compile incrementally, while it lives.
class NOT_INCREMENTAL {
public:
    NOT_INCREMENTAL()
    {
        m_partitions.set_project_info(&m_info);
        m_info.set_effective_incremental_compilation_mode(0);
        MOXN_PARTITION_MANAGER::set_instance(&m_partitions);
    }
    ~NOT_INCREMENTAL() { MOXN_PARTITION_MANAGER::set_instance(nullptr); }

private:
    MOXN_PROJECT_INFO m_info;
    MOXN_PARTITION_MANAGER m_partitions;
};
