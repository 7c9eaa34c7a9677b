// Undo per instance: steps bracketed by begin_action and end_action, nesting, empty steps,
// the editor's own replay pieces, the step limit and instance removal.

#include "wendle_test_support.h"

#include "wend_data_mnemonics.h"
#include "wend_data_node_types.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wend_tx_undo_action_atomic.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Records its replays (and what the signal set held at that moment) in a shared journal.
class JOURNAL_PIECE : public WEND_TX_UNDO_ACTION_ATOMIC
{
public:
    JOURNAL_PIECE(const char* name, std::vector<std::string>* journal, WEND_TX_SIGNAL_SET* set, bool* deleted = nullptr)
        : m_name(name), m_journal(journal), m_set(set), m_deleted(deleted)
    {
    }
    ~JOURNAL_PIECE() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    bool undo() override { return note("undo"); }
    bool redo() override { return note("redo"); }

private:
    bool note(const char* what)
    {
        m_journal->push_back(m_name + "." + what + "@" + std::to_string(m_set->get_sample_depth()));
        return true;
    }
    std::string m_name;
    std::vector<std::string>* m_journal;
    WEND_TX_SIGNAL_SET* m_set;
    bool* m_deleted;
};

class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = QDir(dir.path()).filePath("u.lmq").toStdString();
        ASSERT_TRUE(session.create_session(path.c_str()));
        instance = session.get_instance_at(0);
        set = session.get_signal_set_at(0);
        trigger = session.get_trigger_at(0);
    }

    // One bracketed edit of the sample depth.
    void edit_depth(int depth)
    {
        instance->begin_action();
        set->set_sample_depth(depth);
        instance->end_action();
    }

    QTemporaryDir dir;
    std::string path;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    WEND_TX_INSTANCE* instance = nullptr;
    WEND_TX_SIGNAL_SET* set = nullptr;
    WEND_TX_TRIGGER* trigger = nullptr;
};

TEST_F(UndoTest, ValueChangeUndoesAndRedoes)
{
    const int before = set->get_sample_depth();
    edit_depth(before * 2);
    EXPECT_TRUE(session.is_modified());
    ASSERT_TRUE(instance->is_undo_available());
    EXPECT_FALSE(instance->is_redo_available());

    ASSERT_TRUE(session.save_session(path.c_str()));
    EXPECT_TRUE(instance->undo());
    EXPECT_EQ(set->get_sample_depth(), before);
    EXPECT_TRUE(session.is_modified());
    EXPECT_FALSE(instance->is_undo_available());
    ASSERT_TRUE(instance->is_redo_available());
    EXPECT_FALSE(instance->undo());

    EXPECT_TRUE(instance->redo());
    EXPECT_EQ(set->get_sample_depth(), before * 2);
    EXPECT_FALSE(instance->redo());
}

TEST_F(UndoTest, UndoOrRedoBackToTheSavedStepsClearsTheModifiedMark)
{
    const int before = set->get_sample_depth();
    ASSERT_FALSE(session.is_modified());
    edit_depth(before * 2);
    EXPECT_TRUE(instance->undo());
    EXPECT_FALSE(session.is_modified());  // as the new session was made
    EXPECT_TRUE(instance->redo());
    EXPECT_TRUE(session.is_modified());

    // Saved after the edit: its undo leaves the file's state, its redo comes back to it.
    ASSERT_TRUE(session.save_session(path.c_str()));
    EXPECT_TRUE(instance->undo());
    EXPECT_TRUE(session.is_modified());
    EXPECT_TRUE(instance->redo());
    EXPECT_FALSE(session.is_modified());

    // Another instance's step and a change of the entries count the same way.
    ASSERT_EQ(session.create_lumascope_instance("second"), 1);
    ASSERT_TRUE(session.save_session(path.c_str()));
    WEND_TX_INSTANCE* second = session.get_instance_at(1);
    second->begin_action();
    session.get_signal_set_at(1)->set_sample_depth(before * 4);
    second->end_action();
    instance->begin_action();
    ASSERT_EQ(session.create_lumascope_instance("third"), 2);
    instance->end_action();
    EXPECT_TRUE(session.is_modified());
    EXPECT_TRUE(instance->undo());
    EXPECT_TRUE(session.is_modified());
    EXPECT_TRUE(second->undo());
    EXPECT_FALSE(session.is_modified());
    EXPECT_TRUE(second->redo());
    EXPECT_TRUE(session.is_modified());
    EXPECT_TRUE(second->undo());

    // A new step after undo leaves the saved steps behind: modified, and undoing it returns.
    edit_depth(before * 8);
    EXPECT_TRUE(session.is_modified());
    EXPECT_TRUE(instance->undo());
    EXPECT_FALSE(session.is_modified());

    // A change that no step holds keeps the mark whatever undo or redo does.
    edit_depth(before * 8);
    ASSERT_TRUE(session.set_jtag_chain_name("another cable"));
    EXPECT_TRUE(instance->undo());
    EXPECT_TRUE(session.is_modified());
    session.set_undoable_modified_flag();
    ASSERT_TRUE(session.save_session(path.c_str()));
    edit_depth(before * 16);
    session.set_undoable_modified_flag();
    EXPECT_TRUE(instance->undo());
    EXPECT_TRUE(session.is_modified());
}

