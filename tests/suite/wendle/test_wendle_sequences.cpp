// Random but repeatable sequences of edits, instance and power-up changes, undo, redo, limit
// changes and reopening: the entries always match the stored instances, the root holds exactly
// the shown entries' objects, undo then redo gives back the same file, and every save reopens.

#include "wendle_test_support.h"

#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// Counts the non-null tree object slots over all entries. This is the number of children the root
// must have, so an object left behind by a removed entry and one that was not created both show up
// as a difference.
int shown_objects(const WEND_TX_SESSION& s)
{
    int count = 0;
    for (int i = 0; i < s.get_num_instances(); ++i)
        for (int slot = 0; slot < WEND_TX_TRIGGER::TREE_OBJECT_SLOTS; ++slot)
            count += s.get_trigger_at(i)->tree_object_slot(slot) != nullptr;
    return count;
}

// Walks the entries while data advances through the stored instances. A power-up view takes no
// stored instance: with A showing its power-up trigger and then B, the entries are A, the view of
// A and B, and data ends at 2. A failed ASSERT leaves just this function, so the caller has to
// check for it.
void expect_consistent(WEND_TX_SESSION& s)
{
    ASSERT_EQ(s.get_root_object()->get_child_count(), shown_objects(s));
    int data = 0;
    for (int i = 0; i < s.get_num_instances(); ++i) {
        WEND_TX_INSTANCE* entry = s.get_instance_at(i);
        WEND_DATA_SIGNAL_SET* set = entry->get_data_instance()->get_global_signal_set();
        if (entry->is_power_up_view()) {
            // A view must directly follow the entry whose instance it shares, so it cannot come
            // first. This check also keeps i - 1 valid in the next line.
            ASSERT_GT(i, 0);
            ASSERT_EQ(entry->get_data_instance(), s.get_instance_at(i - 1)->get_data_instance());
            ASSERT_EQ(entry->get_trigger()->get_data_trigger(), set->get_power_up_trigger());
            continue;
        }
        ASSERT_EQ(s.get_data_session()->get_instance_at(data++), entry->get_data_instance()) << i;
        ASSERT_EQ(set->get_power_up_trigger() != nullptr, s.is_power_up_trigger(i)) << i;
    }
    // The loop proves that entries have their instance; this catches stored instances left over
    // without an entry.
    ASSERT_EQ(data, s.get_data_session()->get_num_instances());
}

// Tells case 10 whether old redo steps are waiting, since these would mix with the steps it undoes
// itself.
bool any_redo(WEND_TX_SESSION& s)
{
    for (int i = 0; i < s.get_num_instances(); ++i)
        if (s.get_instance_at(i)->is_redo_available())
            return true;
    return false;
}

// Undo (or redo) once from the first entry that can; false when none can.
bool replay_once(WEND_TX_SESSION& s, bool forwards)
{
    // The scan starts at entry 0 in both directions, so redo does not mirror the order of the
    // undos. Steps undone as A, A, B come back as A, A, B, which gives the same result as long as
    // the histories do not touch each other.
    for (int i = 0; i < s.get_num_instances(); ++i)
        if (forwards ? s.get_instance_at(i)->redo() : s.get_instance_at(i)->undo())
            return true;
    return false;
}

