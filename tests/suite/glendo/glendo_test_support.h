// Shared by the design-layer tests: fixture files in a temporary folder and the state
// every stand-in shows when no project is open.
#pragma once

#include "glnd_project.h"
#include "harw_manager.h"
#include "moxn_partition_manager.h"
#include "wikl_manager.h"
#include "yelmo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Closes whatever a test left open.
class GlendoTest : public ::testing::Test {
protected:
    void TearDown() override { glnd_close_project(); }

    // Writes `text` to `name` in the fixture folder; the file's path.
    std::string write(const std::string& name, const std::string& text)
    {
        const QString path = m_dir.filePath(QString::fromStdString(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path.toStdString();
    }

    // A view whose top "top" holds `children` (JSON array text).
    static std::string view(const std::string& children, const std::string& top = "top")
    {
        return "{\"format\": \"glendo-view\", \"version\": 1, \"top\": {\"name\": \"" + top +
               "\", \"children\": " + children + "}}";
    }

    // A project of top "top" with `members` added (text of JSON members, each ending in ",").
    static std::string project(const std::string& members = std::string())
    {
        return "{" + members +
               "\"format\": \"glendo-project\", \"version\": 1, \"top_entity\": \"top\","
               " \"pre_synthesis_view\": \"pre.json\"}";
    }

    // Writes a project whose pre-synthesis view holds `children`; the project's path.
    std::string project_with(const std::string& children, const std::string& members = std::string())
    {
        write("pre.json", view(children));
        return write("project.json", project(members));
    }

    static void expect_nothing_open()
    {
        EXPECT_FALSE(HARW_MANAGER::is_project_open());
        EXPECT_EQ(MOXN_PARTITION_MANAGER::get_instance(0, false, false), nullptr);
        WIKL_MANAGER* wikl = WIKL_MANAGER::get_wikl_manager(0);
        EXPECT_EQ(wikl->get_revision_name(), nullptr);
        EXPECT_EQ(wikl->get_cran_cmp_action_pt_instance("test", 3, false, nullptr, false), nullptr);
        EXPECT_EQ(gen_get_db_dir_path_string(), "");
        EXPECT_FALSE(gen_is_glnd());
    }

    QTemporaryDir m_dir;
};
