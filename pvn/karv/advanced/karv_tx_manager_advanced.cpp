// The manager's reach into the objects of the current advanced trigger level.
#include "advanced/karv_object.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_tx_manager.h"
#include "pellow.h"
#include "wend_data_session.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {
// Each object of the instance's advanced trigger levels whose kind this version does not
// know, with its level (counted from 1), until told to stop.
void for_each_unknown_kind(const KARV_TX_MANAGER& manager, WEND_TX_SESSION* session, int instance,
                           const std::function<bool(int level, const QString& text)>& tell)
{
    WEND_TX_TRIGGER* trigger = session ? session->get_trigger_at(instance, false) : nullptr;
    for (int level = 0; trigger && level < trigger->get_trigger_level_count(); ++level) {
        auto* root = manager.is_advanced_trigger(level, instance)
                         ? dynamic_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(level))
                         : nullptr;
        for (KARV_OBJECT* object : root ? root->m_objects : QList<KARV_OBJECT*>()) {
            const QString text = object->get_unknown_kind_text();
            if (!text.isEmpty() && !tell(level + 1, text)) {
                return;
            }
        }
    }
}
}  // namespace

void KARV_TX_MANAGER::warn_unknown_object_kinds()
{
    const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
    for (int i = 0; i < count; ++i) {
        WEND_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        // A power-up view shows its instance's levels again.
        if (!instance || instance->is_power_up_view()) {
            continue;
        }
        for_each_unknown_kind(*this, m_tx_session, i, [instance](int level, const QString& text) {
            MSG_W warning;
            warning.fill_args("Instance '%1!s!', trigger level %2!d!: %3!s!; the level cannot run until the object "
                              "is given a kind/WKARV_UNKNOWN_OBJECT_KIND",
                              instance->get_name(), level, text.toUtf8().constData());
            warning.post();
            return true;
        });
    }
}

void KARV_TX_MANAGER::keep_unreadable_levels()
{
    const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
    for (int i = 0; i < count; ++i) {
        WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
        if (!trigger || m_tx_session->is_power_up_view(i)) {
            continue;
        }
        for_each_unknown_kind(*this, m_tx_session, i, [&](int level, const QString&) {
            auto* root = dynamic_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(level - 1));
            if (root && !root->m_read_drawing) {
                root->m_read_drawing = m_tx_session->store_tree(root);
                const char* expression = trigger->get_data_trigger()->get_advanced_trigger_expression(level - 1);
                root->m_read_expression = expression ? std::optional<std::string>(expression) : std::nullopt;
            }
            return true;
        });
    }
}

// A drawing that is not a whole condition goes as written, its missing parts left empty: the
// device and every reader of the expression report what it lacks, and no expression of an
// earlier drawing stands in for it. Only a drawing as read that holds an object of a kind this
// version does not know keeps the expression read with it: nothing drawn could say it. So does
// the empty drawing a level was given where its file held none, while it stays empty.
void KARV_TX_MANAGER::store_advanced_expressions(int instance) const
{
    if (!m_tx_session || m_tx_session->is_power_up_view(instance)) {
        return;
    }
    WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(instance);
    WEND_DATA_SESSION* data = m_tx_session->get_data_session();
    WEND_DATA_MNEMONICS* mnemonics = data ? data->get_mnemonics() : nullptr;
    for (int level = 0; trigger && level < trigger->get_trigger_level_count(); ++level) {
        WEND_TX_TREE_OBJECT* object = is_advanced_trigger(level, instance) ? trigger->get_trigger_object(level) : nullptr;
        auto* root = dynamic_cast<KARV_TRIGGER_OBJECT*>(object);
        if (root && root->m_read_drawing) {
            const std::unique_ptr<WEND_DATA_TREE_NODE> now = m_tx_session->store_tree(root);
            if (now && *now == *root->m_read_drawing) {
                trigger->get_data_trigger()->set_advanced_trigger_expression(
                    level, root->m_read_expression ? root->m_read_expression->c_str() : nullptr);
                continue;
            }
        }
        if (const WEND_DATA_TREE_NODE* made = object ? trigger->get_made_form(level) : nullptr) {
            const std::unique_ptr<WEND_DATA_TREE_NODE> now = m_tx_session->store_tree(object);
            if (now && *now == *made) {
                continue;
            }
        }
        if (object) {
            std::string expression;
            object->get_equation(expression, mnemonics, trigger, level + 1, false);
            // An empty drawing says nothing: a level without an expression keeps none, so that
            // the file does not depend on whether a Save came before an Undo and a Redo.
            if (expression.empty() && trigger->get_data_trigger()->get_advanced_trigger_expression(level, false) == nullptr) {
                continue;
            }
            trigger->get_data_trigger()->set_advanced_trigger_expression(level, expression.c_str());
        }
    }
}

