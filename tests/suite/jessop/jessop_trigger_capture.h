#pragma once

// A whole capture of the example session's trigger by the simulated device, then the same
// session saved, reopened and captured again.

#include "jessop_test_support.h"

#include "wend_file_writer.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace jessoptest {

// The rows every capture keeps: timer|count tells which sample of the run each one is.
inline std::vector<WEND_DATA_NODE> capture_rows()
{
    std::vector<WEND_DATA_NODE> rows;
    add_bus(&rows, "timer|count", 15);
    rows.push_back(node("timer|tick"));
    rows.push_back(node("uart_tx"));
    rows.push_back(node("ctrl|state.RUN"));
    add_bus(&rows, "cpu|W_pc", 13);
    return rows;
}

// The run samples the log holds, read from its timer|count (the run's sample number).
inline std::vector<int64_t> run_samples(const EXAMPLE_SESSION& example, const WEND_DATA_LOG* log)
{
    std::vector<int64_t> out;
    for (int s = 0; s < log->get_data_sample_depth(); ++s)
        out.push_back(example.bus(log, "timer|count", 15, s));
    return out;
}

// setup sets the example session's trigger up; check looks at each capture (first of the
// session as made, then of the same session saved and reopened).
inline void capture_twice(int depth, const std::function<void(EXAMPLE_SESSION&)>& setup,
                          const std::function<void(const EXAMPLE_SESSION&, WEND_DATA_LOG*)>& check)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath("capture.lmq");
    {
        EXAMPLE_SESSION example(depth);
        example.set_rows(capture_rows(), capture_rows());
        setup(example);
        WEND_DATA_LOG* log = example.trigger->create_log(nullptr);
        ASSERT_TRUE(JESP_CONTROL::offload(log));
        check(example, log);
        std::string error;
        ASSERT_TRUE(WEND_FILE_WRITER::write_file(*example.session, path, &error)) << error;
    }
    SCOPED_TRACE("saved and reopened");
    EXAMPLE_SESSION reopened(depth);
    WEND_DATA_MANAGER* manager = WEND_DATA_MANAGER::get_data_repository_manager();
    manager->close_session(reopened.session);
    reopened.session = manager->open_session(path.toLocal8Bit().constData());
    ASSERT_NE(reopened.session, nullptr) << manager->get_last_error();
    reopened.instance = reopened.session->find_instance("auto_signaltap_0");
    ASSERT_NE(reopened.instance, nullptr);
    reopened.set = reopened.instance->find_signal_set("set");
    ASSERT_NE(reopened.set, nullptr);
    reopened.trigger = reopened.set->find_trigger("trig");
    ASSERT_NE(reopened.trigger, nullptr);
    WEND_DATA_LOG* log = reopened.trigger->create_log(nullptr);
    ASSERT_TRUE(JESP_CONTROL::offload(log));
    check(reopened, log);
}

} // namespace jessoptest

namespace jessoptest {

// The example session's instance of that name captured by the device: its log and the run
// samples' record at its trigger sample (null log when the instance is missing).
struct EXAMPLE_CAPTURE
{
    WEND_DATA_SESSION* session = nullptr;
    WEND_DATA_LOG* log = nullptr;
    std::vector<std::string> wires; // the log's signals by name
    int wire(const std::string& name) const
    {
        for (size_t w = 0; w < wires.size(); ++w)
            if (wires[w] == name)
                return static_cast<int>(w);
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    ~EXAMPLE_CAPTURE()
    {
        if (session)
            WEND_DATA_MANAGER::get_data_repository_manager()->close_session(session);
    }
};

inline void capture_example(const char* instance_name, EXAMPLE_CAPTURE* out)
{
    WEND_DATA_MANAGER* manager = WEND_DATA_MANAGER::get_data_repository_manager();
    out->session = manager->open_session(DEMO_SESSION);
    ASSERT_NE(out->session, nullptr) << manager->get_last_error();
    WEND_DATA_INSTANCE* instance = out->session->find_instance(instance_name);
    ASSERT_NE(instance, nullptr);
    ASSERT_GE(instance->get_num_signal_sets(), 1);
    WEND_DATA_SIGNAL_SET* set = instance->get_signal_set_at(0);
    ASSERT_GE(set->get_num_triggers(), 1);
    WEND_DATA_TRIGGER* trigger = set->get_trigger_at(0);
    for (const WEND_DATA_NODE& n : set->get_nodes().rows())
        if (!n.group)
            out->wires.push_back(n.name);
    out->log = trigger->create_log(nullptr);
    ASSERT_TRUE(JESP_CONTROL::offload(out->log));
    ASSERT_TRUE(out->log->is_data_available());
}

} // namespace jessoptest