TEST_F(UndoTest, UnchangedValueLeavesNoStep)
{
    instance->begin_action();
    EXPECT_FALSE(set->set_sample_depth(set->get_sample_depth()));
    EXPECT_FALSE(trigger->set_segment_size(trigger->get_segment_size()));
    instance->end_action();
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_FALSE(session.is_modified());
}

TEST_F(UndoTest, StepWithOnlyEditorPiecesIsDroppedAndThePiecesDeleted)
{
    std::vector<std::string> journal;
    bool deleted = false;
    instance->begin_action();
    EXPECT_TRUE(instance->append_atomic_action(new JOURNAL_PIECE("refresh", &journal, set, &deleted)));
    instance->end_action();
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_TRUE(deleted);
    // Without an open action the piece cannot be kept.
    deleted = false;
    EXPECT_FALSE(instance->append_atomic_action(new JOURNAL_PIECE("late", &journal, set, &deleted)));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(journal.empty());
}

TEST_F(UndoTest, NestedBracketsMakeOneStep)
{
    const int depth = set->get_sample_depth();
    instance->begin_action();
    set->set_sample_depth(depth + 1);
    instance->begin_action();
    trigger->set_segment_size(64);
    EXPECT_FALSE(instance->is_undo_available()); // nothing may be undone while an action is open
    instance->end_action();
    EXPECT_FALSE(instance->is_undo_available());
    instance->end_action();

    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(set->get_sample_depth(), depth);
    EXPECT_EQ(trigger->get_segment_size(), 0);
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_FALSE(instance->end_action()); // an unmatched close is refused
}

TEST_F(UndoTest, EditorPiecesRunLastInBothDirections)
{
    std::vector<std::string> journal;
    instance->begin_action();
    instance->append_atomic_action(new JOURNAL_PIECE("first", &journal, set));
    set->set_sample_depth(256);
    instance->append_atomic_action(new JOURNAL_PIECE("last", &journal, set));
    instance->end_action();

    ASSERT_TRUE(instance->undo());
    ASSERT_TRUE(instance->redo());
    // Undo replays back to front, redo front to back; the data change sits between the pieces.
    EXPECT_EQ(journal, (std::vector<std::string>{"last.undo@256", "first.undo@128", "first.redo@128", "last.redo@256"}));
}

TEST_F(UndoTest, StepLimitDropsTheOldestSteps)
{
    EXPECT_EQ(instance->get_max_undo_steps(), WEND_TX_INSTANCE::DEFAULT_MAX_UNDO_STEPS);
    instance->set_max_undo_steps(2);
    edit_depth(1);
    edit_depth(2);
    edit_depth(3);
    EXPECT_TRUE(instance->undo());
    EXPECT_TRUE(instance->undo());
    EXPECT_FALSE(instance->undo());
    EXPECT_EQ(set->get_sample_depth(), 1);

    // Lowering the limit trims what is kept, redo steps included.
    instance->set_max_undo_steps(1);
    EXPECT_TRUE(instance->redo());
    EXPECT_FALSE(instance->redo());
    EXPECT_EQ(set->get_sample_depth(), 2);

    instance->set_max_undo_steps(0);
    edit_depth(9);
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_EQ(set->get_sample_depth(), 9);
}

TEST_F(UndoTest, NewStepDiscardsTheUndoneOnes)
{
    edit_depth(1);
    edit_depth(2);
    ASSERT_TRUE(instance->undo());
    edit_depth(5);
    EXPECT_FALSE(instance->is_redo_available());
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(set->get_sample_depth(), 1);
}

