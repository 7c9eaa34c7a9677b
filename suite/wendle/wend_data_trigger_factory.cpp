// The trees of the advanced levels, read from their stored expressions on demand.
#include "wend_data_trigger.h"

#include "crum_advanced_trigger_factory.h"
#include "crum_advanced_trigger_utility.h"
#include "wend_data_trigger_level_type.h"

bool WEND_DATA_TRIGGER::is_trigger_level_basic_condition(int level) const
{
    // get_trigger_level_type answers -1 outside the trigger, which differs from advanced and so
    // counts as basic.
    return get_trigger_level_type(level) != WEND_LTYPE_ADVANCED;
}

CRUM_ADVANCED_TRIGGER_FACTORY* WEND_DATA_TRIGGER::get_advanced_trigger_factory(int level, bool power_up)
{
    if (level < 0 || level >= get_trigger_level_count() || is_trigger_level_basic_condition(level))
        return nullptr;
    const char* expression = get_advanced_trigger_expression(level, power_up);
    LEVEL::FACTORY& cached = m_levels[static_cast<size_t>(level)].factories[power_up ? 1 : 0];
    if (expression == nullptr) {
        cached = LEVEL::FACTORY();
        return nullptr;
    }
    // The text is compared on each call, so setting an expression needs no cache reset: changed
    // text misses here and is parsed anew.
    if (cached.tree && cached.text == expression)
        return cached.tree.get();
    auto factory = std::make_shared<CRUM_ADVANCED_TRIGGER_FACTORY>();
    // Emptied before parsing, so a failed parse leaves no tree of the previous expression behind;
    // with nothing cached, the next call parses again.
    cached = LEVEL::FACTORY();
    if (!factory->parse(expression))
        return nullptr;
    CRUM_ADVANCED_TRIGGER_OUTPUT* root = factory->get_root();
    root->set_pipeline_latency(CRUM_ADVANCED_TRIGGER_UTILITY::get_tree_pipeline_latency(root));
    cached.text = expression;
    cached.tree = std::move(factory);
    return cached.tree.get();
}

void WEND_DATA_TRIGGER::finalize_triggers()
{
    // Empties the power-up slots too, which fill again when next asked for; pointers handed out
    // earlier go stale.
    for (LEVEL& level : m_levels)
        for (LEVEL::FACTORY& factory : level.factories)
            factory = LEVEL::FACTORY();
    for (int level = 0; level < get_trigger_level_count(); ++level)
        get_advanced_trigger_factory(level, false);
}
