#include "crum_advanced_trigger_base.h"

CRUM_ADVANCED_TRIGGER_BASE::~CRUM_ADVANCED_TRIGGER_BASE() = default;

CRUM_ADVANCED_TRIGGER_BASE* CRUM_ADVANCED_TRIGGER_BASE::get_input_connection_at(int index) const
{
    if (index < 0 || index >= get_input_count()) {
        return nullptr;
    }
    return m_inputs[static_cast<size_t>(index)];
}

bool CRUM_ADVANCED_TRIGGER_BASE::add_input(CRUM_ADVANCED_TRIGGER_BASE* input)
{
    // A tree: every node feeds at most one other, and never one of its own inputs.
    if (!input || input->m_output) {
        return false;
    }
    for (const CRUM_ADVANCED_TRIGGER_BASE* node = this; node; node = node->m_output) {
        if (node == input) {
            return false;
        }
    }
    m_inputs.push_back(input);
    input->m_output = this;
    return true;
}