TEST_F(UndoTest, InstanceRemovalUndoesWithTheSameObjects)
{
    ASSERT_EQ(session.create_lumascope_instance("second"), 1);
    ASSERT_EQ(session.create_lumascope_instance("third"), 2);
    WEND_TX_INSTANCE* removed = session.get_instance_at(1);
    WEND_TX_SIGNAL_SET* removed_set = session.get_signal_set_at(1);
    // Adding outside an action is no undoable step.
    EXPECT_FALSE(instance->is_undo_available());

    instance->begin_action();
    removed_set->set_sample_depth(512);
    ASSERT_TRUE(session.remove_lumascope_instance(1));
    instance->end_action();

    ASSERT_EQ(session.get_num_instances(), 2);
    EXPECT_STREQ(session.get_instance_at(1)->get_name(), "third");
    EXPECT_EQ(session.get_data_session()->get_num_instances(), 2);
    // Whoever still holds the removed objects may use them.
    EXPECT_STREQ(removed->get_name(), "second");
    EXPECT_EQ(removed_set->get_sample_depth(), 512);

    ASSERT_TRUE(instance->undo());
    ASSERT_EQ(session.get_num_instances(), 3);
    EXPECT_EQ(session.get_instance_at(1), removed);
    EXPECT_EQ(session.get_data_session()->get_instance_at(1), removed->get_data_instance());
    EXPECT_EQ(removed_set->get_sample_depth(), 128);

    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(session.get_num_instances(), 2);
    EXPECT_EQ(session.get_instance_index(removed), -1);

    // The file holds what is shown.
    ASSERT_TRUE(session.save_session(path.c_str()));
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path.c_str()));
    ASSERT_EQ(reopened.get_num_instances(), 2);
    EXPECT_STREQ(reopened.get_instance_at(1)->get_name(), "third");
}

TEST_F(UndoTest, AddingInsideAnActionIsUndoneAndRedone)
{
    instance->begin_action();
    const int index = session.create_lumascope_instance(nullptr);
    instance->end_action();
    ASSERT_EQ(index, 1);
    WEND_TX_INSTANCE* added = session.get_instance_at(1);
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(session.get_num_instances(), 1);
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(session.get_instance_at(1), added);
    EXPECT_EQ(session.create_lumascope_instance(added->get_name()), -1);
    EXPECT_FALSE(session.remove_lumascope_instance(5));
}

TEST_F(UndoTest, BracketOnAnotherInstanceJoinsTheOpenStep)
{
    ASSERT_EQ(session.create_lumascope_instance(nullptr), 1);
    WEND_TX_INSTANCE* other = session.get_instance_at(1);
    instance->begin_action();
    other->begin_action();
    session.get_signal_set_at(1)->set_sample_depth(64);
    other->end_action();
    instance->end_action();
    EXPECT_FALSE(other->is_undo_available());
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(session.get_signal_set_at(1)->get_sample_depth(), 128);
}

TEST_F(UndoTest, InstanceEnableAndTopEntityAreUndoable)
{
    instance->begin_action();
    EXPECT_TRUE(instance->set_enabled(false));
    EXPECT_TRUE(set->set_top_entity_name("top"));
    instance->end_action();
    ASSERT_TRUE(instance->undo());
    EXPECT_TRUE(instance->is_enabled());
    EXPECT_EQ(set->get_top_entity_name(), nullptr);
    ASSERT_TRUE(instance->redo());
    EXPECT_FALSE(instance->is_enabled());
    EXPECT_STREQ(set->get_top_entity_name(), "top");
}

} // namespace

