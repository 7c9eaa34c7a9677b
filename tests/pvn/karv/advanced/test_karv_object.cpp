// Advanced-trigger objects and their level root: selection, moving inputs, deleting,
// child counts, the stored attributes and a real session file round trip.
#include <QFile>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "core/karv_session_object.h"
#include "advanced/karv_trigger_object.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
using ATTRIBUTES = std::vector<std::pair<std::string, std::string>>;

// Checks edits of an object tree in memory, then sends a filled level through a session file and
// compares it with an untouched twin. A level keeps its objects in one flat list, while parent and
// input links form the tree; many of the tests rest on keeping these two views apart. For the file
// test, fill_level builds the same content twice, tree_of flattens both trees in the same order,
// and expect_same_values compares them index by index. The static_casts are needed because
// create_child_object is used here through a less specific return type.
KARV_OBJECT* new_object(KARV_TRIGGER_OBJECT& level)
{
    return static_cast<KARV_OBJECT*>(level.create_child_object(0));
}

// Reads the entry of the normal value set directly; selection is kept there as an int property
// with 1 for selected.
bool selected(const KARV_OBJECT* object)
{
    return object->m_property.m_ints[KARV_INT_SELECTED].value == 1;
}

// One call of set_selected: the state before it, the m_press_selected it finds, its three
// arguments and the state expected after it.
struct SELECT_CASE {
    bool before;
    bool press_selected;
    bool selected;
    bool shift;
    bool control;
    bool after;
};

// Without a modifier the argument is taken as it is. With shift the argument can add to the
// selection but not remove, so a selected object stays selected. With control the result is
// m_press_selected flipped by the argument: pressed true and argument true give false. With both
// modifiers control decides, as the last row shows, where shift alone would give true.
TEST(Object, SetSelectedOverTheModifiers)
{
    const std::vector<SELECT_CASE> cases = {
        {false, false, true, false, false, true},  {true, false, false, false, false, false},
        {false, false, true, true, false, true},   {true, false, false, true, false, true},
        {false, false, false, true, false, false}, {false, false, true, false, true, true},
        {true, true, true, false, true, false},    {true, false, false, false, true, false},
        {false, true, false, false, true, true},   {false, true, true, true, true, false},
    };
    KARV_TRIGGER_OBJECT level;
    for (size_t i = 0; i < cases.size(); ++i) {
        const SELECT_CASE& c = cases[i];
        KARV_OBJECT* object = new_object(level);
        object->set_selected(c.before, false, false);
        // Written after the first call, so the second one surely finds the value of the case.
        object->m_press_selected = c.press_selected;
        object->set_selected(c.selected, c.shift, c.control);
        EXPECT_EQ(selected(object), c.after) << "case " << i;
    }
}

// Inputs named by letters; the capital ones are selected.
std::string move(const std::string& inputs, bool up)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* parent = new_object(level);
    for (char c : inputs) {
        auto* input = static_cast<KARV_OBJECT*>(parent->create_child_object(0));
        input->set_name(std::string(1, c).c_str());
        // Set without modifiers, so the argument alone decides the state.
        input->set_selected(c >= 'A' && c <= 'Z', false, false);
    }
    if (up) {
        parent->move_selected_inputs_up();
    } else {
        parent->move_selected_inputs_down();
    }
    std::string order;
    // The order is read from the parent's m_inputs, the list the move acts on, not from the
    // level's flat list.
    for (const KARV_OBJECT* input : parent->m_inputs) {
        order += input->m_property.m_strings[KARV_STRING_NAME].text.toStdString();
    }
    return order;
}

// A run of neighbouring selected inputs moves as a block past one unselected neighbour, and a
// block already at the edge stays. In "abCD" moving up, b is carried behind the block and gives
// "aCDb". In "AbC" moving up, A is at the edge and stays, while C passes b and gives "ACb".
TEST(Object, BlocksOfSelectedInputsMoveOnePlace)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        // inputs, after up, after down
        {"aBc", "Bac", "acB"},     {"ABc", "ABc", "cAB"},     {"abCD", "aCDb", "abCD"},
        {"aBcDe", "BaDce", "acBeD"}, {"AbC", "ACb", "bAC"},   {"abc", "abc", "abc"},
        {"", "", ""},              {"A", "A", "A"},
    };
    for (const auto& c : cases) {
        // Both directions start from the same input text, since move() builds a new level for each
        // call.
        EXPECT_EQ(move(std::get<0>(c), true), std::get<1>(c)) << std::get<0>(c);
        EXPECT_EQ(move(std::get<0>(c), false), std::get<2>(c)) << std::get<0>(c);
    }
}

