// The wizard's parameterisation, forwarders, getters and toggles (karv_wizard.h).
#include <algorithm>
#include <iterator>
#include <string>

#include "tcl/karv_wizard.h"

#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "nodes/karv_sample_depth_combo_box.h"
#include "nodes/karv_segment_combo_box.h"
#include "crum_advanced_trigger_factory.h"
#include "wend_data_node_types.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_tree_object.h"
#include "wend_tx_trigger.h"
#include "wend_tx_trigger_in_interface.h"
#include "wend_tx_trigger_out_interface.h"

namespace {
// The texts a setting offers; a text forwarder refuses any other, which its setter would
// read as some value (an unknown depth as 0) or drop without a word.
QStringList ram_type_texts()
{
    // The forwarder compares these texts exactly, including case, while initialize_ram_type
    // accepts any case and parts of a name.
    return QStringList(std::begin(KARV_RAM_TYPE_NAMES), std::end(KARV_RAM_TYPE_NAMES));
}

QStringList storage_qualifier_type_texts()
{
    QStringList texts;
    for (const char* name : KARV_STORAGE_QUALIFIER_TYPE_NAMES) {
        texts << QLatin1String(name);
    }
    return texts;
}

QStringList trigger_level_texts()
{
    QStringList texts;
    // Gives "1" to "10", so "0", "01" and "11" are all refused.
    for (int level = 1; level <= KARV_WIZARD::MAX_LEVELS; ++level) {
        texts << QString::number(level);
    }
    return texts;
}
}  // namespace

// ------------------------------------------------------------------------------------
// Parameterisation

bool KARV_WIZARD::initialize_sample_depth(int n)
{
    // Like the other initialize_ methods, this uses the data objects without a null check, so
    // create_session must have run. It goes past the manager and needs no document.
    return m_data_signal_set->set_sample_depth(n);
}

bool KARV_WIZARD::initialize_ram_type(const QString& type)
{
    // Code 0 stands both for the first name and for a text that matches none of the names.
    int code = 0;
    if (type.compare(KARV_RAM_TYPE_NAMES[0], Qt::CaseInsensitive) != 0) {
        for (int i = 1; i <= 3; ++i) {
            // The test asks whether the table's name contains the given text, so part of a name is
            // enough. The lowest index wins: a text found in names 2 and 3 gives code 2.
            if (KARV_RAM_TYPE_NAMES[i].contains(type, Qt::CaseInsensitive)) {
                code = i;
                break;
            }
        }
    }
    return m_data_signal_set->set_quennel_ram_type(code);
}

bool KARV_WIZARD::initialize_segment_size(int n)
{
    m_data_trigger->set_segment_size(n, false);
    // The type follows from the size: 512 gives type 1, 0 gives type 0. The answer is that of this
    // call alone.
    return m_data_trigger->set_trigger_type(n != 0 ? 1 : 0, false);
}

bool KARV_WIZARD::initialize_storage_qualifier_type(const QString& type)
{
    // These are parameter spellings, matched exactly, and differ from the panel texts the
    // forwarder takes. Any other text answers false and leaves the trigger unchanged.
    if (type == QLatin1String("OFF")) {
        return m_data_trigger->set_storage_qualifier_type(0);
    }
    if (type == QLatin1String("PORT")) {
        return m_data_trigger->set_storage_qualifier_type(5);
    }
    return false;
}

bool KARV_WIZARD::initialize_record_data_discontinuities(bool record)
{
    return m_data_trigger->set_storage_qualifier_gap_record(record);
}

bool KARV_WIZARD::initialize_trigger_in(bool enable)
{
    return m_data_signal_set->enable_trigger_in(enable);
}

bool KARV_WIZARD::initialize_trigger_out(bool enable)
{
    return m_data_signal_set->enable_trigger_out(enable);
}

