// Writes one large file the way the editor does and nothing else, so that a test can kill
// it at any moment: "export <target>" writes a VCD of a capture, "save <target>" saves a
// session holding that capture. The capture is the same on every run.
#include "hest_data_log_exporter.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_file_writer.h"

#include <QString>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    constexpr int SAMPLES = 60000, WIRES = 500;
    WEND_DATA_SESSION* session = WEND_DATA_MANAGER::get_data_repository_manager()->create_session("kill.lmq");
    WEND_DATA_SIGNAL_SET* set = session->create_lumascope_instance("inst")->create_signal_set("set");
    set->set_sample_depth(SAMPLES);
    std::vector<WEND_DATA_NODE> rows(WIRES);
    for (int w = 0; w < WIRES; ++w)
        rows[static_cast<size_t>(w)].name = "top|w" + std::to_string(w);
    std::string error;
    if (!set->get_nodes().set_rows(rows, &error))
        return 3;
    WEND_DATA_LOG* log = set->create_trigger("trig")->create_log("log");
    log->set_data_size(SAMPLES, WIRES);
    std::mt19937 random(76);
    std::vector<uint8_t> bits(SAMPLES);
    for (int w = 0; w < WIRES; ++w) {
        for (int s = 0; s < SAMPLES; ++s)
            bits[static_cast<size_t>(s)] = random() % 3 == 0;
        log->set_signal_bits(w, 0, SAMPLES, bits.data());
    }
    log->set_data_available(true);
    if (std::strcmp(argv[1], "export") == 0) {
        HEST_DATA_LOG_EXPORTER exporter;
        return exporter.create_vector_database(log, HEST_OUTPUT_VCD, 1000) && exporter.export_file(argv[2]) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "save") == 0)
        return WEND_FILE_WRITER::write_file(*session, QString::fromLocal8Bit(argv[2]), &error) ? 0 : 1;
    return 2;
}
