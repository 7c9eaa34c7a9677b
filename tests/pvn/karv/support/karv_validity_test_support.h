// Shared by the node-validity test programs: an editor window's manager on a new session
// with the example design's project open, and the notices the tests read back.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "glnd_project.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "core/karv_msg.h"
#include "support/karv_test_support.h"
#include "moxn_partition_manager.h"
#include "pellow_test_seam.h"
#include "quorin.h"

class ValidityTest : public ::testing::Test {
protected:
    // ini: the suite's ini file text, read when a partition notice first asks for its setting.
    void open(const char* ini)
    {
        const QString ini_path = m_dir.filePath(QStringLiteral("morvane.ini"));
        QFile file(ini_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        cfg_set_ini_file(ini_path.toStdString());

        KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        // A layout without tab widgets: the Setup tab counts as shown.
        manager->set_layout_widget(new KARV_LAYOUT_WIDGET(frame.get()));
        open_new_session(manager);
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
    }
    void TearDown() override
    {
        // Nothing of a test's batch may reach the next one.
        manager->show_untappable_msg(nullptr);
        manager->show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
        manager->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
        frame.reset();
        glnd_close_project();
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
    }

    static MOXN_PARTITION_MANAGER* partitions() { return MOXN_PARTITION_MANAGER::get_instance(0, false, false); }
    static MOXN_PARTITION* partition(const char* path) { return partitions()->get_partition_by_short_hpath(path); }
    static void set_incremental_mode(int mode)
    {
        partitions()->get_project_info()->set_effective_incremental_compilation_mode(mode);
    }

    std::vector<int> prompted_ids() const
    {
        std::vector<int> ids;
        for (const MSG_RECORD& r : seam.get_prompted()) {
            ids.push_back(r.id);
        }
        return ids;
    }

    QTemporaryDir m_dir;
    MSG_TEST_SEAM seam;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
};
