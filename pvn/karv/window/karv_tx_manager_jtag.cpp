// The manager's JTAG chain names and the programming files embedded in the session.
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "fenw_programming_file.h"
#include "fio_quote.h"
#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <vector>

namespace {
// Carries chain, device and programming file names between Qt strings and the session's local
// 8-bit text, and judges whether a programming file suits the session's instances. The judgement
// rests on one key per instance, which get_glm_compatibility_key builds from node info and trigger
// CRC. get_glm_misfits looks that key up among those read from a file, get_glm_compatibility_state
// in a text list handed in. The name setters write only when the text differs, so setting the same
// name again neither signals nor marks a change.
const int HINT_JTAG_CONFIG = KARV_HINT_CONTENT | KARV_HINT_CONFIG;  // 0x20000004
const int HINT_JTAG_CONTENT = KARV_HINT_CONTENT | KARV_HINT_JTAG;   // 0x20000020
const char* const COMPATIBLE = "compatible";

void prompt_invalid_glm_file(const QString& path)
{
    MSG_O message;
    message.set_id(OKARV_INVALID_GLM_FILE_TO_EMBED_ID);
    message.fill_args(OKARV_INVALID_GLM_FILE_TO_EMBED_TEXT, fio_quoted_file(path.toLocal8Bit().toStdString()));
    message.prompt();
}
}  // namespace

// Writes the output in either case; false means there is no session or the stored name is empty.
bool KARV_TX_MANAGER::get_jtag_hardware(QString* out) const
{
    *out = m_tx_session ? QString::fromLocal8Bit(m_tx_session->get_jtag_chain_name()) : QString();
    return !out->isEmpty();
}

bool KARV_TX_MANAGER::get_jtag_device(QString* out) const
{
    *out = m_tx_session ? QString::fromLocal8Bit(m_tx_session->get_jtag_device_name()) : QString();
    return !out->isEmpty();
}

// The result tells whether the name is non-empty, not whether anything changed. With notify false
// the name is still stored, but no update is emitted and the modified flag is not looked at again.
bool KARV_TX_MANAGER::set_jtag_hardware(const QString& name, bool notify)
{
    if (!m_tx_instance || !m_tx_session) {
        return false;
    }
    const QByteArray text = name.toLocal8Bit();
    if (text != m_tx_session->get_jtag_chain_name()) {
        m_tx_session->set_jtag_chain_name(text.constData());
        if (notify) {
            emit updated(nullptr, HINT_JTAG_CONFIG);
            update_modified_flag();
        }
    }
    return !name.isEmpty();
}

// Works like set_jtag_hardware, except that a change emits no update and only the modified flag
// follows.
bool KARV_TX_MANAGER::set_jtag_device(const QString& name, bool notify)
{
    if (!m_tx_instance || !m_tx_session) {
        return false;
    }
    const QByteArray text = name.toLocal8Bit();
    if (text != m_tx_session->get_jtag_device_name()) {
        m_tx_session->set_jtag_device_name(text.constData());
        if (notify) {
            update_modified_flag();
        }
    }
    return !name.isEmpty();
}

// Stores the programming file's name, not the chain name that set_jtag_hardware writes. It needs a
// session but no shown instance, and a change is announced in each case.
bool KARV_TX_MANAGER::set_jtag_chain(const QString& name)
{
    KARV_ASSERT(this->m_tx_session != NULL);
    const QByteArray text = name.toLocal8Bit();
    if (text != m_tx_session->get_glm_file_name()) {
        m_tx_session->set_glm_file_name(text.constData());
        emit updated(nullptr, HINT_JTAG_CONTENT);
        update_modified_flag();
    }
    return !name.isEmpty();
}

// True means a session and a shown instance exist; the name itself may still be empty, unlike with
// the two JTAG getters above.
bool KARV_TX_MANAGER::get_glm_file_name(QString* out) const
{
    if (!m_tx_instance || !m_tx_session) {
        *out = QString();
        return false;
    }
    *out = QString::fromLocal8Bit(m_tx_session->get_glm_file_name());
    return true;
}

// Leaves the output untouched when the export fails or finds nothing, so the caller sets the
// fallback text beforehand.
void KARV_TX_MANAGER::retrieve_glm_file_info_str(const QString& path, QString* out) const
{
    bool found = false;
    std::string info;
    if (fenw_export_pvn_data(FIO_PATH(path.toLocal8Bit().toStdString()), &found, &info) && found) {
        *out = QString::fromLocal8Bit(info.c_str());
    }
}