bool KARV_WIZARD::initialize_trigger_level(int count)
{
    // The trigger takes at most ten levels; a refused one ends the loop.
    for (int i = 0; i < count; ++i) {
        // count is the number of levels to add, not a total. Starting from no levels, a count of
        // 12 fails on the eleventh and the ten before it stay; a count of 0 adds nothing and
        // answers true.
        if (!m_data_trigger->append_new_level(true)) {
            return false;
        }
    }
    return true;
}

bool KARV_WIZARD::initialize_data_nodes_allocated(int n)
{
    return m_data_signal_set->set_forgemill_data_node_size(n);
}

bool KARV_WIZARD::initialize_trigger_nodes_allocated(int count)
{
    // The size is set before any node is added, so a refused size leaves the node list as it was.
    if (!m_data_signal_set->set_forgemill_trigger_node_size(count)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // A count of 3 gives acq_trigger_in[0] to acq_trigger_in[2]. Nodes appended before a
        // refusal are not taken back.
        const QByteArray name = QStringLiteral("acq_trigger_in[%1]").arg(i).toLocal8Bit();
        const WEND_DATA_NODE node = m_data_signal_set->create_wire(name.constData(), WEND_CTYPE_DATA_AND_TRIGGER,
                                                                   WEND_TAP_PRE_SYNTHESIS, true, nullptr, false);
        // A full node list ends the loop.
        if (!m_data_signal_set->append(node, true)) {
            return false;
        }
    }
    return true;
}

bool KARV_WIZARD::initialize_advanced_trigger_expression(int level, const QString& expression)
{
    // An empty expression and "NONE" both mean a basic level, for which there is no expression to
    // store.
    if (expression.isEmpty() || expression == QLatin1String("NONE")) {
        return m_data_trigger->set_trigger_level_cond_expr_type(level, true);
    }
    // The level is made advanced before its expression is set. The answer is the expression's
    // alone; if it is refused, nothing here turns the level back to basic.
    m_data_trigger->set_trigger_level_cond_expr_type(level, false);
    // The temporary byte array lives until the end of this statement, so the pointer is valid for
    // the length of the call.
    return m_data_trigger->set_advanced_trigger_expression(level, expression.toLocal8Bit().constData(), false);
}

// ------------------------------------------------------------------------------------
// Forwarders

KARV_TX_MANAGER* KARV_WIZARD::manager() const
{
    // The forwarders fetch the manager here, so a call before create_document ends in a named
    // internal error instead of a null dereference.
    KARV_ASSERT_TEXT(m_tx_manager != NULL, "m_tx_manager != NULL");
    return m_tx_manager;
}

bool KARV_WIZARD::insert_node(const QString& name)
{
    // A single node always goes in as a pre-synthesis input; insert_nodes leaves the choice of tap
    // to its caller.
    return manager()->insert_node(name, WEND_STYPE_INPUT, WEND_TAP_PRE_SYNTHESIS, false);
}

int KARV_WIZARD::insert_nodes(const QString& group, const QStringList& names, int post_fitting, bool both)
{
    // Any nonzero post_fitting selects the post-fitting tap.
    return manager()->insert_nodes(group, names, post_fitting != 0 ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS,
                                   both);
}

int KARV_WIZARD::delete_node(int first, int last)
{
    return manager()->delete_node(first, last);
}

bool KARV_WIZARD::group_node(int first, int last)
{
    return manager()->group_node(first, last);
}

bool KARV_WIZARD::ungroup_node(int row)
{
    return manager()->ungroup_node(row);
}

bool KARV_WIZARD::toggle_node(int row)
{
    return manager()->toggle_node(row);
}

void KARV_WIZARD::create_mnemonic_table(int node, const QString& name, const QStringList& mnemonics,
                                        const QStringList& patterns)
{
    manager()->create_mnemonic_table(node, name, mnemonics, patterns);
}

bool KARV_WIZARD::set_sample_depth(const QString& text)
{
    // The match is exact. The answer true says that the text was offered and handed on; the
    // manager's call is not checked.
    if (!KARV_SAMPLE_DEPTH_COMBO_BOX::depth_texts().contains(text)) {
        return false;
    }
    manager()->set_sample_depth(text);
    return true;
}