namespace {

// A node-row delete, undone and redone twice over, gives each time the rows the delete and
// its first undo gave, on both lists, whichever list it was made on.
struct ROW_DELETE {
    const char* name;
    bool on_data_tab;
    std::vector<const char*> rows;  // selected and deleted together
};

void PrintTo(const ROW_DELETE& edit, std::ostream* out)
{
    *out << edit.name;
}

class RowDeleteUndoTest : public UndoTest, public ::testing::WithParamInterface<ROW_DELETE>
{
protected:
    // Names at their depths, the Data tab's copies marked, and the trigger's capture types.
    static std::string rows_of(const WEND_TX_SIGNAL_NODES* list)
    {
        std::string text;
        for (int i = 0; i < list->get_node_count(); ++i)
            text += std::string(static_cast<size_t>(list->get_node_depth(i)), '.') + list->get_node_name(i) +
                    (list->is_node_data_tab_only(i) ? "*" : "") + "/" + std::to_string(list->get_node_capture_type(i)) +
                    " ";
        return text;
    }
    std::string both() const { return rows_of(trigger) + "| " + rows_of(set); }
};

TEST_P(RowDeleteUndoTest, UndoAndRedoGiveTheDeletesRowsEachTime)
{
    // a, the bus d over d[1] d[0] (linked, so the Data tab has it too), e, c; and on the Data
    // tab a copy of c at the top.
    for (const char* name : {"a", "d[1]", "d[0]", "e", "c"})
        ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, false));
    ASSERT_TRUE(trigger->group_node(1, 2, false));
    ASSERT_TRUE(trigger->link_group_node(1, 15));
    ASSERT_EQ(set->copy_before_node(set->get_node_count() - 1, set->get_node_count() - 1, 0, false), 0);
    ASSERT_EQ(rows_of(trigger), "a/3 d/3 .d[1]/3 .d[0]/3 e/3 c/3 ");
    ASSERT_EQ(rows_of(set), "c*/3 a/3 d/3 .d[1]/3 .d[0]/3 e/3 c/3 ");

    const ROW_DELETE& edit = GetParam();
    WEND_TX_SIGNAL_NODES* list = edit.on_data_tab ? static_cast<WEND_TX_SIGNAL_NODES*>(set) : trigger;
    for (int row = 0; row < list->get_node_count(); ++row) {
        const std::string name = std::string(list->get_node_name(row)) + (list->is_node_data_tab_only(row) ? "*" : "");
        list->set_node_selection_status(row, std::any_of(edit.rows.begin(), edit.rows.end(),
                                                         [&name](const char* wanted) { return name == wanted; }));
    }
    const std::string before = both();
    ASSERT_TRUE(instance->begin_action());
    ASSERT_GT(list->delete_selected_nodes(), 0);
    trigger->refresh_after_node_edit();  // as the editor's delete does
    ASSERT_TRUE(instance->end_action());
    const std::string after = both();
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(instance->undo());
        EXPECT_EQ(both(), before);
        ASSERT_TRUE(instance->redo());
        EXPECT_EQ(both(), after);
        EXPECT_TRUE(instance->is_undo_available());
    }
}

const ROW_DELETE ROW_DELETES[] = {
    {"setup_group", false, {"d"}},
    {"setup_member", false, {"d[0]"}},
    {"setup_leaf", false, {"e"}},
    {"setup_several", false, {"a", "d[1]", "c"}},
    {"data_group", true, {"d"}},
    {"data_member", true, {"d[1]"}},
    {"data_leaf", true, {"e"}},
    {"data_several", true, {"c*", "d[0]", "e"}},
};

std::string row_delete_name(const ::testing::TestParamInfo<ROW_DELETE>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Deletes, RowDeleteUndoTest, ::testing::ValuesIn(ROW_DELETES), row_delete_name);

} // namespace

// Changes of the instance list belong to the session: whichever instance is current afterwards
// takes them back, and the step that took objects away owns them until it is dropped.
class StructureUndoTest : public UndoTest
{
protected:
    int objects() const { return session.get_root_object()->get_child_count(); }

    // An instance added inside an action of the first one.
    WEND_TX_INSTANCE* add_in_action()
    {
        instance->begin_action();
        const int index = session.create_lumascope_instance("added");
        instance->end_action();
        return session.get_instance_at(index);
    }
};

TEST_F(StructureUndoTest, RemovalOfTheInstanceThatOpenedTheActionIsUndoneFromTheNextOne)
{
    ASSERT_EQ(session.create_lumascope_instance("second"), 1);
    WEND_TX_INSTANCE* second = session.get_instance_at(1);
    const int before = objects();

    static_cast<TEST_OBJECT*>(trigger->get_state_machine_object())->attributes = {{"flow", "x"}};
    instance->begin_action();
    set->set_sample_depth(512);
    ASSERT_TRUE(session.remove_lumascope_instance(0));
    instance->end_action();
    ASSERT_EQ(session.get_num_instances(), 1);
    EXPECT_LT(objects(), before);

    ASSERT_TRUE(second->is_undo_available());
    ASSERT_TRUE(second->undo());
    ASSERT_EQ(session.get_num_instances(), 2);
    EXPECT_EQ(session.get_instance_at(0), instance);
    EXPECT_EQ(set->get_sample_depth(), 128);
    EXPECT_EQ(objects(), before);
    EXPECT_EQ(static_cast<TEST_OBJECT*>(trigger->get_state_machine_object())->attributes,
              (std::vector<std::pair<std::string, std::string>>{{"flow", "x"}}));
    EXPECT_FALSE(second->is_undo_available());

    ASSERT_TRUE(second->redo());
    EXPECT_EQ(session.get_instance_index(instance), -1);
    // The removed instance itself, as a stale cache may still hold it, reaches the step too.
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(session.get_instance_at(0), instance);
}

TEST_F(StructureUndoTest, AdditionIsUndoneFromTheAddedInstance)
{
    WEND_TX_INSTANCE* added = add_in_action();
    ASSERT_EQ(session.get_instance_index(added), 1);
    ASSERT_TRUE(added->undo());
    EXPECT_EQ(session.get_num_instances(), 1);
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(session.get_instance_at(1), added);
}

