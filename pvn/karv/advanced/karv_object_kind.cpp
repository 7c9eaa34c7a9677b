// The object's kind: derived from its type and operator parameters, and set from an item
// of the object library.
#include "advanced/karv_object.h"

#include "advanced/karv_object_tables.h"

// The kind is not stored but worked out from the parameters on each call, so changing a parameter
// changes the kind at once. Several cases add an offset to the first kind of a group, which ties
// the parameter values to the order of the kind constants. Inserting or reordering constants
// within a group breaks that mapping.
int KARV_OBJECT::get_kind() const
{
    const KARV_PROPERTY& p = m_property;
    const bool constant = p.get_parameter(KARV_INT_CONFIGURABLE) != 0;
    switch (p.get_parameter(KARV_INT_TYPE)) {
    case KARV_TYPE_CONDITION:
        return KARV_KIND_CONDITION_FOR_INCREMENTALLY_ROUTED_NODES;
    case KARV_TYPE_RESULT:
        return KARV_KIND_ADVANCED_TRIGGER_LEVEL_RESULT;
    case KARV_TYPE_DETECTOR:
        return KARV_KIND_EDGE_AND_LEVEL_DETECTOR;
    case KARV_TYPE_NODE:
        return KARV_KIND_NODE;
    case KARV_TYPE_BUS:
        return KARV_KIND_BUS;
    case KARV_TYPE_BIT_VALUE:
        // Zero stands for high and other values for low.
        if (p.get_parameter(KARV_INT_BIT_VALUE) == 0) {
            return constant ? KARV_KIND_CONSTANT_HIGH : KARV_KIND_VARIABLE_HIGH;
        }
        return constant ? KARV_KIND_CONSTANT_LOW : KARV_KIND_VARIABLE_LOW;
    case KARV_TYPE_BUS_VALUE:
        return constant ? KARV_KIND_CONSTANT_BUS_VALUE : KARV_KIND_VARIABLE_BUS_VALUE;
    case KARV_TYPE_COMPARISON: {
        const int comparison = p.get_parameter(KARV_INT_COMPARISON);
        // Checked before the addition, since an offset outside 0 to 7 would land on a kind of
        // another group.
        if (comparison < 0 || comparison > 7) {
            return KARV_KIND_UNKNOWN;
        }
        // Signedness and the constant flag select one of four groups, and the comparison then
        // picks the same place in whichever group it is.
        if (p.get_parameter(KARV_INT_SIGNED_COMPARISON) == 1) {
            return (constant ? KARV_KIND_CONSTANT_SIGNED_LESS_THAN : KARV_KIND_VARIABLE_SIGNED_LESS_THAN) + comparison;
        }
        return (constant ? KARV_KIND_CONSTANT_UNSIGNED_LESS_THAN : KARV_KIND_VARIABLE_UNSIGNED_LESS_THAN) + comparison;
    }
    case KARV_TYPE_BITWISE: {
        const int op = p.get_parameter(KARV_INT_BITWISE);
        // An operator of 2 gives the third bitwise kind; values outside 0 to 3 become unknown and
        // do not run on into the next group.
        return op >= 0 && op <= 3 ? KARV_KIND_BITWISE_COMPLEMENT + op : KARV_KIND_UNKNOWN;
    }
    case KARV_TYPE_LOGICAL: {
        const int op = p.get_parameter(KARV_INT_LOGICAL);
        return op >= 0 && op <= 3 ? KARV_KIND_LOGICAL_NOT + op : KARV_KIND_UNKNOWN;
    }
    case KARV_TYPE_REDUCTION: {
        const int op = p.get_parameter(KARV_INT_REDUCTION);
        return op >= 0 && op <= 2 ? KARV_KIND_REDUCTION_AND + op : KARV_KIND_UNKNOWN;
    }
    case KARV_TYPE_SHIFT: {
        const int shift_type = p.get_parameter(KARV_INT_SHIFT_TYPE);
        if (shift_type < 0 || shift_type > 2) {
            return KARV_KIND_UNKNOWN;
        }
        // Left and right kinds alternate, so the type counts in twos: type 1 to the right gives
        // offset 2 * 1 + 1 = 3. Any nonzero direction counts as right.
        const int right = p.get_parameter(KARV_INT_SHIFT_DIRECTION) != 0 ? 1 : 0;
        return KARV_KIND_LOGICAL_LEFT_SHIFT + 2 * shift_type + right;
    }
    case KARV_TYPE_COUNTER: {
        const int counter_type = p.get_parameter(KARV_INT_COUNTER_TYPE);
        if (counter_type < 0 || counter_type > 2) {
            return KARV_KIND_UNKNOWN;
        }
        // The hold flag picks the group of three counters, and the counter type picks the place
        // within it.
        const int first = p.get_parameter(KARV_INT_COUNTER_HOLD) == 0 ? KARV_KIND_REGISTERED_CONTINUOUS_COUNTER
                                                                       : KARV_KIND_DYNAMIC_CONTINUOUS_COUNTER;
        return first + counter_type;
    }
    case KARV_TYPE_CUSTOM_HDL:
        return KARV_KIND_CUSTOM_TRIGGER_HDL;
    default:
        return KARV_KIND_UNKNOWN;
    }
}