TEST(Object, SelectDescendantsDepthFirst)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* root = new_object(level);
    auto* a = static_cast<KARV_OBJECT*>(root->create_child_object(0));
    auto* b = static_cast<KARV_OBJECT*>(a->create_child_object(0));
    KARV_OBJECT* other = new_object(level);
    // The walk reaches inputs of inputs, but leaves out the object it starts from and the other
    // trees of the level.
    root->select_descendants();
    EXPECT_FALSE(selected(root));
    EXPECT_TRUE(selected(a));
    EXPECT_TRUE(selected(b));
    EXPECT_FALSE(selected(other));
}

TEST(Object, ChildCountsAndOwners)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* result = new_object(level);
    result->set_type(KARV_TYPE_RESULT);
    EXPECT_EQ(level.get_child_count(), 1);
    EXPECT_EQ(result->get_child_count(), 0);
    EXPECT_EQ(level.get_child_object(0), result);
    // An index past the last child gives null, not an error.
    EXPECT_EQ(level.get_child_object(1), nullptr);

    auto* input = static_cast<KARV_OBJECT*>(result->create_child_object(0));
    auto* deeper = static_cast<KARV_OBJECT*>(input->create_child_object(0));
    // The flat list counts objects at any depth, here three, while the level's child count takes
    // in those without a parent, here one.
    EXPECT_EQ(level.m_objects.size(), 3);
    EXPECT_EQ(level.get_child_count(), 1);
    EXPECT_EQ(result->get_child_count(), 1);
    EXPECT_EQ(result->get_child_object(0), input);
    EXPECT_EQ(deeper->m_parent, input);
    EXPECT_EQ(deeper->m_trigger_object, &level);
    // The property's m_parent is the object that holds the property, not that object's parent in
    // the tree.
    EXPECT_EQ(deeper->m_property.m_parent, deeper);

    // An object entering a level's list takes that level's root.
    KARV_TRIGGER_OBJECT other;
    // Built with the first level as its root, so the check below can tell that append_object
    // replaces it.
    auto* moved = new KARV_OBJECT(nullptr, QPoint(5, 6), &level);
    other.append_object(moved);
    EXPECT_EQ(moved->m_trigger_object, &other);
    EXPECT_EQ(other.get_child_count(), 1);
}

// Deleting an object takes it out of its parent's m_inputs and clears m_parent in its own inputs.
// The inputs are not deleted with it: they are still in the level's list and now count as
// top-level objects.
TEST(Object, DeletingAnObjectLeavesItsInputsTopLevel)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* top = new_object(level);
    KARV_OBJECT* logical = static_cast<KARV_OBJECT*>(top->create_child_object(0));
    auto* a = static_cast<KARV_OBJECT*>(logical->create_child_object(0));
    auto* b = static_cast<KARV_OBJECT*>(logical->create_child_object(0));
    // Taken out of the list first, since the child count and lookup below go over the level and
    // must not meet a deleted object.
    level.m_objects.removeOne(logical);
    delete logical;
    EXPECT_TRUE(top->m_inputs.isEmpty());
    EXPECT_EQ(a->m_parent, nullptr);
    EXPECT_EQ(b->m_parent, nullptr);
    // The list now holds top, a and b, none with a parent, so index 1 is a.
    EXPECT_EQ(level.get_child_count(), 3);
    EXPECT_EQ(level.get_child_object(1), a);
}