TEST_F(StructureUndoTest, ListChangeIsTakenBackOnlyAfterTheLaterStepsOfEveryInstance)
{
    WEND_TX_INSTANCE* added = add_in_action();
    ASSERT_EQ(session.get_instance_index(added), 1);
    edit_depth(64);
    added->begin_action();
    session.get_signal_set_at(1)->set_sample_depth(32);
    added->end_action();

    // The first instance takes back its own edit, then waits for the added one's.
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(set->get_sample_depth(), 128);
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_FALSE(instance->undo());
    ASSERT_TRUE(added->undo());
    EXPECT_EQ(session.get_signal_set_at(1)->get_sample_depth(), 128);
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(session.get_num_instances(), 1);

    // Redo goes forwards in the same order: the addition, then the first instance's edit.
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(session.get_num_instances(), 2);
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(set->get_sample_depth(), 64);
    ASSERT_TRUE(added->redo());
    EXPECT_EQ(session.get_signal_set_at(1)->get_sample_depth(), 32);
}

TEST_F(StructureUndoTest, PowerUpViewSwitchedOnAndOffIsUndoneBothWaysWithoutLeftovers)
{
    const int before = objects();
    instance->begin_action();
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    instance->end_action();
    WEND_TX_INSTANCE* view = session.get_instance_at(1);
    const int with_view = objects();
    EXPECT_GT(with_view, before);
    static_cast<TEST_OBJECT*>(view->get_trigger()->get_state_machine_object())->attributes = {{"flow", "p"}};

    // Off from the view, as the view is current then; undone from the instance that is current afterwards.
    view->begin_action();
    ASSERT_TRUE(session.set_power_up_trigger_mode(1, false));
    view->end_action();
    EXPECT_EQ(objects(), before);
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(session.get_instance_at(1), view);
    EXPECT_EQ(objects(), with_view);
    // The view's objects come back with what they held.
    EXPECT_EQ(static_cast<TEST_OBJECT*>(view->get_trigger()->get_state_machine_object())->attributes,
              (std::vector<std::pair<std::string, std::string>>{{"flow", "p"}}));
    ASSERT_TRUE(view->undo());
    EXPECT_EQ(session.get_num_instances(), 1);
    EXPECT_FALSE(session.is_power_up_trigger(0));
    EXPECT_EQ(objects(), before);

    for (int round = 0; round < 10; ++round) {
        instance->begin_action();
        ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
        ASSERT_TRUE(session.set_power_up_trigger_mode(0, false));
        instance->end_action();
        ASSERT_TRUE(instance->undo());
        ASSERT_TRUE(instance->redo());
        EXPECT_EQ(objects(), before) << round;
    }
}

TEST_F(StructureUndoTest, TrimmedRemovalsFreeWhatTheyHeld)
{
    const int before = objects();
    // Two steps per round: the three newest rounds are kept.
    instance->set_max_undo_steps(6);
    std::vector<std::string> journal;
    bool step_gone[40] = {};
    for (int i = 0; i < 40; ++i) {
        instance->begin_action();
        ASSERT_EQ(session.create_lumascope_instance(nullptr), 1);
        WEND_DATA_LOG* log = session.get_trigger_at(1)->get_data_trigger()->create_log(nullptr);
        ASSERT_TRUE(log->set_data_size(4096, 64));
        ASSERT_TRUE(session.set_power_up_trigger_mode(1, true));
        instance->end_action();
        EXPECT_GT(objects(), before);
        instance->begin_action();
        instance->append_atomic_action(new JOURNAL_PIECE("removal", &journal, set, &step_gone[i]));
        ASSERT_TRUE(session.remove_lumascope_instance(1));
        instance->end_action();
        // The objects leave with the instance; the three newest removals are still held by their steps.
        EXPECT_EQ(objects(), before) << i;
        for (int k = 0; k <= i; ++k)
            EXPECT_EQ(step_gone[k], k < i - 2) << i << " " << k;
    }
    // Undo brings back the newest removal with its objects.
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(session.get_num_instances(), 3);
    EXPECT_GT(objects(), before);
    ASSERT_TRUE(instance->redo());
    instance->set_max_undo_steps(0);
    EXPECT_TRUE(step_gone[39]);
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_EQ(objects(), before);

    session.close_session();
    EXPECT_EQ(objects(), 0);
}