bool KARV_WIZARD::set_number_of_segments(const QString& text)
{
    // The segment counts offered depend on the depth in force, so a new depth has to be set before
    // the segments that go with it. Without a current signal set the list is asked for depth 0.
    if (!KARV_SEGMENT_COMBO_BOX::segment_texts(get_sample_depth()).contains(text)) {
        return false;
    }
    manager()->set_number_of_segments(text);
    return true;
}

bool KARV_WIZARD::set_ram_type(const QString& text)
{
    if (!ram_type_texts().contains(text)) {
        return false;
    }
    manager()->set_ram_type(text);
    return true;
}

bool KARV_WIZARD::set_storage_qualifier_type(const QString& text)
{
    if (!storage_qualifier_type_texts().contains(text)) {
        return false;
    }
    manager()->set_storage_qualifier_type(text);
    return true;
}

bool KARV_WIZARD::set_data_nodes_allocated(const QString& text)
{
    // There is no list to check against here: the manager judges the text, and its verdict is the
    // answer.
    return manager()->set_forgemill_data_nodes_allocated(text);
}

bool KARV_WIZARD::set_trigger_nodes_allocated(const QString& text)
{
    return manager()->set_forgemill_trigger_nodes_allocated(text);
}

bool KARV_WIZARD::set_trigger_level(const QString& text)
{
    if (!trigger_level_texts().contains(text)) {
        return false;
    }
    manager()->set_trigger_level(text);
    return true;
}

bool KARV_WIZARD::set_trigger_level(int level)
{
    // The level is passed on without a range check and the answer is always true, unlike the text
    // overload, which refuses what is not in its list.
    manager()->set_trigger_level(level);
    return true;
}

bool KARV_WIZARD::set_advanced_trigger(int level, bool advanced)
{
    // Switching advanced off gives the level the AND type of basic condition, whatever type it had
    // before.
    manager()->set_advanced_trigger(level, advanced ? WEND_LTYPE_ADVANCED : WEND_LTYPE_BASIC_AND);
    return true;
}

bool KARV_WIZARD::is_advanced_trigger(int level)
{
    return manager()->is_advanced_trigger(level, 0);
}

bool KARV_WIZARD::get_sample_depth(QString* out)
{
    return manager()->get_sample_depth(out, -1);
}

bool KARV_WIZARD::get_number_of_segments(QString* out)
{
    return manager()->get_number_of_segments(out, -1);
}

bool KARV_WIZARD::get_trigger_level(QString* out)
{
    return manager()->get_trigger_level(out, -1);
}

bool KARV_WIZARD::is_port_storage_qualifier_type()
{
    QString text;
    // Compares with the panel's text, not with the "PORT" that initialize_storage_qualifier_type
    // takes. If the manager has no text to give, the answer is false.
    return manager()->get_storage_qualifier_type(&text, -1) && text == QLatin1String("Input port");
}

// Without a trigger or signal set there is nothing to write: the manager's setters would
// stop on the missing trigger.
bool KARV_WIZARD::toggle_record_data_discontinuities()
{
    // is_none also covers a missing manager, which is why m_tx_manager can be used directly
    // inside. The toggles answer true even when nothing was written.
    if (!is_none()) {
        m_tx_manager->enable_data_discontinuities(!current_trigger()->is_record_data_discontinuities());
    }
    return true;
}

bool KARV_WIZARD::toggle_segmented_acquisition()
{
    if (!is_none()) {
        m_tx_manager->set_segmented_acquisition_mode(!current_trigger()->is_segmented_acquisition_enabled());
    }
    return true;
}

bool KARV_WIZARD::toggle_trigger_in()
{
    if (!is_none()) {
        m_tx_manager->enable_trigger_in(!is_trigger_in_enabled());
    }
    return true;
}

bool KARV_WIZARD::toggle_trigger_out()
{
    if (!is_none()) {
        m_tx_manager->enable_trigger_out(!is_trigger_out_enabled());
    }
    return true;
}

// ------------------------------------------------------------------------------------
// Getters