// Argument 0 copies the power-up set over the normal one, argument 1 copies the other way. The
// second object is an input of the first, so the copy must reach nested objects too.
TEST(Object, DuplicateTriggerOverTheLevel)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT* first = new_object(level);
    KARV_OBJECT* second = static_cast<KARV_OBJECT*>(first->create_child_object(0));
    first->m_property.set_int_value(KARV_INT_COUNTER_TYPE, 2, KARV_PROPERTY_POWER_UP);
    second->m_property.set_string_value(KARV_STRING_PATTERN, QStringLiteral("RF"), KARV_PROPERTY_POWER_UP);
    EXPECT_TRUE(level.duplicate_trigger(0));
    EXPECT_EQ(first->m_property.m_ints[KARV_INT_COUNTER_TYPE].value, 2);
    EXPECT_EQ(second->m_property.m_strings[KARV_STRING_PATTERN].text, QStringLiteral("RF"));
    // Makes the two sets differ again; otherwise the copy back would have nothing to show.
    first->m_property.set_int_value(KARV_INT_COUNTER_TYPE, 0, KARV_PROPERTY_NORMAL);
    EXPECT_TRUE(level.duplicate_trigger(1));
    EXPECT_EQ(first->m_property.m_power_up_ints[KARV_INT_COUNTER_TYPE].value, 0);
}

// Entries of the power-up set get the prefix "powerup_", and a choice is stored by its text, not
// its number. The point (20, 30) comes out as top 30 and left 20. The expected list also fixes the
// order of the attributes, because the vectors are compared element by element.
TEST(Object, StoredAttributesAreTheValidNonBlankNonDefaultEntries)
{
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT object(nullptr, QPoint(20, 30), &level);
    object.set_kind(KARV_ITEM_BIT_VALUE);
    object.set_name("bit_value_0");
    // Variable Bit Value, False in the power-up trigger only.
    object.m_property.set_int_value_text(KARV_INT_BIT_VALUE, QStringLiteral("False"), KARV_PROPERTY_POWER_UP);
    // Neither blank, invalid, default nor empty entries are stored.
    object.m_property.set_int_value_text(KARV_INT_SHIFT_DISTANCE, QString(), KARV_PROPERTY_NORMAL);
    // Written straight into the entry to get a value that is neither blank nor valid; being
    // invalid alone must keep it out.
    object.m_property.m_ints[KARV_INT_LOGICAL] = {3, false, false};
    // This equals the default value, so it is not stored although it was set explicitly.
    object.m_property.set_int_value(KARV_INT_COMPARISON, 2, KARV_PROPERTY_NORMAL);
    object.m_property.set_string_value(KARV_STRING_ALIAS, QString(), KARV_PROPERTY_NORMAL);
    object.m_property.set_string_value(KARV_STRING_BUS_NAME, QString::fromUtf8("b\xc3\xbcs"), KARV_PROPERTY_POWER_UP);
    // The fields are written directly so that blank stays true beside a real value; the blank flag
    // wins and the 7 is not stored.
    object.m_property.m_power_up_ints[KARV_INT_MAX_COUNTER_VALUE].blank = true;
    object.m_property.m_power_up_ints[KARV_INT_MAX_COUNTER_VALUE].value = 7;
    EXPECT_EQ(object.collect_attributes(), (ATTRIBUTES{{"name", "bit_value_0"},
                                                       {"powerup_bus_name", "b\xc3\xbcs"},
                                                       {"top", "30"},
                                                       {"left", "20"},
                                                       {"type", "Bit Value"},
                                                       {"powerup_bit_value", "False"}}));
}

// EXPECT_DEATH runs its statement in a child process, so the level here is still intact for the
// next check. The messages are regular expressions, which is why the parentheses are escaped.
TEST(ObjectDeathTest, EveryObjectHasItsLevel)
{
    EXPECT_DEATH(KARV_OBJECT(nullptr, QPoint(), nullptr), "owner != NULL");
    KARV_TRIGGER_OBJECT level;
    std::string text;
    EXPECT_DEATH(new_object(level)->get_equation(text, nullptr, nullptr, 1, false),
                 "get_equation\\(\\) should only be called on a KARV_TRIGGER_OBJECT");
    EXPECT_DEATH(level.delete_child_object(nullptr), "delete_child_object\\(\\) should only be called");
}

