// Feeds arbitrary bytes to the keypoint reader. A refusal says why; an accepted file answers
// every 1-based index within its shape, and writing what was read back as a keypoint file
// and reading that again gives the same machines, registers, states and entries.
#include "trun_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One machine flattened into plain values, so that two reads can be compared after the objects
// they came from are out of the picture.
struct MACHINE {
    std::string fsm;
    std::vector<std::string> registers;
    std::vector<std::pair<std::string, std::string>> states; // name, code as written

    // Vector equality is ordered, so registers or states that come back in another order count as
    // a difference.
    bool operator==(const MACHINE& o) const { return fsm == o.fsm && registers == o.registers && states == o.states; }
};

void check(bool condition)
{
    // The trap stays active in builds that define NDEBUG, where an assert would vanish, and it
    // ends the process so the fuzzer records the input.
    if (!condition)
        __builtin_trap();
}

// Copies the set out through the public accessors and, on the way, traps if an index just outside
// the shape is answered with real data.
std::vector<MACHINE> machines_of(TRUN_TRANSFORMATION_SET* set)
{
    std::vector<MACHINE> out;
    TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR it(set, TRUN_REGISTER_TRANSFORMATION_KIND);
    for (it.first(); !it.done(); it.next()) {
        TRUN_REGISTER_TRANSFORMATION* t = it.item();
        TRUN_STATE_TABLE* table = t->get_state_table();
        MACHINE m;
        m.fsm = table->get_fsm_name();
        check(!m.fsm.empty());
        const int size = t->get_state_transformed_size();
        // Indices run from 1 to size, so 0 and size + 1 are the nearest ones outside and must give
        // null. With no registers these are 0 and 1.
        check(!t->get_transformed(0) && !t->get_transformed(size + 1));
        for (int i = 1; i <= size; ++i) {
            check(t->get_transformed(i) && *t->get_transformed(i)->get_name());
            m.registers.push_back(t->get_transformed(i)->get_name());
        }
        const int states = table->get_number_of_states();
        // A state name outside the range is an empty string, not null, which is why the result can
        // be dereferenced here.
        check(*table->get_state_name(0) == '\0' && *table->get_state_name(states + 1) == '\0');
        for (int s = 1; s <= states; ++s) {
            check(*table->get_state_name(s) != '\0');
            check(table->get_transformed_entry(s, 0) == -1 && table->get_transformed_entry(s, size + 1) == -1);
            std::string code;
            // Walks down from the highest register because a written code starts with it. Entries
            // 1, 0 and other for bits 1, 2 and 3 give "-01". Without registers the code stays
            // empty.
            for (int bit = size; bit >= 1; --bit) {
                const int entry = table->get_transformed_entry(s, bit);
                // Inside the shape -1 must not appear, since that value marks an index out of
                // range.
                check(entry == 0 || entry == 1 || entry == TRUN_ENTRY_OTHER);
                code += entry == 0 ? '0' : entry == 1 ? '1' : '-';
            }
            m.states.emplace_back(table->get_state_name(s), code);
        }
        check(table->get_transformed_entry(0, 1) == -1 && table->get_transformed_entry(states + 1, 1) == -1);
        out.push_back(std::move(m));
    }
    // After the walk has ended the iterator must hand out null, not the last item.
    check(!it.item());
    return out;
}

// Builds the JSON from the copied values alone. Registers keep their order, so array element 0
// becomes index 1 again on the next read, matching the last character of each code.
QByteArray write(const std::vector<MACHINE>& machines)
{
    QJsonArray list;
    for (const MACHINE& m : machines) {
        QJsonArray registers, states;
        for (const std::string& r : m.registers)
            registers.append(QString::fromStdString(r));
        for (const auto& [name, code] : m.states)
            states.append(QJsonObject{{"name", QString::fromStdString(name)}, {"code", QString::fromStdString(code)}});
        list.append(QJsonObject{{"fsm", QString::fromStdString(m.fsm)}, {"registers", registers}, {"states", states}});
    }
    return QJsonDocument(QJsonObject{{"format", "trundle-keypoints"}, {"version", 1}, {"machines", list}}).toJson();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::string error;
    auto set = TRUN_READER::read_bytes(bytes, "fuzz", &error);
    if (!set) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A refused input is a normal outcome and ends the run.
        check(error.rfind("fuzz: $", 0) == 0); // a refusal names the file and the place
        return 0;
    }
    const std::vector<MACHINE> first = machines_of(set.get());
    error.clear();
    auto again = TRUN_READER::read_bytes(write(first), "again", &error);
    // Whatever the reader accepted once must be accepted again after being written back, so a
    // refusal here is a failure.
    check(again != nullptr);
    check(machines_of(again.get()) == first);
    return 0;
}
