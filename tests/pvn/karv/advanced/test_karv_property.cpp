// The parameter set of advanced-trigger objects: which value set each access reaches,
// value texts both ways, restoring saved attributes and copying between the sets.
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_object_widget.h"
#include "support/karv_test_support.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_tx_manager.h"
#include "wend_tx_session.h"

namespace {
// Writes a marker through the current view and answers which set took it.
bool current_view_is_power_up(KARV_PROPERTY& property, bool is_string, int id)
{
    // Clearing the power-up slot first means a mark seen afterwards can only come from this write.
    // If the current view is the normal one, the marker lands in m_strings and the slot stays
    // unset. The probe is destructive: it overwrites whatever the slot held.
    if (is_string) {
        property.m_power_up_strings[id].is_set = false;
        property.set_string_value(id, QStringLiteral("marker"), KARV_PROPERTY_CURRENT);
        return property.m_power_up_strings[id].is_set;
    }
    // Zero differs from the marker 12345, so a value left by an earlier probe cannot pass for a
    // hit.
    property.m_power_up_ints[id].value = 0;
    property.set_int_value(id, 12345, KARV_PROPERTY_CURRENT);
    return property.m_power_up_ints[id].value == 12345;
}

TEST(Property, FreshEntries)
{
    KARV_PROPERTY property;
    // Both arrays decay to pointers in this list, so one loop body holds the two sets to the same
    // starting values.
    for (const KARV_INT_ENTRY* set : {property.m_power_up_ints, property.m_ints}) {
        EXPECT_EQ(set[KARV_INT_COUNTER_VALUE].value, 1);
        // Blank is kept apart from the value: the entry holds 1 and is blank at once. That is why
        // its text, read further down, comes back empty and not as "1".
        EXPECT_TRUE(set[KARV_INT_COUNTER_VALUE].blank);
        EXPECT_TRUE(set[KARV_INT_SHIFT_DISTANCE].blank);
        EXPECT_TRUE(set[KARV_INT_DATA_DELAY].blank);
        EXPECT_FALSE(set[KARV_INT_MAX_COUNTER_VALUE].blank);
        EXPECT_EQ(set[KARV_INT_MAX_COUNTER_VALUE].value, 255);
        EXPECT_EQ(set[KARV_INT_COMPARISON].value, 2);
    }
    // Starting from a non-empty text shows that the getter clears it and does not merely leave it
    // alone.
    QString text = QStringLiteral("x");
    EXPECT_TRUE(property.get_int_value_text(KARV_INT_COUNTER_VALUE, text, KARV_PROPERTY_NORMAL));
    EXPECT_TRUE(text.isEmpty());
    int value = 0;
    EXPECT_TRUE(property.get_int_value(KARV_INT_TYPE, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(property.m_strings[KARV_STRING_NAME].is_set);
}

// One parameter and how the current view treats it. has_copy says that the power-up set can be
// reached through that view; follows says that a non-zero configurable entry pins the parameter to
// the normal set.
struct VIEW_CASE {
    bool is_string;
    int id;
    bool has_copy;
    bool follows;
};

TEST(Property, ViewRuleOverParameterConfigurableAndSelector)
{
    const std::vector<VIEW_CASE> parameters = {
        {false, KARV_INT_TYPE, false, false},          {false, KARV_INT_BIT_VALUE, true, true},
        {false, KARV_INT_DISPLAY_FORMAT, true, false}, {true, KARV_STRING_BUS_VALUE, true, true},
        {true, KARV_STRING_PATTERN, true, false},      {true, KARV_STRING_ALIAS, false, false},
    };
    KARV_TRIGGER_OBJECT level;
    // Six parameters, two configurable values and three selectors give 36 combinations, each on a
    // new object so that no earlier write carries over.
    for (const VIEW_CASE& c : parameters) {
        for (int configurable : {0, 1}) {
            for (int selector : {0, 1, 2}) {
                auto* object = static_cast<KARV_OBJECT*>(level.create_child_object(0));
                // The entry is written to the normal set by name, because the rule under test must
                // not decide where its own input goes.
                object->m_property.set_int_value(KARV_INT_CONFIGURABLE, configurable, KARV_PROPERTY_NORMAL);
                object->m_view_selector = selector;
                // For KARV_INT_BIT_VALUE with selector 1, configurable 0 gives true and
                // configurable 1 gives false. KARV_INT_DISPLAY_FORMAT does not follow the entry,
                // so it stays true for both. Selectors 0 and 2 are expected to end in the normal
                // set.
                const bool expected = c.has_copy && !(c.follows && configurable != 0) && selector == 1;
                EXPECT_EQ(current_view_is_power_up(object->m_property, c.is_string, c.id), expected)
                    << (c.is_string ? "string " : "int ") << c.id << " configurable " << configurable << " selector "
                    << selector;
            }
        }
    }
}

// Adds nothing to its base. GoogleTest wants one fixture class per suite, so a TEST_F cannot join
// the Property suite that the plain TEST cases use.
class PropertyCanvasTest : public KARV_SETTINGS_TEST {};

TEST_F(PropertyCanvasTest, CanvasFollowsItsManagersView)
{
    // The declaration order matters: the canvas points to the manager, and the object to the
    // canvas and the level. Locals are destroyed in reverse, so each one goes before what it
    // points to.
    KARV_TX_MANAGER manager(nullptr);
    KARV_OBJECT_WIDGET canvas(nullptr, &manager);
    KARV_TRIGGER_OBJECT level;
    KARV_OBJECT object(&canvas, QPoint(3, 4), &level);
    EXPECT_EQ(object.m_property.get_parameter(KARV_INT_LEFT), 3);
    EXPECT_EQ(object.m_property.get_parameter(KARV_INT_TOP), 4);
    // No session: the normal view.
    EXPECT_FALSE(karv_object_is_power_up_view(&object));

    open_new_session(&manager);
    WEND_TX_SESSION* session = manager.get_session();
    // Turning the mode on does not switch the view by itself. Instance 0 still shows the normal
    // set, and selecting instance 1 brings up the power-up one.
    ASSERT_TRUE(session->set_power_up_trigger_mode(0, true));
    manager.set_instance(0);
    EXPECT_FALSE(karv_object_is_power_up_view(&object));
    manager.set_instance(1);
    ASSERT_TRUE(session->is_power_up_view(1));
    // Nothing was called on the object since the last check, so the answer has to come from the
    // manager's present state and not from a view stored earlier.
    EXPECT_TRUE(karv_object_is_power_up_view(&object));
    EXPECT_TRUE(current_view_is_power_up(object.m_property, false, KARV_INT_BIT_VALUE));
    // A constant has one value for both triggers.
    object.m_property.set_runtime_configurable(false);
    // The entry holds the opposite of the argument: false for runtime configurable is stored as 1,
    // which marks a constant.
    EXPECT_EQ(object.m_property.m_ints[KARV_INT_CONFIGURABLE].value, 1);
    EXPECT_FALSE(current_view_is_power_up(object.m_property, false, KARV_INT_BIT_VALUE));
    // The counter type does not follow the configurable entry, so it still reaches the power-up
    // set in the same state where the bit value falls back to the normal one.
    EXPECT_TRUE(current_view_is_power_up(object.m_property, false, KARV_INT_COUNTER_TYPE));
    // The selector holds over the canvas.
    object.m_view_selector = KARV_OBJECT::VIEW_SELECTOR_NORMAL;
    EXPECT_FALSE(karv_object_is_power_up_view(&object));
    // With instance -1 the canvas yields the normal view, as the last check here shows, so the
    // true answer in between can only come from the selector.
    manager.set_instance(-1);
    object.m_view_selector = KARV_OBJECT::VIEW_SELECTOR_POWER_UP;
    EXPECT_TRUE(karv_object_is_power_up_view(&object));
    object.m_view_selector = KARV_OBJECT::VIEW_SELECTOR_CANVAS;
    EXPECT_FALSE(karv_object_is_power_up_view(&object));
    // The test deletes the session itself and then clears the manager's pointer, because the
    // manager lives on to the end of the scope and would otherwise keep a dangling pointer.
    delete session;
    manager.m_tx_session = nullptr;
}

struct TEXT_CASE {
    int id;
    int value;
    const char* text;
};

TEST(Property, ValueTexts)
{
    // The rows mix parameters that have a list of names with plain numbers. Values outside a list,
    // such as 99 for the type or -1 for the comparison, fall back to their decimal text.
    const std::vector<TEXT_CASE> cases = {
        {KARV_INT_TYPE, 2, "Advanced Trigger Level Result"},
        {KARV_INT_TYPE, 99, "99"},
        {KARV_INT_DISPLAY_FORMAT, 4, "8-bit ASCII"},
        {KARV_INT_BIT_ORDER, 1, "LSB to MSB"},
        {KARV_INT_BIT_VALUE, 1, "False"},
        {KARV_INT_COMPARISON, 5, "Greater Than"},
        {KARV_INT_COMPARISON, -1, "-1"},
        {KARV_INT_SIGNED_COMPARISON, 1, "Signed Comparison"},
        {KARV_INT_BITWISE, 0, "Bitwise Complement"},
        {KARV_INT_LOGICAL, 3, "Logical Xor"},
        {KARV_INT_REDUCTION, 2, "Reduction Xor"},
        {KARV_INT_SHIFT_DIRECTION, 1, "Right"},
        {KARV_INT_SHIFT_TYPE, 2, "Arithmetic"},
        {KARV_INT_COUNTER_TYPE, 0, "Continuous"},
        {KARV_INT_COUNTER_HOLD, 1, "No"},
        {KARV_INT_SHIFT_DISTANCE, 7, "7"},
        {KARV_INT_MAX_COUNTER_VALUE, -12, "-12"},
        {KARV_INT_TOP, 300, "300"},
    };
    for (const TEXT_CASE& c : cases) {
        KARV_PROPERTY property;
        // Naming the set explicitly lets a property without an owner be used here; the current
        // view of a power-up copy would need one.
        property.set_int_value(c.id, c.value, KARV_PROPERTY_POWER_UP);
        QString text;
        EXPECT_TRUE(property.get_int_value_text(c.id, text, KARV_PROPERTY_POWER_UP));
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.id;
        // A text reads back to its value, except the number of a value outside its list of
        // names, which no name stands for.
        const bool named = karv_value_name_count(c.id) == 0 || karv_value_name(c.id, c.value) != nullptr;
        KARV_PROPERTY back;
        EXPECT_EQ(back.set_int_value_text(c.id, text, KARV_PROPERTY_NORMAL), named) << c.id;
        EXPECT_EQ(back.m_ints[c.id].value, named ? c.value : KARV_PROPERTY().m_ints[c.id].value) << c.id;
    }
    KARV_PROPERTY property;
    // An entry that is not valid makes the getter fail, and the caller's text is emptied even
    // then.
    property.m_ints[KARV_INT_LOGICAL].valid = false;
    QString text = QStringLiteral("x");
    EXPECT_FALSE(property.get_int_value_text(KARV_INT_LOGICAL, text, KARV_PROPERTY_NORMAL));
    EXPECT_TRUE(text.isEmpty());
    int value = 42;
    // The operands run left to right: the type reads as 0 and succeeds, so the second read is
    // reached and fails on the entry made invalid above.
    EXPECT_FALSE(property.get_int_value(KARV_INT_TYPE, value) && property.get_int_value(KARV_INT_LOGICAL, value));
    EXPECT_EQ(value, 0);
    // A string that was never set is no failure: the read succeeds with an empty text.
    EXPECT_TRUE(property.get_string_value_text(KARV_STRING_ALIAS, text, KARV_PROPERTY_NORMAL));
    EXPECT_TRUE(text.isEmpty());
}

struct SET_TEXT_CASE {
    int id;
    const char* text;
    bool result;
    int value;
    bool blank;
};

// Named parameters take an exact, case-sensitive name and refuse even their own number: "5" fails
// although "Greater Than" stands for 5. Number parameters refuse nothing: "12abc" gives 0 and not
// 12, 99999999999 does not fit an int and also gives 0, and an empty text gives 0 marked blank.
TEST(Property, SetIntValueText)
{
    // Each starts from a fresh entry made blank, so the cleared blank mark shows.
    const std::vector<SET_TEXT_CASE> cases = {
        {KARV_INT_COMPARISON, "Greater Than", true, 5, false},
        {KARV_INT_COMPARISON, "greater than", false, 2, false},
        {KARV_INT_COMPARISON, "", false, 2, false},
        {KARV_INT_COMPARISON, "5", false, 2, false},
        {KARV_INT_TYPE, "Bus", true, 5, false},
        {KARV_INT_SHIFT_DISTANCE, "", true, 0, true},
        {KARV_INT_SHIFT_DISTANCE, "abc", true, 0, false},
        {KARV_INT_SHIFT_DISTANCE, "12abc", true, 0, false},
        {KARV_INT_SHIFT_DISTANCE, "42", true, 42, false},
        {KARV_INT_PIPELINE_LENGTH, "-3", true, -3, false},
        {KARV_INT_COUNTER_VALUE, "99999999999", true, 0, false},
    };
    for (const SET_TEXT_CASE& c : cases) {
        KARV_PROPERTY property;
        property.m_ints[c.id].blank = true;
        property.m_ints[c.id].valid = false;
        EXPECT_EQ(property.set_int_value_text(c.id, QString::fromLatin1(c.text), KARV_PROPERTY_NORMAL), c.result)
            << c.id << " " << c.text;
        EXPECT_EQ(property.m_ints[c.id].value, c.value) << c.id << " " << c.text;
        // The blank mark is cleared even when a name is refused, while the value stays as it was.
        EXPECT_EQ(property.m_ints[c.id].blank, c.blank) << c.id << " " << c.text;
        // A refused name leaves the valid mark as it was.
        EXPECT_EQ(property.m_ints[c.id].valid, c.result) << c.id << " " << c.text;
        // The power-up set must stay untouched. The check is limited to the comparison because
        // entries such as the shift distance are blank in that set from the start.
        EXPECT_FALSE(property.m_power_up_ints[c.id].blank && c.id == KARV_INT_COMPARISON);
    }
}

struct ATTRIBUTE_CASE {
    const char* name;
    const char* value;
    bool power_up;
    bool is_string;
    int id;
    int value_after;  // ints
};

// A leading "powerup_" picks the power-up set and the rest names the parameter. The value then
// goes by the same text rules as above, so "x" for a shift distance becomes 0.
TEST(Property, SetAttribute)
{
    const std::vector<ATTRIBUTE_CASE> cases = {
        {"comparison", "Greater Than", false, false, KARV_INT_COMPARISON, 5},
        {"powerup_bit_value", "False", true, false, KARV_INT_BIT_VALUE, 1},
        {"powerup_type", "Bus", true, false, KARV_INT_TYPE, 5},
        {"shift_distance", "x", false, false, KARV_INT_SHIFT_DISTANCE, 0},
        {"powerup_counter_value", "", true, false, KARV_INT_COUNTER_VALUE, 0},
        {"top", "-20", false, false, KARV_INT_TOP, -20},
        {"powerup_name", "n1", true, true, KARV_STRING_NAME, 0},
        {"alias", "", false, true, KARV_STRING_ALIAS, 0},
        {"bus_value", "0x1F", false, true, KARV_STRING_BUS_VALUE, 0},
    };
    for (const ATTRIBUTE_CASE& c : cases) {
        KARV_PROPERTY property;
        const KARV_PROPERTY fresh;
        property.set_attribute(c.name, c.value);
        if (c.is_string) {
            const KARV_STRING_ENTRY& entry = c.power_up ? property.m_power_up_strings[c.id] : property.m_strings[c.id];
            // An empty value still counts as set, which keeps a saved empty alias apart from one
            // that was never written.
            EXPECT_TRUE(entry.is_set) << c.name;
            EXPECT_EQ(entry.text, QString::fromUtf8(c.value)) << c.name;
            EXPECT_FALSE((c.power_up ? property.m_strings : property.m_power_up_strings)[c.id].is_set) << c.name;
        } else {
            const KARV_INT_ENTRY& entry = c.power_up ? property.m_power_up_ints[c.id] : property.m_ints[c.id];
            EXPECT_EQ(entry.value, c.value_after) << c.name;
            const KARV_INT_ENTRY& other = c.power_up ? property.m_ints[c.id] : property.m_power_up_ints[c.id];
            // fresh.m_ints serves as the reference for either set, which holds as long as both
            // start with equal values for these parameters.
            EXPECT_EQ(other.value, fresh.m_ints[c.id].value) << c.name;
        }
    }
    // Unknown or differently spelt names change nothing; the value is UTF-8.
    for (const char* name : {"Comparison", "powerup_", "POWERUP_type", "powerupname", "", "colour"}) {
        KARV_PROPERTY property;
        property.set_attribute(name, "Equality");
        // Walking all entries of both sets would also catch a write that landed on some unrelated
        // parameter.
        for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
            EXPECT_EQ(property.m_ints[id].value, KARV_PROPERTY().m_ints[id].value) << name;
            EXPECT_EQ(property.m_power_up_ints[id].value, KARV_PROPERTY().m_power_up_ints[id].value) << name;
        }
        for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
            EXPECT_FALSE(property.m_strings[id].is_set || property.m_power_up_strings[id].is_set) << name;
        }
    }
    KARV_PROPERTY property;
    // The bytes c3 a4 and e2 82 ac are the UTF-8 forms of the two non-ASCII characters. The escape
    // \xa4 ends before the h because h is no hex digit; a letter from a to f there would be
    // swallowed.
    property.set_attribute("alias", "Z\xc3\xa4hler \xe2\x82\xac");
    EXPECT_EQ(property.m_strings[KARV_STRING_ALIAS].text, QString::fromUtf8(u8"Zähler €"));
}

TEST(Property, CopyBetweenSets)
{
    KARV_TRIGGER_OBJECT level;
    auto* object = static_cast<KARV_OBJECT*>(level.create_child_object(0));
    object->set_kind(KARV_ITEM_BIT_VALUE);
    object->set_name("bit_value_0");
    KARV_PROPERTY& property = object->m_property;
    // No canvas or selector is set, so the current view is the normal set. The assertion below
    // confirms it before the copy is tested.
    property.set_int_value(KARV_INT_BIT_VALUE, 1, KARV_PROPERTY_CURRENT);
    property.set_string_value(KARV_STRING_PATTERN, QStringLiteral("01X"), KARV_PROPERTY_NORMAL);
    ASSERT_EQ(property.m_power_up_ints[KARV_INT_BIT_VALUE].value, 0);

    // Called on the level, the copy reaches its child objects. Argument 1 copies from the normal
    // to the power-up set, 0 the other way. Type and name stay out of it, so the power-up type
    // remains 0.
    EXPECT_TRUE(level.duplicate_trigger(1));
    EXPECT_EQ(property.m_power_up_ints[KARV_INT_BIT_VALUE].value, 1);
    EXPECT_EQ(property.m_power_up_strings[KARV_STRING_PATTERN].text, QStringLiteral("01X"));
    EXPECT_EQ(property.m_power_up_ints[KARV_INT_TYPE].value, 0);
    EXPECT_FALSE(property.m_power_up_strings[KARV_STRING_NAME].is_set);

    property.set_int_value(KARV_INT_COUNTER_TYPE, 2, KARV_PROPERTY_POWER_UP);
    // The fields are value, blank and valid in that order. The copy takes the marks along with the
    // 9, so the normal entry becomes invalid too.
    property.m_power_up_ints[KARV_INT_SHIFT_DISTANCE] = {9, true, false};
    EXPECT_TRUE(object->duplicate_trigger(0));
    EXPECT_EQ(property.m_ints[KARV_INT_COUNTER_TYPE].value, 2);
    EXPECT_EQ(property.m_ints[KARV_INT_SHIFT_DISTANCE].value, 9);
    EXPECT_FALSE(property.m_ints[KARV_INT_SHIFT_DISTANCE].valid);
    // The power-up type is 0, so copying it back would have wiped the object's type.
    EXPECT_EQ(property.m_ints[KARV_INT_TYPE].value, KARV_TYPE_BIT_VALUE);

    // Applying a working set takes only what it holds.
    KARV_PROPERTY working;
    // Fresh entries would all count as held and overwrite the target with defaults, so each one is
    // made invalid before the wanted ones are filled in.
    for (KARV_INT_ENTRY& entry : working.m_ints) {
        entry.valid = false;
    }
    for (KARV_INT_ENTRY& entry : working.m_power_up_ints) {
        entry.valid = false;
    }
    working.m_ints[KARV_INT_LOGICAL] = {3, false, true};
    working.m_power_up_ints[KARV_INT_SHIFT_DISTANCE] = {0, true, true};
    working.set_string_value(KARV_STRING_ALIAS, QStringLiteral("a"), KARV_PROPERTY_NORMAL);
    // Both sets are applied in one call. Integers are taken when valid, even if blank; strings
    // when set, so the name, unset in the working set, survives.
    property.copy_set_values(working);
    EXPECT_EQ(property.m_ints[KARV_INT_LOGICAL].value, 3);
    EXPECT_TRUE(property.m_power_up_ints[KARV_INT_SHIFT_DISTANCE].blank);
    EXPECT_TRUE(property.m_power_up_ints[KARV_INT_SHIFT_DISTANCE].valid);
    EXPECT_EQ(property.m_ints[KARV_INT_TYPE].value, KARV_TYPE_BIT_VALUE);
    EXPECT_EQ(property.m_strings[KARV_STRING_ALIAS].text, QStringLiteral("a"));
    EXPECT_EQ(property.m_strings[KARV_STRING_NAME].text, QStringLiteral("bit_value_0"));
}

TEST(PropertyDeathTest, CurrentViewOfAPowerUpCopyNeedsAnOwner)
{
    KARV_PROPERTY scratch;
    // Parameters without a power-up copy, and constants, need no owner.
    EXPECT_EQ(scratch.get_parameter(KARV_INT_TYPE), 0);
    // As a constant the bit value resolves to the normal set without asking for an owner. The
    // counter type ignores that entry, so the next read still needs one and ends the program.
    scratch.set_runtime_configurable(false);
    EXPECT_EQ(scratch.get_parameter(KARV_INT_BIT_VALUE), 0);
    EXPECT_DEATH(scratch.get_parameter(KARV_INT_COUNTER_TYPE), "this->m_parent != NULL");
    // EXPECT_DEATH runs its statement in a child process, so scratch is still usable here. Going
    // back to runtime configurable makes the bus value depend on the view again.
    scratch.set_runtime_configurable(true);
    EXPECT_DEATH(scratch.set_string_value(KARV_STRING_BUS_VALUE, QString(), KARV_PROPERTY_CURRENT),
                 "this->m_parent != NULL");
}
}  // namespace