// Does the reverse of get_kind for library items: the distance from the first item of a group
// becomes the operator parameter, so item and parameter values have to run in the same order. The
// constant flag and the signedness are not written, so the resulting kind still depends on what
// the object held before. An item that matches no branch changes nothing.
void KARV_OBJECT::set_kind(int item)
{
    auto set = [this](int id, int value) { m_property.set_int_value(id, value, KARV_PROPERTY_CURRENT); };
    // Some branches also reset a second parameter, so that a leftover value cannot change the
    // result: a bit value starts as high, a shift as logical and a counter without hold.
    if (item == KARV_ITEM_DETECTOR) {
        set(KARV_INT_TYPE, KARV_TYPE_DETECTOR);
    } else if (item == KARV_ITEM_BIT_VALUE) {
        set(KARV_INT_TYPE, KARV_TYPE_BIT_VALUE);
        set(KARV_INT_BIT_VALUE, 0);
    } else if (item == KARV_ITEM_BUS_VALUE) {
        set(KARV_INT_TYPE, KARV_TYPE_BUS_VALUE);
    } else if (item == KARV_ITEM_BUS) {
        set(KARV_INT_TYPE, KARV_TYPE_BUS);
    } else if (item >= KARV_ITEM_LESS_THAN && item <= KARV_ITEM_GREATER_THAN) {
        set(KARV_INT_TYPE, KARV_TYPE_COMPARISON);
        set(KARV_INT_COMPARISON, item - KARV_ITEM_LESS_THAN);
    } else if (item >= KARV_ITEM_BITWISE_COMPLEMENT && item <= KARV_ITEM_BITWISE_XOR) {
        set(KARV_INT_TYPE, KARV_TYPE_BITWISE);
        set(KARV_INT_BITWISE, item - KARV_ITEM_BITWISE_COMPLEMENT);
    } else if (item >= KARV_ITEM_LOGICAL_NOT && item <= KARV_ITEM_LOGICAL_XOR) {
        set(KARV_INT_TYPE, KARV_TYPE_LOGICAL);
        set(KARV_INT_LOGICAL, item - KARV_ITEM_LOGICAL_NOT);
    } else if (item >= KARV_ITEM_REDUCTION_AND && item <= KARV_ITEM_REDUCTION_XOR) {
        set(KARV_INT_TYPE, KARV_TYPE_REDUCTION);
        set(KARV_INT_REDUCTION, item - KARV_ITEM_REDUCTION_AND);
    } else if (item == KARV_ITEM_LEFT_SHIFT || item == KARV_ITEM_RIGHT_SHIFT) {
        set(KARV_INT_TYPE, KARV_TYPE_SHIFT);
        set(KARV_INT_SHIFT_TYPE, 0);
        set(KARV_INT_SHIFT_DIRECTION, item == KARV_ITEM_RIGHT_SHIFT ? 1 : 0);
    } else if (item >= KARV_ITEM_CONTINUOUS_COUNTER && item <= KARV_ITEM_STATE_COUNTER) {
        set(KARV_INT_TYPE, KARV_TYPE_COUNTER);
        set(KARV_INT_COUNTER_TYPE, item - KARV_ITEM_CONTINUOUS_COUNTER);
        set(KARV_INT_COUNTER_HOLD, 0);
    } else if (item == KARV_ITEM_CUSTOM_HDL) {
        set(KARV_INT_TYPE, KARV_TYPE_CUSTOM_HDL);
    }
}

void KARV_OBJECT::set_kind(const QString& item_name)
{
    const int item = karv_find_item(item_name);
    // A negative result means the name was not found, and the object keeps its kind.
    if (item >= 0) {
        set_kind(item);
    }
}
