// Feeds arbitrary bytes, as the bytes of the fitted design's keypoint file, to the
// state-machine finder's keypoint back end. A file the reader refuses leaves no database and
// no machine. Of a file it accepts, every machine goes through the finder's table building: the states that can be
// entries are kept, the others listed, and a table as wide as the machine's registers takes
// every kept state as an entry of its width under its own name. Nothing on the way is an
// internal error, and every database is freed with the back end.
#include "nodes/karv_table_entries.h"
#include "nodes/karv_trun_manager.h"
#include "pellow_test_seam.h"
#include "trun_keypoints_manager.h"
#include "wend_data_mnemonics.h"
#include "wend_data_mnemonics_table.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void build_tables(KARV_TRUN_MANAGER& back_end)
{
    QStringList machines;
    back_end.get_state_machine_list(&machines);
    machines.removeDuplicates();  // as the finder's front does
    WEND_DATA_MNEMONICS tables;
    for (int m = 0; m < machines.size(); ++m) {
        QStringList registers, names, patterns;
        back_end.get_node_list(machines[m], &registers);
        back_end.get_mnemonic_list(machines[m], &names, &patterns);
        check(names.size() == patterns.size());
        const int states = names.size();
        const int width = registers.size();
        QStringList left_out;
        karv_keep_table_entries(width, &names, &patterns, &left_out);
        check(names.size() == patterns.size() && names.size() + left_out.size() == states);
        if (names.isEmpty())
            continue;
        WEND_DATA_MNEMONICS_TABLE* table = tables.create_table(("table_" + std::to_string(m)).c_str(), width);
        check(table != nullptr && table->get_width() == width);
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray name = names[i].toLocal8Bit(), pattern = patterns[i].toLocal8Bit();
            check(table->add_entry(name.constData(), pattern.constData()));
            // The whole name is the entry's, and no other entry answers to it.
            check(name == table->get_entry_name(i) && pattern == table->get_value(name.constData()));
        }
        check(table->get_num_entries() == names.size());
        for (int i = 0; i < table->get_num_entries(); ++i)
            check(std::strlen(table->get_entry_pattern(i)) == static_cast<size_t>(width));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    MSG_TEST_SEAM seam;
    {
        KARV_TRUN_MANAGER back_end(bytes, "fuzz.map.trun");
        if (!back_end.is_database_loaded()) {
            QStringList machines{"unset"};
            back_end.get_state_machine_list(&machines);
            check(machines.isEmpty());
        }
        build_tables(back_end);
    }
    check(seam.get_internal_errors().empty());
    check(TRUN_KEYPOINTS_MANAGER::get_instance()->get_loaded_count() == 0);
    return 0;
}