TEST_F(StructureUndoTest, RemovalOutsideAnActionEndsTheStepsThatCouldReachTheInstance)
{
    ASSERT_EQ(session.create_lumascope_instance("second"), 1);
    const int before = objects();
    instance->begin_action();
    ASSERT_TRUE(session.remove_lumascope_instance(1));
    instance->end_action();
    ASSERT_TRUE(instance->undo());
    EXPECT_TRUE(instance->is_redo_available());

    ASSERT_TRUE(session.remove_lumascope_instance(1));
    EXPECT_FALSE(instance->is_redo_available());
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_LT(objects(), before);
}

TEST_F(StructureUndoTest, AdditionOutsideAnActionEndsTheStepsThatCouldRepeatAName)
{
    ASSERT_EQ(session.create_lumascope_instance(nullptr), 1);
    const std::string name = session.get_instance_at(1)->get_name();
    instance->begin_action();
    ASSERT_TRUE(session.remove_lumascope_instance(1));
    instance->end_action();
    // The free name is picked again; taking the removal back would list the name twice.
    ASSERT_EQ(session.create_lumascope_instance(nullptr), 1);
    EXPECT_EQ(session.get_instance_at(1)->get_name(), name);
    EXPECT_FALSE(instance->undo());
    ASSERT_TRUE(session.save_session(path.c_str()));
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    EXPECT_TRUE(reopened.open_session(path.c_str())) << reopened.get_last_error();
}

TEST_F(StructureUndoTest, PowerUpSwitchedOffOutsideAnActionEndsTheStepsThatEditedItsView)
{
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_INSTANCE* view = session.get_instance_at(1);
    view->begin_action();
    ASSERT_TRUE(view->get_trigger()->set_segment_size(8));
    view->end_action();
    ASSERT_TRUE(instance->is_undo_available());

    ASSERT_TRUE(session.set_power_up_trigger_mode(0, false));
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_FALSE(instance->undo());
}

// A removed instance keeps its own steps; a step of the session dropped meanwhile takes what
// it held, so the steps of the removed instance that could reach that must go with it.
TEST_F(StructureUndoTest, RemovedInstanceLosesTheStepsThatReachWhatATrimFreed)
{
    struct CASE
    {
        const char* name;
        bool undone; // the instance's edit is undone before its power-up view goes
    };
    for (const CASE& c : {CASE{"done", false}, CASE{"undone", true}}) {
        SCOPED_TRACE(c.name);
        session.close_session();
        ASSERT_TRUE(session.create_session(path.c_str()));
        instance = session.get_instance_at(0);
        ASSERT_EQ(session.create_lumascope_instance("second"), 1);
        WEND_TX_INSTANCE* second = session.get_instance_at(1);

        second->begin_action();
        ASSERT_TRUE(session.set_power_up_trigger_mode(1, true));
        second->end_action();
        WEND_TX_TRIGGER* power_up = session.get_trigger_at(2);
        second->begin_action();
        ASSERT_TRUE(power_up->set_segment_size(8));
        second->end_action();
        if (c.undone) {
            // The view goes by undoing its switch-on, and comes back only by redoing it.
            ASSERT_TRUE(second->undo());
            ASSERT_TRUE(second->undo());
            ASSERT_EQ(session.get_num_instances(), 2);
        } else {
            second->begin_action();
            ASSERT_TRUE(session.set_power_up_trigger_mode(1, false));
            second->end_action();
        }
        instance->begin_action();
        ASSERT_TRUE(session.remove_lumascope_instance(1));
        instance->end_action();

        // Only the removal stays; the step holding the power-up trigger is dropped.
        instance->set_max_undo_steps(1);
        ASSERT_TRUE(instance->undo());
        ASSERT_EQ(session.get_instance_at(1), second);
        EXPECT_FALSE(second->undo());
        // Forwards only the removal is left.
        ASSERT_TRUE(second->redo());
        EXPECT_EQ(session.get_instance_index(second), -1);
        EXPECT_FALSE(instance->redo());
    }
}

// A change of the instance list that also set values is not taken back past a later step the
// limit dropped: its undo would write its old values over that step's, and redo would not bring them back.
TEST_F(StructureUndoTest, ListChangeIsNotTakenBackAcrossAStepTheLimitDropped)
{
    for (const bool lowered_later : {false, true}) {
        SCOPED_TRACE(lowered_later ? "limit lowered after the edits" : "limit set first");
        session.close_session();
        ASSERT_TRUE(session.create_session(path.c_str()));
        instance = session.get_instance_at(0);
        set = session.get_signal_set_at(0);
        trigger = session.get_trigger_at(0);
        if (!lowered_later)
            instance->set_max_undo_steps(2);

        instance->begin_action();
        ASSERT_TRUE(trigger->set_segment_size(8));
        ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
        instance->end_action();
        instance->begin_action();
        ASSERT_TRUE(trigger->set_segment_size(16));
        instance->end_action();
        edit_depth(300);
        edit_depth(400);
        if (lowered_later)
            instance->set_max_undo_steps(2);

        int undone = 0;
        while (instance->undo())
            ++undone;
        EXPECT_EQ(undone, 2);
        while (instance->redo())
            ;
        EXPECT_EQ(trigger->get_segment_size(), 16);
        EXPECT_EQ(set->get_sample_depth(), 400);
        EXPECT_TRUE(session.is_power_up_trigger(0));
    }
}

