// Settings of the test's own, the plug-ins beside the editor library, message boxes collected
// and the example design's project open (DEMO_DIR names the example's folder).
#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

#include "core/karv_tx_manager.h"
#include "glnd_project.h"
#include "malq_message_box.h"
#include "pellow_test_seam.h"
#include "tarrant.h"

class KARV_PLUGIN_PROJECT_TEST : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        tarq_set_settings_file(m_dir.filePath(QStringLiteral("settings.ini")));
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        m_previous_hook = malq_set_message_box_hook([this](const QString& text, int) { boxes << text; });
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
    }
    // The manager or window a test made is gone before this runs.
    void TearDown() override
    {
        glnd_close_project();
        malq_set_message_box_hook(m_previous_hook);
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        tarq_set_settings_file(QString());
    }

    QTemporaryDir m_dir;
    MALQ_MESSAGE_BOX_HOOK m_previous_hook;
    MSG_TEST_SEAM seam;
    QStringList boxes;
};