QString KARV_TX_MANAGER::get_run_refusal(int instance)
{
    QString refusal;
    for_each_unknown_kind(*this, m_tx_session, instance, [&refusal](int level, const QString& text) {
        refusal = QStringLiteral("trigger level %1: %2").arg(level).arg(text);
        return false;
    });
    if (!refusal.isEmpty()) {
        return refusal;
    }
    // Only the objects the level's expression is written from: those feeding its Result.
    WEND_TX_TRIGGER* trigger = m_tx_session ? m_tx_session->get_trigger_at(instance, false) : nullptr;
    for (int level = 0; trigger && level < trigger->get_trigger_level_count(); ++level) {
        auto* root = is_advanced_trigger(level, instance)
                         ? dynamic_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(level))
                         : nullptr;
        QList<KARV_OBJECT*> pending;
        for (int i = root ? root->m_objects.size() - 1 : -1; i >= 0 && pending.isEmpty(); --i) {
            if (root->m_objects[i]->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_RESULT) {
                pending.append(root->m_objects[i]);
            }
        }
        QSet<const KARV_OBJECT*> seen;
        while (!pending.isEmpty()) {
            KARV_OBJECT* object = pending.takeFirst();
            if (seen.contains(object)) {
                continue;
            }
            seen.insert(object);
            const QString text = object->get_missing_input_text();
            if (!text.isEmpty()) {
                return QStringLiteral("advanced level %1: %2").arg(level + 1).arg(text);
            }
            pending.append(object->m_inputs);
        }
    }
    return QString();
}

namespace {
// The root of the trigger's level (-3 .. -1 the storage-qualifier conditions).
KARV_TRIGGER_OBJECT* level_root(WEND_TX_TRIGGER* trigger, int trigger_level)
{
    WEND_TX_TRIGGER* return_value = trigger;
    KARV_ASSERT(return_value);
    WEND_TX_TREE_OBJECT* root = nullptr;
    if (trigger_level < 0) {
        KARV_ASSERT(trigger_level >= -3 && trigger_level <= -1);
        root = return_value->get_storage_qualifier_trigger_object(trigger_level + 3);
    } else {
        root = return_value->get_trigger_object(trigger_level);
    }
    KARV_ASSERT_TEXT(root != nullptr, "root != NULL");
    auto* level = dynamic_cast<KARV_TRIGGER_OBJECT*>(root);
    KARV_ASSERT_TEXT(level != nullptr, "root != NULL");
    return level;
}
}  // namespace

QList<KARV_OBJECT*>* KARV_TX_MANAGER::get_object_array()
{
    int level = 0;
    if (!is_advanced_mode(&level)) {
        return nullptr;
    }
    return &level_root(m_tx_trigger, level)->m_objects;
}

KARV_TRIGGER_OBJECT* KARV_TX_MANAGER::get_advanced_trigger_root()
{
    int level = 0;
    // A frameless manager is always in its advanced level, but may have no trigger yet.
    if (!is_advanced_mode(&level) || !m_tx_trigger) {
        return nullptr;
    }
    return level_root(m_tx_trigger, level);
}

QList<QList<KARV_OBJECT*>*>* KARV_TX_MANAGER::get_undo_list()
{
    int level = 0;
    if (!is_advanced_mode(&level)) {
        return nullptr;
    }
    return &level_root(m_tx_trigger, level)->m_snapshots;
}

int KARV_TX_MANAGER::get_undo_position()
{
    int level = 0;
    if (!is_advanced_mode(&level)) {
        return -1;
    }
    return level_root(m_tx_trigger, level)->m_snapshot_position;
}

bool KARV_TX_MANAGER::is_counter_operator_used()
{
    if (is_empty() || !is_advanced_trigger(0, -1)) {
        return false;
    }
    KARV_TRIGGER_OBJECT* root = level_root(m_tx_trigger, 0);
    const int count = root->get_child_count();
    for (int i = 0; i < count; ++i) {
        auto* object = static_cast<KARV_OBJECT*>(root->get_child_object(i));
        if (object->m_property.get_parameter(KARV_INT_TYPE) != KARV_TYPE_RESULT) {
            continue;
        }
        // Only the Result's direct inputs count.
        for (const KARV_OBJECT* input : object->m_inputs) {
            if (input->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_COUNTER) {
                return true;
            }
        }
        return false;
    }
    return false;
}
