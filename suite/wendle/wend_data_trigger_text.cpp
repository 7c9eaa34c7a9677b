// The trigger expression of a trigger as text, as a captured log's trigger shows it.
#include "wend_data_trigger.h"

#include "wend_data_global_enum.h"
#include "wend_data_trigger_level_type.h"

namespace {
const char* const LEVEL_TYPE_TEXTS[] = {"Basic AND", "Basic OR", "Comparison", "Advanced"};
const char BIT_CHARACTERS[] = "???10RFEX"; // conditions 3 to 8

std::string comparison_text(const std::string& name, const WEND_DATA_NODE_COMPARISON& c)
{
    if (c.operand_b == WEND_CTYPE_COMPARE_TRUE)
        return name + " " +
               WEND_DATA_GLOBAL_ENUM::convert_enum_to_string(static_cast<WEND_DATA_TRIGGER_CONDITION>(c.operand_a)) +
               " " + std::to_string(c.value_a);
    return name + " in " + (c.operand_a == WEND_CTYPE_COMPARE_GREATER_THAN ? "(" : "[") + std::to_string(c.value_a) +
           ", " + std::to_string(c.value_b) + (c.operand_b == WEND_CTYPE_COMPARE_LESS_THAN ? ")" : "]");
}
} // namespace

// One line per level: "<name> (<type>): <terms>", the terms joined by "&&" ("||" for a
// Basic OR level); a leaf term is the name and its condition's character, a group term
// its group condition or its comparison. A level without terms reads "true".
std::string WEND_DATA_TRIGGER::to_string(bool power_up) const
{
    const int kind = power_up ? 1 : 0;
    std::string out;
    for (int level = 0; level < get_trigger_level_count(); ++level) {
        const int type = get_trigger_level_type(level);
        const std::string name = m_level_settings.has_name[level] ? m_level_settings.name[level]
                                                                  : "condition" + std::to_string(level + 1);
        out += name + " (" + LEVEL_TYPE_TEXTS[type] + "): ";
        std::string terms;
        if (type == WEND_LTYPE_ADVANCED) {
            const char* expression = get_advanced_trigger_expression(level, power_up);
            terms = expression ? expression : "";
        } else {
            const char* join = type == WEND_LTYPE_BASIC_OR ? " || " : " && ";
            for (const WEND_DATA_NODE& node : m_nodes.rows()) {
                const WEND_DATA_NODE_CONDITIONS& c = node.conditions[kind];
                std::string term;
                if (node.group && type == WEND_LTYPE_COMPARISON && c.comparison[level].enabled &&
                    c.comparison[level].is_well_formed())
                    term = comparison_text(node.name, c.comparison[level]);
                else if (node.group && c.condition[level] >= WEND_CTYPE_GROUP_FIRST &&
                         c.condition[level] <= WEND_CTYPE_GROUP_LAST)
                    term = node.name + " " +
                           WEND_DATA_GLOBAL_ENUM::convert_enum_to_string(
                               static_cast<WEND_DATA_TRIGGER_CONDITION>(c.condition[level]));
                else if (!node.group && (node.capture_type & WEND_CTYPE_TRIGGER) != 0 &&
                         c.condition[level] >= WEND_CTYPE_HIGH && c.condition[level] < WEND_CTYPE_DONT_CARE)
                    term = node.name + "=" + BIT_CHARACTERS[c.condition[level]];
                if (!term.empty())
                    terms += (terms.empty() ? "" : join) + term;
            }
        }
        out += (terms.empty() ? std::string("true") : terms) + "\n";
    }
    return out;
}