// An empty path, a missing session and a refused embedding all end in the same prompt and false.
bool KARV_TX_MANAGER::embed_glm_file(const QString& path, QString* name)
{
    if (!path.isEmpty()) {
        const int backslash = path.lastIndexOf(QLatin1Char('\\'));
        // A forward slash counts only when the path has no backslash: "D:\work\top.glm" and
        // "/work/top.glm" both give "top.glm". With neither, the name stays as the caller passed
        // it.
        const int slash = backslash >= 0 ? backslash : path.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            *name = path.mid(slash + 1);
        }
        if (m_tx_session && m_tx_session->embed_glm_file(path.toLocal8Bit().constData(),
                                                         name->toLocal8Bit().constData())) {
            const int count = m_tx_session->get_embedded_glm_file_count();
            // A file without instance keys gets the empty text: it suits no instance.
            QString info(QLatin1String(""));
            retrieve_glm_file_info_str(path, &info);
            // The file just embedded is taken to be the last, so its key text goes to count - 1;
            // the count therefore has to be read after the embedding.
            m_tx_session->set_embedded_glm_inst_id_crc_at(count - 1, info.toLocal8Bit().constData());
            return true;
        }
    }
    prompt_invalid_glm_file(path);
    return false;
}

// Returns an empty text when the instance or its trigger has no data, which callers read as "no
// key". Upper case is part of the format, since the lookups are case-sensitive.
QString KARV_TX_MANAGER::get_glm_compatibility_key(int instance) const
{
    WEND_TX_INSTANCE* tx_instance = m_tx_session ? m_tx_session->get_instance_at(instance) : nullptr;
    WEND_TX_TRIGGER* trigger = m_tx_session ? m_tx_session->get_trigger_at(instance) : nullptr;
    const WEND_DATA_INSTANCE* data = tx_instance ? tx_instance->get_data_instance() : nullptr;
    const WEND_DATA_TRIGGER* data_trigger = trigger ? trigger->get_data_trigger() : nullptr;
    if (!data || !data_trigger) {
        return QString();
    }
    const WEND_DATA_NODE_INFO* info = data->get_node_info();
    const uint32_t version = data->is_version_not_defined() ? data->get_current_version() : info->get_node_version();
    // From the low end: hub in 8 bits, node index in 11, node type in 8, version in the top 5. The
    // index is not masked, so it must stay below 2048 to keep out of the type. Version 1, type 2,
    // index 3, hub 4 give 08100304; with a trigger CRC of 0xAB the key is "08100304,000000AB".
    const uint32_t word = ((((info->get_node_type() & 0xFFu) << 11) | info->get_node_index()) << 8) |
                          (info->get_hub() & 0xFFu) | (version << 27);
    return QStringLiteral("%1,%2")
        .arg(word, 8, 16, QLatin1Char('0'))
        .arg(data_trigger->get_crc_value(false), 8, 16, QLatin1Char('0'))
        .toUpper();
}

// Returns one line for each enabled instance the file does not suit; an empty list means no misfit
// was found, or there is no session. Power-up views and instances without a key are passed over.
QStringList KARV_TX_MANAGER::get_glm_misfits(const QString& path) const
{
    bool found = false;
    std::vector<FENW_INSTANCE_KEY> keys;
    std::string error;
    const bool read = fenw_read_instance_keys(FIO_PATH(path.toLocal8Bit().toStdString()), &found, &keys, &error);
    // The file's keys and node words once, each instance looked up in them.
    QSet<QString> held_keys;
    // Holds only the part before the comma, the node word, to tell a wrong trigger set-up from a
    // missing instance.
    QSet<QString> held_nodes;
    for (const FENW_INSTANCE_KEY& held : keys) {
        const QString text = QString::fromStdString(fenw_key_text(held)).toUpper();
        held_keys.insert(text);
        held_nodes.insert(text.section(QLatin1Char(','), 0, 0));
    }
    QStringList misfits;
    for (int i = 0; m_tx_session && i < m_tx_session->get_num_instances(); ++i) {
        WEND_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        const QString key = get_glm_compatibility_key(i);
        if (!instance || !instance->is_enabled() || m_tx_session->is_power_up_view(i) || key.isEmpty()) {
            continue;
        }
        if (held_keys.contains(key)) {
            continue;
        }
        const bool placed = held_nodes.contains(key.section(QLatin1Char(','), 0, 0));
        const QString name = QString::fromLocal8Bit(instance->get_name());
        // The order of the cases matters: a read error explains the rest, then a file without
        // instances, and only then is the node word worth asking. A file holding
        // "08100304,000000CD" against the key "08100304,000000AB" reports another trigger set-up.
        misfits << (!read ? name + QStringLiteral(": ") + QString::fromLocal8Bit(error.c_str())
                    : !found || keys.empty() ? name + QStringLiteral(": the file holds no analyzer instance")
                    : placed ? name + QStringLiteral(": the file holds it with another trigger set-up")
                             : name + QStringLiteral(": the file does not hold it"));
    }
    return misfits;
}

// Returns a constant text the caller must not free: "compatible", or empty when the key is not in
// the list or the instance needs a compile or reroute.
const char* KARV_TX_MANAGER::get_glm_compatibility_state(int instance, const char* id_crc_list)
{
    const QString key = get_glm_compatibility_key(instance);
    if (key.isEmpty() || !id_crc_list || !QString::fromLocal8Bit(id_crc_list).contains(key, Qt::CaseSensitive)) {
        return "";
    }
    bool compile = false;
    bool reroute = false;
    // A non-empty key proves the session exists, so the pointer is not tested again here.
    m_tx_session->check_instance_compilation_type_at(instance, &compile, &reroute);
    return !compile && !reroute ? COMPATIBLE : "";
}