TEST(SequenceTest, RandomSequencesKeepTheSessionWhole)
{
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("s.lmq").toStdString();
    const QString probe = QDir(dir.path()).filePath("probe.lmq");
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        // The plain remainder gives the same sequence with any standard library, which
        // std::uniform_int_distribution does not promise. n must be above 0.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        WEND_TX_SESSION s(new TEST_OBJECT, true);
        ASSERT_TRUE(s.create_session(path.c_str()));
        std::string trail;
        // Undo order across instances follows values only while no step edits another instance.
        bool crossed = false;
        for (int step = 0; step < 120; ++step) {
            const int n = s.get_num_instances();
            const int index = pick(n);
            WEND_TX_INSTANCE* current = s.get_instance_at(index);
            const int op = pick(12);
            trail += std::to_string(op) + "@" + std::to_string(index) + " ";
            SCOPED_TRACE("seed " + std::to_string(seed) + ": " + trail);
            const bool in_action = pick(3) != 0;
            switch (op) {
            case 0:
            case 1:
                current->begin_action();
                s.get_signal_set_at(index)->set_sample_depth(pick(1000));
                if (pick(2))
                    s.get_trigger_at(index)->set_segment_size(pick(50));
                if (pick(4) == 0)
                    s.set_power_up_trigger_mode(index, !s.is_power_up_trigger(index));
                current->end_action();
                break;
            case 2:
                if (in_action)
                    current->begin_action();
                s.create_lumascope_instance(nullptr);
                if (in_action)
                    current->end_action();
                break;
            case 3:
                // Counts stored instances, not entries: one instance with its power-up view
                // already makes n equal to 2, and the last instance has to stay.
                if (s.get_data_session()->get_num_instances() < 2)
                    break;
                if (in_action)
                    current->begin_action();
                s.remove_lumascope_instance(pick(n));
                if (in_action)
                    current->end_action();
                break;
            case 4: {
                const int target = pick(n);
                if (in_action)
                    current->begin_action();
                s.set_power_up_trigger_mode(target, !s.is_power_up_trigger(target));
                if (in_action)
                    current->end_action();
                break;
            }
            case 5: {
                // A nested bracket on another entry joins the step.
                const int other = pick(n);
                // History owners are compared rather than entries, so two entries with the same
                // owner do not count as crossed. The flag stays set until the session is reopened.
                crossed = crossed || s.get_instance_at(other)->get_history_owner() != current->get_history_owner();
                current->begin_action();
                s.get_instance_at(other)->begin_action();
                s.get_trigger_at(other)->set_segment_size(pick(50));
                s.get_instance_at(other)->end_action();
                current->end_action();
                break;
            }
            case 6:
            case 7:
                // The start value is picked once, so 1 to 4 undos run. The number of entries is
                // read again for each one because an undo can add or remove entries. The result is
                // ignored, as having nothing to undo is allowed here.
                for (int k = pick(4); k >= 0; --k)
                    s.get_instance_at(pick(s.get_num_instances()))->undo();
                break;
            case 8:
                for (int k = pick(4); k >= 0; --k)
                    s.get_instance_at(pick(s.get_num_instances()))->redo();
                break;
            case 9:
                current->set_max_undo_steps(pick(6));
                break;
            case 10: {
                // The comparison needs redo to bring back exactly the steps undone below, so the
                // case is skipped when older redo steps are waiting or a step has spanned two
                // histories.
                if (crossed || any_redo(s))
                    break;
                ASSERT_TRUE(s.save_session(probe.toLocal8Bit().constData()));
                const QByteArray before = read_all(probe);
                int undone = 0;
                // Stops after 6 steps or when nothing is left to undo; undone then says how many
                // redos must succeed.
                while (undone < 6 && replay_once(s, false))
                    ++undone;
                for (int k = 0; k < undone; ++k)
                    ASSERT_TRUE(replay_once(s, true)) << k;
                ASSERT_TRUE(s.save_session(probe.toLocal8Bit().constData()));
                ASSERT_EQ(read_all(probe), before);
                break;
            }
            case 11:
                ASSERT_TRUE(s.save_session(path.c_str())) << s.get_last_error();
                if (pick(2)) {
                    s.close_session();
                    ASSERT_TRUE(s.open_session(path.c_str())) << s.get_last_error();
                    crossed = false;
                }
                break;
            }
            // Without this wrapper a fatal failure in the helper would end the helper alone, and
            // the sequence would run on from a broken state.
            ASSERT_NO_FATAL_FAILURE(expect_consistent(s));
        }
    }
}

} // namespace