// A step of one instance that edited another through a nested bracket cannot be taken back
// once that other instance, or its power-up view, went away outside an action.
TEST_F(StructureUndoTest, StepThatReachedAnInstanceGoneOutsideAnActionIsDropped)
{
    for (const bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "instance removed" : "power-up view switched off");
        session.close_session();
        ASSERT_TRUE(session.create_session(path.c_str()));
        instance = session.get_instance_at(0);
        set = session.get_signal_set_at(0);
        ASSERT_EQ(session.create_lumascope_instance("second"), 1);
        ASSERT_TRUE(session.set_power_up_trigger_mode(1, true));
        WEND_TX_INSTANCE* view = session.get_instance_at(2);
        edit_depth(64);

        instance->begin_action();
        set->set_sample_depth(32);
        view->begin_action();
        ASSERT_TRUE(view->get_trigger()->set_segment_size(8));
        view->end_action();
        instance->end_action();
        ASSERT_TRUE(instance->is_undo_available());

        ASSERT_TRUE(remove ? session.remove_lumascope_instance(1) : session.set_power_up_trigger_mode(1, false));
        EXPECT_FALSE(instance->undo());
        EXPECT_EQ(set->get_sample_depth(), 32);
    }
}

// A removed instance edited through a stale pointer past its limit: the removal can no longer
// be taken back across the dropped edit, and the instance goes with it cleanly.
TEST_F(StructureUndoTest, StaleRemovedInstanceEditedPastItsLimitGoesWithItsRemoval)
{
    ASSERT_EQ(session.create_lumascope_instance("second"), 1);
    WEND_TX_INSTANCE* second = session.get_instance_at(1);
    WEND_TX_SIGNAL_SET* second_set = session.get_signal_set_at(1);
    second->set_max_undo_steps(0);
    instance->begin_action();
    ASSERT_TRUE(session.remove_lumascope_instance(1));
    instance->end_action();

    second->begin_action();
    ASSERT_TRUE(second_set->set_sample_depth(7));
    second->end_action();
    EXPECT_FALSE(instance->undo());
    EXPECT_EQ(session.get_num_instances(), 1);
}