bool KARV_WIZARD::is_none() const
{
    // The null test must come first, since the second operand calls the manager. Methods that ask
    // this first can answer a default where current_trigger would raise an internal error.
    return !m_tx_manager || m_tx_manager->is_empty();
}

WEND_TX_TRIGGER* KARV_WIZARD::current_trigger() const
{
    // get_segment_size, get_trigger_expression and get_pipeline_latency come here without asking
    // is_none, so they need a document with a current trigger.
    WEND_TX_TRIGGER* return_value = m_tx_manager ? m_tx_manager->get_trigger_object() : nullptr;
    KARV_ASSERT_TEXT(return_value != NULL, "return_value");
    return return_value;
}

int KARV_WIZARD::level_count() const
{
    if (is_none()) {
        return 0;
    }
    WEND_TX_TRIGGER* return_value = m_tx_session ? m_tx_session->get_trigger_at(0, false) : nullptr;
    KARV_ASSERT_TEXT(return_value != NULL, "return_value");
    // Twelve levels would count as 10, which keeps create_triggers inside m_roots and m_delays.
    // std::min takes references, and the cast passes a temporary, so MAX_LEVELS needs no
    // definition outside the class before C++17.
    return std::min(return_value->get_trigger_level_count(), static_cast<int>(MAX_LEVELS));
}

int KARV_WIZARD::signal_set_value(int (WEND_TX_SIGNAL_SET::*read)() const) const
{
    // The three integer getters share this lookup and its checks, and differ just in the member
    // function they pass as read.
    if (is_none()) {
        return 0;
    }
    WEND_TX_SIGNAL_SET* return_value = m_tx_session ? m_tx_session->get_signal_set_at(0, false) : nullptr;
    KARV_ASSERT_TEXT(return_value != NULL, "return_value");
    return (return_value->*read)();
}

int KARV_WIZARD::get_sample_depth()
{
    return signal_set_value(&WEND_TX_SIGNAL_SET::get_sample_depth);
}

int KARV_WIZARD::get_data_nodes_allocated()
{
    return signal_set_value(&WEND_TX_SIGNAL_SET::get_forgemill_data_nodes_allocated);
}

int KARV_WIZARD::get_trigger_nodes_allocated()
{
    return signal_set_value(&WEND_TX_SIGNAL_SET::get_forgemill_trigger_nodes_allocated);
}

bool KARV_WIZARD::get_data_nodes_allocated(QString* out)
{
    // Reads the manager's current signal set, while the integer overload reads that of instance 0.
    // With no set the text is "0", and the answer is true all the same.
    const WEND_TX_SIGNAL_SET* set = m_tx_manager ? m_tx_manager->get_signals() : nullptr;
    *out = QString::number(set ? set->get_forgemill_data_nodes_allocated() : 0);
    return true;
}

bool KARV_WIZARD::get_trigger_nodes_allocated(QString* out)
{
    const WEND_TX_SIGNAL_SET* set = m_tx_manager ? m_tx_manager->get_signals() : nullptr;
    *out = QString::number(set ? set->get_forgemill_trigger_nodes_allocated() : 0);
    return true;
}

bool KARV_WIZARD::get_trigger_level(int* out)
{
    // out is written on both paths, so a caller that ignores the answer still gets a number. The
    // count is not capped at ten as in level_count.
    if (is_none()) {
        *out = 0;
        return false;
    }
    WEND_TX_TRIGGER* return_value = m_tx_session ? m_tx_session->get_trigger_at(0, false) : nullptr;
    KARV_ASSERT_TEXT(return_value != NULL, "return_value");
    *out = return_value->get_trigger_level_count();
    return true;
}

int KARV_WIZARD::get_segment_size()
{
    return current_trigger()->get_segment_size();
}

bool KARV_WIZARD::get_trigger_expression(int level, QString* out)
{
    const char* text = current_trigger()->get_data_trigger()->get_advanced_trigger_expression(level, false);
    // A null text means there is no expression and answers false; an expression that is present
    // but empty answers true.
    if (!text) {
        out->clear();
        return false;
    }
    *out = QString::fromLocal8Bit(text);
    return true;
}