// ---- a real session file

QByteArray read_all(const QString& path)
{
    QFile file(path);
    // A failed open gives an empty array. The test asserts that its first read is not empty, since
    // two failed reads would compare equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Walks the level's tree in stored order.
void walk(KARV_OBJECT* object, std::vector<KARV_OBJECT*>* out)
{
    // The object goes in before its inputs, so a parent has a lower index than its whole subtree.
    out->push_back(object);
    for (KARV_OBJECT* input : object->m_inputs) {
        walk(input, out);
    }
}

// Starts from the level's top-level objects, so the result depends on the tree order. Two levels
// with the same tree give lists that can be compared index by index.
std::vector<KARV_OBJECT*> tree_of(KARV_TRIGGER_OBJECT* level)
{
    std::vector<KARV_OBJECT*> objects;
    for (int i = 0; i < level->get_child_count(); ++i) {
        walk(static_cast<KARV_OBJECT*>(level->get_child_object(i)), &objects);
    }
    return objects;
}

// Compares the flags as well as the values, since a blank entry and a set one can hold the same
// number. The index serves the failure messages alone.
void expect_same_values(const KARV_PROPERTY& a, const KARV_PROPERTY& b, size_t index)
{
    for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
        for (bool power_up : {false, true}) {
            const KARV_INT_ENTRY& x = power_up ? a.m_power_up_ints[id] : a.m_ints[id];
            const KARV_INT_ENTRY& y = power_up ? b.m_power_up_ints[id] : b.m_ints[id];
            EXPECT_EQ(x.value, y.value) << "object " << index << " int " << id << " power-up " << power_up;
            EXPECT_EQ(x.blank, y.blank) << "object " << index << " int " << id << " power-up " << power_up;
            EXPECT_EQ(x.valid, y.valid) << "object " << index << " int " << id << " power-up " << power_up;
        }
    }
    for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
        for (bool power_up : {false, true}) {
            const KARV_STRING_ENTRY& x = power_up ? a.m_power_up_strings[id] : a.m_strings[id];
            const KARV_STRING_ENTRY& y = power_up ? b.m_power_up_strings[id] : b.m_strings[id];
            EXPECT_EQ(x.text, y.text) << "object " << index << " string " << id << " power-up " << power_up;
            EXPECT_EQ(x.is_set, y.is_set) << "object " << index << " string " << id << " power-up " << power_up;
        }
    }
}

// A Result fed by a Logical Or over one object of every other type, each with its own
// values in both sets.
void fill_level(KARV_TRIGGER_OBJECT* level)
{
    auto* result = static_cast<KARV_OBJECT*>(level->create_child_object(0));
    result->set_type(KARV_TYPE_RESULT);
    result->set_position(400, 100);
    auto* logical = static_cast<KARV_OBJECT*>(result->create_child_object(0));
    logical->set_kind(KARV_ITEM_LOGICAL_OR);
    logical->m_property.set_string_value(KARV_STRING_ALIAS, QString::fromUtf8(u8"Zähler ∑ 計数"), KARV_PROPERTY_NORMAL);
    // Runs over the object types from Condition on. Result is left out because it is already the
    // root of this tree.
    for (int type = KARV_TYPE_CONDITION; type < KARV_OBJECT_TYPE_COUNT; ++type) {
        if (type == KARV_TYPE_RESULT) {
            continue;
        }
        auto* object = static_cast<KARV_OBJECT*>(logical->create_child_object(0));
        KARV_PROPERTY& p = object->m_property;
        object->set_type(type);
        object->set_position(10 * type, 40 * type);
        object->set_name(QStringLiteral("%1_%2").arg(QString::fromLatin1(karv_type_keyword(type))).arg(type).toUtf8());
        for (int id = KARV_INT_DISPLAY_FORMAT; id < KARV_INT_PARAMETER_COUNT; ++id) {
            const int count = karv_value_name_count(id);
            // With a list of value names the number is wrapped into it, so it can be stored by
            // name. For type + id = 8 and four names, normal is 0 and power-up 1. The shift by one
            // keeps the two sets apart wherever there is more than one name, so swapped sets would
            // be noticed.
            const int normal = count ? (type + id) % count : type + id;
            const int power_up = count ? (type + id + 1) % count : 100 + type;
            p.set_int_value(id, normal, KARV_PROPERTY_NORMAL);
            p.set_int_value(id, power_up, KARV_PROPERTY_POWER_UP);
            if (p.m_ints[id].value == karv_int_descriptor(id).default_value ||
                p.m_power_up_ints[id].value == karv_int_descriptor(id).default_value) {
                // A default comes back as a fresh entry, blank for three parameters.
                p.m_ints[id] = KARV_PROPERTY().m_ints[id];
                // Both sets are put back together, even if just one of them held the default.
                p.m_power_up_ints[id] = KARV_PROPERTY().m_power_up_ints[id];
            }
        }
        for (int id = KARV_STRING_PATTERN; id < KARV_STRING_PARAMETER_COUNT; ++id) {
            // The prefixes n and p differ for the same type and id, so a text read into the wrong
            // set shows up.
            p.set_string_value(id, QStringLiteral("n%1_%2").arg(type).arg(id), KARV_PROPERTY_NORMAL);
            p.set_string_value(id, QStringLiteral("p%1_%2").arg(type).arg(id), KARV_PROPERTY_POWER_UP);
        }
    }
    // A top-level object not connected to anything.
    auto* loose = static_cast<KARV_OBJECT*>(level->create_child_object(0));
    loose->set_kind(KARV_ITEM_EVENT_COUNTER);
    loose->m_property.set_runtime_configurable(false);
}

