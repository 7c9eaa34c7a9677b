// A new one-instance session for the editor's bench programs, as a document of a window.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/karv_session_object.h"
#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "tarrant.h"
#include "wend_data_node_list.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"

// User settings in the bench's own temporary folder (none of the user's touched), and the
// host's assignments manager a window needs; false, with a message, without the folder.
inline bool karv_bench_use_private_settings(const QTemporaryDir& folder)
{
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return false;
    }
    tarq_set_settings_file(QDir(folder.path()).filePath(QStringLiteral("settings.ini")));
    harw_create_manager();
    return true;
}

// Made under `path` and adopted by the window's manager (which lets go of it, and of its cached
// trigger, on close_document), its instance active; the program ends when it cannot be made.
// The caller closes and deletes it after close_document.
inline WEND_TX_SESSION* karv_bench_open_new_session(KARV_FRAME_WND* frame, const QString& path)
{
    auto* session = new WEND_TX_SESSION(nullptr, false);
    if (!session->create_session(path.toLocal8Bit().constData())) {
        std::fprintf(stderr, "cannot make the session\n");
        std::exit(2);
    }
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    manager->open_document(session);
    manager->set_instance(0);
    return session;
}

// A mnemonic pattern: the value's low `width` bits, the highest first.
inline std::string karv_bench_bits(long value, int width)
{
    std::string text(static_cast<size_t>(width), '0');
    for (int b = 0; b < width; ++b) {
        if (value >> b & 1) {
            text[static_cast<size_t>(width - 1 - b)] = '1';
        }
    }
    return text;
}

// The example's first instance, then n - 1 made alike (its clock, depth and data nodes), saved
// at path; the program ends when that cannot be done.
inline void karv_bench_save_instances_alike(const char* example, int n, const char* path)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    if (!session.open_session(example)) {
        std::fprintf(stderr, "cannot open %s\n", example);
        std::exit(2);
    }
    while (session.get_num_instances() > 1) {
        session.remove_lumascope_instance(session.get_num_instances() - 1);
    }
    WEND_TX_SIGNAL_SET* model_set = session.get_signal_set_at(0);
    WEND_TX_TRIGGER* model = session.get_trigger_at(0);
    const std::string clock = model_set->get_clock();
    const bool clock_post_fitting = model_set->is_clock_post_fitting();
    const int depth = model_set->get_sample_depth();
    std::vector<WEND_DATA_NODE> nodes;
    for (int r = 0; r < model->get_node_count(); ++r) {
        const WEND_DATA_NODE& node = model->get_node_list()->at(r);
        if (!node.group) {
            nodes.push_back(node);
        }
    }
    for (int i = 1; i < n; ++i) {
        const int index = session.create_lumascope_instance(("made_" + std::to_string(i)).c_str());
        if (index < 0) {
            std::fprintf(stderr, "cannot make instance %d\n", i);
            std::exit(2);
        }
        const int at = session.get_num_instances() - 1;
        session.get_signal_set_at(at)->set_clock(clock.c_str(), clock_post_fitting);
        session.get_signal_set_at(at)->set_sample_depth(depth);
        for (const WEND_DATA_NODE& node : nodes) {
            session.get_trigger_at(at)->insert_node(node.name.c_str(), node.signal_type, node.tap_mode, false);
        }
    }
    if (!session.save_session(path)) {
        std::fprintf(stderr, "cannot save %s\n", path);
        std::exit(2);
    }
}