int KARV_WIZARD::get_pipeline_latency(int level)
{
    CRUM_ADVANCED_TRIGGER_FACTORY* factory =
        current_trigger()->get_data_trigger()->get_advanced_trigger_factory(level, false);
    // A level without a factory or tree counts as a latency of 1, not 0.
    return factory && factory->get_root() ? factory->get_root()->get_pipeline_latency() : 1;
}

int KARV_WIZARD::get_delay(int level)
{
    return level >= 0 && level < MAX_LEVELS ? m_delays[level] : 0;
}

CRUM_ADVANCED_TRIGGER_OUTPUT* KARV_WIZARD::get_root(int level) const
{
    return level >= 0 && level < MAX_LEVELS ? m_roots[level] : nullptr;
}

bool KARV_WIZARD::get_ram_type(QString* out)
{
    // Without a session the code is -1. A code outside 0 to 3 leaves out untouched while the
    // answer is still true, so the caller should set out beforehand.
    const int code = m_tx_session ? m_tx_session->get_instance_ram_type_at(0) : -1;
    if (code >= 0 && code <= 3) {
        *out = KARV_RAM_TYPE_NAMES[code];
    }
    return true;
}

void KARV_WIZARD::get_all_ram_types(QStringList* out)
{
    out->clear();
    for (const QString& name : KARV_RAM_TYPE_NAMES) {
        out->append(name);
    }
}

bool KARV_WIZARD::is_advanced_trigger_used()
{
    return m_advanced_trigger_used;
}

bool KARV_WIZARD::is_advanced_trigger_complete(int level)
{
    // With nothing to check, nothing is incomplete, so the answer is true.
    if (is_none()) {
        return true;
    }
    WEND_TX_TRIGGER* trigger = current_trigger();
    WEND_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    WEND_DATA_MNEMONICS* mnemonics = data ? data->get_mnemonics() : nullptr;
    for (int i = 0; i < trigger->get_trigger_level_count(); ++i) {
        // Basic levels are passed over. Asking for level 2 of four looks at index 2 alone; asking
        // for level 7 of four matches none and answers true.
        if ((level != -1 && level != i) || !m_tx_manager->is_advanced_trigger(i, -1)) {
            continue;
        }
        WEND_TX_TREE_OBJECT* object = trigger->get_trigger_object(i);
        // An advanced level that has no object yet counts as incomplete.
        if (!object) {
            return false;
        }
        std::string equation;
        // A level is complete when its object can form an equation; the text itself is thrown
        // away. Level numbers passed here start at 1, as in the module names of create_triggers.
        if (!object->get_equation(equation, mnemonics, trigger, i + 1, false)) {
            return false;
        }
    }
    return true;
}

bool KARV_WIZARD::is_record_data_discontinuities_enabled()
{
    // The is_none test keeps current_trigger from raising its internal error, so an empty editor
    // reads as not enabled.
    return !is_none() && current_trigger()->is_record_data_discontinuities();
}

bool KARV_WIZARD::is_segmented_acquisition_enabled()
{
    return !is_none() && current_trigger()->is_segmented_acquisition_enabled();
}

bool KARV_WIZARD::is_trigger_in_enabled()
{
    if (is_none()) {
        return false;
    }
    // No trigger at all means disabled, but a trigger without this interface is an internal error.
    WEND_TX_TRIGGER_IN_INTERFACE* return_value = current_trigger()->get_trigger_in();
    KARV_ASSERT_TEXT(return_value != NULL, "return_value");
    return return_value->is_enabled();
}

bool KARV_WIZARD::is_trigger_out_enabled()
{
    if (is_none()) {
        return false;
    }
    WEND_TX_TRIGGER_OUT_INTERFACE* return_value = current_trigger()->get_trigger_out();
    KARV_ASSERT_TEXT(return_value != NULL, "return_value");
    return return_value->is_enabled();
}