// Saves a level, opens it in a second session, compares it with a twin that never went through a
// file, then saves again.
TEST(ObjectFile, LevelSavesAndReopensWithBothValueSets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("objects.lmq")).toStdString();
    KARV_TRIGGER_OBJECT expected;
    fill_level(&expected);
    {
        // The block ends the first session before the file is opened, so the second one has to get
        // its values from the file.
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.create_session(file.c_str()));
        WEND_TX_TRIGGER* trigger = session.get_trigger_at(0);
        ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
        auto* level = static_cast<KARV_TRIGGER_OBJECT*>(session.get_root_object()->create_child_object(0));
        trigger->set_trigger_object(0, level);
        fill_level(level);
        ASSERT_TRUE(session.save_session(file.c_str())) << session.get_last_error();
    }
    const QByteArray first = read_all(QString::fromStdString(file));
    ASSERT_FALSE(first.isEmpty());

    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.open_session(file.c_str())) << session.get_last_error();
    // The cast gives null both for a missing root and for one of another type, and the assert
    // stops before it is used.
    auto* level = dynamic_cast<KARV_TRIGGER_OBJECT*>(session.get_trigger_at(0)->get_trigger_object(0));
    ASSERT_NE(level, nullptr);
    const std::vector<KARV_OBJECT*> want = tree_of(&expected);
    const std::vector<KARV_OBJECT*> got = tree_of(level);
    // Has to hold before the loop, which uses the same index in both lists.
    ASSERT_EQ(got.size(), want.size());
    ASSERT_EQ(level->m_objects.size(), int(want.size()));
    // The Result with its tree and the loose Event Counter.
    EXPECT_EQ(level->get_child_count(), 2);
    for (size_t i = 0; i < want.size(); ++i) {
        expect_same_values(got[i]->m_property, want[i]->m_property, i);
        EXPECT_EQ(got[i]->m_trigger_object, level);
        EXPECT_EQ(got[i]->get_kind(), want[i]->get_kind()) << i;
    }
    // Index 1 is the Logical Or, the first object after its parent Result in walk order; its alias
    // checks text outside Latin-1.
    EXPECT_EQ(got[1]->m_property.m_strings[KARV_STRING_ALIAS].text, QString::fromUtf8(u8"Zähler ∑ 計数"));

    ASSERT_TRUE(session.save_session(file.c_str())) << session.get_last_error();
    // Saving the reopened level has to give the same bytes, so opening loses nothing that saving
    // writes.
    EXPECT_EQ(read_all(QString::fromStdString(file)), first);
}
}  // namespace
