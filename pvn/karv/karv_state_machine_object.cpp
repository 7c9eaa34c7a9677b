/*
 * Stores a state-based trigger flow in the trigger tree as a single text attribute. add_attributes
 * writes the unified text under FLOW_ATTRIBUTE, and set_attribute takes it back under the same
 * name. The object is a leaf: the child methods and generate_tree assert when called, and
 * get_equation and duplicate_trigger hand over to the shared misplaced-call helpers. Code that
 * walks a tree must therefore handle this type before it asks for children.
 */
#include "karv_state_machine_object.h"

#include <cstring>

#include "karv_internal_error.h"
#include "karv_tree_object_errors.h"

KARV_STATE_MACHINE_OBJECT::KARV_STATE_MACHINE_OBJECT() = default;

KARV_STATE_MACHINE_OBJECT::~KARV_STATE_MACHINE_OBJECT() = default;

WEND_TX_TREE_OBJECT* KARV_STATE_MACHINE_OBJECT::get_child_object(int)
{
    KARV_ASSERT_TEXT(false, "get_child_object() should not be called on a KARV_STATE_MACHINE_OBJECT");
    // Gives the caller a defined result if the assertion returns; the other child methods do the
    // same with null, 0 or false.
    return nullptr;
}

int KARV_STATE_MACHINE_OBJECT::get_child_count()
{
    KARV_ASSERT_TEXT(false, "get_child_count() should not be called on a KARV_STATE_MACHINE_OBJECT");
    return 0;
}

WEND_TX_TREE_OBJECT* KARV_STATE_MACHINE_OBJECT::create_child_object(int)
{
    KARV_ASSERT_TEXT(false, "create_child_object() should not be called on a KARV_STATE_MACHINE_OBJECT");
    return nullptr;
}

bool KARV_STATE_MACHINE_OBJECT::delete_child_object(WEND_TX_TREE_OBJECT*)
{
    KARV_ASSERT_TEXT(false, "delete_child_object() should not be called on a KARV_STATE_MACHINE_OBJECT");
    return false;
}

bool KARV_STATE_MACHINE_OBJECT::get_equation(std::string&, WEND_DATA_MNEMONICS*, WEND_TX_TRIGGER*, int, bool)
{
    return karv_get_equation_misplaced();
}

bool KARV_STATE_MACHINE_OBJECT::duplicate_trigger(int)
{
    return karv_duplicate_trigger_misplaced();
}

void KARV_STATE_MACHINE_OBJECT::add_attributes()
{
    QString text = get_unified_text();
    // Drops carriage returns so that line ends are stored as a bare line feed: "a\r\nb" becomes
    // "a\nb".
    text.remove(QLatin1Char('\r'));
    add_attribute(FLOW_ATTRIBUTE, text.toLocal8Bit().constData());
}

void KARV_STATE_MACHINE_OBJECT::generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY*)
{
    KARV_ASSERT_TEXT(false, "generate_tree() should not be called on a KARV_STATE_MACHINE_OBJECT");
}

void KARV_STATE_MACHINE_OBJECT::set_attribute(const char* name, const char* value)
{
    // Both pointers are tested before strcmp reads the name; a null or any other attribute name
    // leaves the text unchanged.
    if (name && value && std::strcmp(name, FLOW_ATTRIBUTE) == 0) {
        set_unified_text(QString::fromUtf8(value));
    }
}