namespace {

WEND_DATA_MNEMONICS* mnemonics(WEND_TX_SESSION& session)
{
    return session.get_data_session()->get_mnemonics();
}

// An instance removed outside an action (Delete Instance, which warns that it cannot be undone)
// takes with it only the steps that could reach it: its own, its addition, its power-up switch,
// a step that edited it. Every other step stays undoable, and when the instance was added since
// the save with all it changed, the document is as its file again. A step of the instance that
// also changed what stays (a table) leaves that change, and nothing older is taken back across it.
TEST_F(StructureUndoTest, RemovalOutsideAnActionDropsOnlyTheStepsThatReachTheInstance)
{
    struct CASE
    {
        const char* name;
        bool in_file;  // the instance was read with the document, else added in a step of the first
        bool edit;     // after the first instance's edit, one step of the instance: its depth,
        bool table;    // a table,
        bool power_up; // its power-up trigger switched on
        int undoable;  // steps the first instance then takes back
        bool table_after; // table "t" is there once they are undone
        bool modified_after;
    };
    const CASE cases[] = {
        {"added in an action of the first", false, false, false, false, 1, false, false},
        {"added, then edited in its own step", false, true, false, false, 1, false, false},
        {"added, then a table made in its step", false, false, true, false, 2, false, false},
        {"added, then edited and a table made in one step", false, true, true, false, 0, true, true},
        {"read with the document", true, false, false, false, 1, false, true},
        {"read with the document, its power-up trigger switched on", true, false, false, true, 1, false, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        session.close_session();
        ASSERT_TRUE(session.create_session(path.c_str()));
        if (c.in_file) {
            ASSERT_EQ(session.create_lumascope_instance("x"), 1);
            session.set_modified(false);
        }
        instance = session.get_instance_at(0);
        set = session.get_signal_set_at(0);
        edit_depth(64);
        if (!c.in_file) {
            instance->begin_action();
            ASSERT_EQ(session.create_lumascope_instance("x"), 1);
            instance->end_action();
        }
        WEND_TX_INSTANCE* x = session.get_instance_at(1);
        ASSERT_EQ(x->get_name(), std::string("x"));
        if (c.edit || c.table || c.power_up) {
            x->begin_action();
            if (c.edit) {
                ASSERT_TRUE(session.get_signal_set_at(1)->set_sample_depth(32));
            }
            if (c.table) {
                ASSERT_NE(mnemonics(session)->create_table("t", 1), nullptr);
            }
            if (c.power_up) {
                ASSERT_TRUE(session.set_power_up_trigger_mode(1, true));
            }
            x->end_action();
        }
        ASSERT_TRUE(session.remove_lumascope_instance(1));
        ASSERT_EQ(session.get_num_instances(), 1);
        EXPECT_FALSE(instance->is_redo_available());

        int undone = 0;
        while (instance->undo())
            ++undone;
        EXPECT_EQ(undone, c.undoable);
        // The first instance's edit is the oldest step: taken back unless it was dropped.
        EXPECT_EQ(set->get_sample_depth(), c.undoable > 0 ? 128 : 64);
        EXPECT_EQ(mnemonics(session)->find_table("t") != nullptr, c.table_after);
        EXPECT_EQ(session.is_modified(), c.modified_after);
    }
}

// Undo of a step that took instances away shows the instance whose action made it, Redo of one
// that brings an instance back shows that instance; other steps move nobody.
TEST_F(StructureUndoTest, InstanceListStepsLandWhereMadeAndForwardsOnWhatTheyBringBack)
{
    ASSERT_EQ(session.create_lumascope_instance("second"), 1);
    WEND_TX_INSTANCE* second = session.get_instance_at(1);
    second->begin_action();
    const int added_index = session.create_lumascope_instance("added");
    second->end_action();
    WEND_TX_INSTANCE* added = session.get_instance_at(added_index);

    ASSERT_TRUE(added->undo());
    EXPECT_EQ(session.get_replay_landing(), 1);
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(session.get_replay_landing(), session.get_instance_index(added));

    // A table step, made in the added instance and taken back from the first.
    added->begin_action();
    ASSERT_NE(session.get_data_session()->get_mnemonics()->create_table("t", 1), nullptr);
    added->end_action();
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(session.get_replay_landing(), -1);
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(session.get_replay_landing(), -1);

    // A power-up view taken away shows its maker; brought back it is no instance of its own.
    instance->begin_action();
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    instance->end_action();
    ASSERT_TRUE(second->undo());
    EXPECT_EQ(session.get_replay_landing(), 0);
    ASSERT_TRUE(second->redo());
    EXPECT_EQ(session.get_replay_landing(), -1);
    // A removal taken back brings its instance back where it was: nobody moves.
    second->begin_action();
    ASSERT_TRUE(session.remove_lumascope_instance(0));
    second->end_action();
    ASSERT_TRUE(second->undo());
    EXPECT_EQ(session.get_replay_landing(), -1);
    ASSERT_TRUE(second->redo());
    EXPECT_EQ(session.get_replay_landing(), -1);
    ASSERT_TRUE(second->undo());
    // A refused undo leaves no landing of an earlier one.
    added->begin_action();
    added->get_signal_set()->set_sample_depth(16);
    added->end_action();
    EXPECT_FALSE(second->undo());
    EXPECT_EQ(session.get_replay_landing(), -1);
}

// A removal taken back after an instance before it went for good comes back after a power-up
// view that now stands at its place, never between that view and its instance.
TEST_F(StructureUndoTest, RemovalTakenBackAfterAnEarlierInstanceWentComesBackPastAPowerUpView)
{
    ASSERT_EQ(session.create_lumascope_instance("x"), 1);
    ASSERT_EQ(session.create_lumascope_instance("z"), 2);
    ASSERT_EQ(session.create_lumascope_instance("b"), 3);
    ASSERT_TRUE(session.set_power_up_trigger_mode(3, true));
    WEND_TX_INSTANCE* z = session.get_instance_at(2);
    WEND_TX_INSTANCE* b = session.get_instance_at(3);
    instance->begin_action();
    ASSERT_TRUE(session.remove_lumascope_instance(2));
    instance->end_action();
    ASSERT_TRUE(session.remove_lumascope_instance(1));

    ASSERT_TRUE(instance->undo());
    ASSERT_EQ(session.get_num_instances(), 4);
    EXPECT_EQ(session.get_instance_at(1), b);
    EXPECT_TRUE(session.is_power_up_view(2));
    EXPECT_EQ(session.get_instance_at(3), z);
}

} // namespace
