#include "wend_file_writer.h"

#include "wend_data_session.h"
#include "wend_data_trigger_level_type.h"
#include "wend_file_format.h"

#include <QBuffer>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamWriter>

namespace fmt = wend_file_format;

namespace {

bool is_xml_safe(const std::string& text)
{
    const QString decoded = QString::fromStdString(text);
    if (decoded.toStdString() != text)
        return false; // not valid UTF-8
    for (QChar c : decoded) {
        const ushort u = c.unicode();
        // Carriage returns are kept out too: readers may turn them into line feeds.
        if (u < 0x20 && u != '\t' && u != '\n')
            return false;
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

class WRITER
{
public:
    explicit WRITER(QIODevice* device) : w(device)
    {
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(1);
    }

    void write(const WEND_DATA_SESSION& session)
    {
        w.writeStartDocument();
        w.writeStartElement(fmt::ROOT);
        w.writeAttribute("format", QString::number(fmt::FORMAT_VERSION));
        flag("gui_logging", session.is_gui_logging_enabled());
        flag("stripped", session.is_stripped_version());
        if (session.is_stripped_version())
            text("original_name", session.get_original_name());
        keyed(fmt::GLOBAL, session.get_global_data());
        mnemonics(*session.get_mnemonics());
        for (int i = 0; i < session.get_num_instances(); ++i)
            instance(*session.get_instance_at(i));
        w.writeEndElement();
        w.writeEndDocument();
    }

    bool failed() const { return w.hasError(); }

private:
    void text(const char* name, const std::string& value)
    {
        if (is_xml_safe(value))
            w.writeAttribute(name, QString::fromStdString(value));
        else
            w.writeAttribute(QString(name) + fmt::BASE64_SUFFIX,
                             QString::fromLatin1(QByteArray::fromStdString(value).toBase64()));
    }
    void number(const char* name, int value) { w.writeAttribute(name, QString::number(value)); }
    void flag(const char* name, bool value) { w.writeAttribute(name, value ? "1" : "0"); }

    void keyed(const char* element, const WEND_DATA_KEYED_VALUES& values)
    {
        for (const auto& entry : values.get_all()) {
            w.writeStartElement(element);
            text("key", entry.first);
            QStringList list;
            for (int v : entry.second)
                list << QString::number(v);
            w.writeAttribute("values", list.join(' '));
            w.writeEndElement();
        }
    }

    void mnemonics(const WEND_DATA_MNEMONICS& tables)
    {
        if (tables.get_num_tables() == 0)
            return;
        w.writeStartElement(fmt::MNEMONICS);
        for (int t = 0; t < tables.get_num_tables(); ++t) {
            const WEND_DATA_MNEMONICS_TABLE* table = tables.get_table(t);
            w.writeStartElement(fmt::TABLE);
            text("name", table->get_name());
            number("width", table->get_width());
            for (int e = 0; e < table->get_num_entries(); ++e) {
                w.writeStartElement(fmt::ENTRY);
                text("name", table->get_entry_name(e));
                text("pattern", table->get_entry_pattern(e));
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    void instance(const WEND_DATA_INSTANCE& inst)
    {
        w.writeStartElement(fmt::INSTANCE);
        text("name", inst.get_name());
        number("version", inst.get_version());
        flag("enabled", inst.is_enabled());
        number("node_info", inst.get_node_info()->get_kind());
        flag("incremental_route", inst.is_incremental_route_available());
        keyed(fmt::POSITION, inst.get_position_data());
        for (int s = 0; s < inst.get_num_signal_sets(); ++s)
            signal_set(*inst.get_signal_set_at(s));
        w.writeEndElement();
    }

    void signal_set(const WEND_DATA_SIGNAL_SET& set)
    {
        w.writeStartElement(fmt::SIGNAL_SET);
        text("name", set.get_name());
        number("sample_depth", set.get_sample_depth());
        number("ram_type", set.get_quennel_ram_type());
        flag("trigger_in", set.is_trigger_in_enabled());
        flag("trigger_out", set.is_trigger_out_enabled());
        number("data_nodes", set.get_forgemill_data_node_size());
        number("trigger_nodes", set.get_forgemill_trigger_node_size());
        if (set.get_top_entity_name() != nullptr)
            text("top_entity", set.get_top_entity_name());
        nodes(set.get_nodes());
        for (int t = 0; t < set.get_num_triggers(); ++t)
            trigger(*set.get_trigger_at(t));
        if (const WEND_DATA_TRIGGER* power_up = set.get_power_up_trigger())
            trigger(*power_up, fmt::POWER_UP_TRIGGER);
        w.writeEndElement();
    }

    void trigger(const WEND_DATA_TRIGGER& trig, const char* element = fmt::TRIGGER)
    {
        w.writeStartElement(element);
        text("name", trig.get_name());
        number("levels", trig.get_trigger_level_count());
        number("segment_size", trig.get_segment_size());
        number("trigger_type", trig.get_trigger_type());
        number("storage_qualifier_type", trig.get_storage_qualifier_type());
        flag("gap_record", trig.is_storage_qualifier_gap_record());
        flag("incremental_route", trig.is_using_incremental_route());
        const WEND_DATA_STATE_FLOW_RESOURCES& resources = trig.get_state_flow_resources();
        if (resources.get_configurable_options() != 0)
            number("configurable", static_cast<int>(resources.get_configurable_options()));
        nodes(trig.get_nodes());
        for (int l = 0; l < trig.get_trigger_level_count(); ++l) {
            w.writeStartElement(fmt::LEVEL);
            number("index", l);
            number("type", trig.get_trigger_level_type(l));
            if (const char* expression = trig.get_advanced_trigger_expression(l, false))
                text("expression", expression);
            if (const char* expression = trig.get_advanced_trigger_expression(l, true))
                text("power_up_expression", expression);
            if (const WEND_DATA_TREE_NODE* tree = trig.get_level_tree(l))
                object(*tree);
            w.writeEndElement();
        }
        for (int q = 0; q < WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS; ++q) {
            const WEND_DATA_TREE_NODE* tree = trig.get_storage_qualifier_tree(q);
            const int type = trig.get_storage_qualifier_level_type(q);
            if (tree == nullptr && type == WEND_LTYPE_BASIC_AND)
                continue;
            w.writeStartElement(fmt::STORAGE_QUALIFIER);
            number("index", q);
            number("type", type);
            if (tree != nullptr)
                object(*tree);
            w.writeEndElement();
        }
        if (const WEND_DATA_TREE_NODE* tree = trig.get_state_machine_tree()) {
            w.writeStartElement(fmt::STATE_MACHINE);
            object(*tree);
            w.writeEndElement();
        }
        state_flow_resources(resources);
        for (int g = 0; g < trig.get_num_logs(); ++g)
            log(*trig.get_log_at(g));
        w.writeEndElement();
    }

    // Only what differs from a new row is written.
    void nodes(const WEND_DATA_NODE_LIST& list)
    {
        const WEND_DATA_NODE fresh;
        for (const WEND_DATA_NODE& node : list.rows()) {
            w.writeStartElement(fmt::NODE);
            text("name", node.name);
            if (node.has_alias)
                text("alias", node.alias);
            if (node.has_debug_port)
                text("debug_port", node.debug_port_name);
            auto optional = [&](const char* name, int value, int usual) {
                if (value != usual)
                    number(name, value);
            };
            optional("depth", node.depth, fresh.depth);
            optional("group", node.group, fresh.group);
            optional("signal_type", node.signal_type, fresh.signal_type);
            optional("capture", node.capture_type, fresh.capture_type);
            optional("tap", node.tap_mode, fresh.tap_mode);
            optional("storage", node.storage_enabled, fresh.storage_enabled);
            optional("transition", node.transition_enabled, fresh.transition_enabled);
            optional("inverted", node.inverted, fresh.inverted);
            optional("expanded", node.expanded, fresh.expanded);
            optional("data_tab_only", node.data_tab_only, fresh.data_tab_only);
            if (node.group) {
                optional("display", node.group_display_type, fresh.group_display_type);
                optional("lsb_to_msb", node.lsb_to_msb, fresh.lsb_to_msb);
                optional("link", node.link_type, fresh.link_type);
            }
            w.writeEndElement();
        }
    }

    void object(const WEND_DATA_TREE_NODE& node)
    {
        w.writeStartElement(fmt::OBJECT);
        number("type", node.get_type());
        for (int a = 0; a < node.get_attribute_count(); ++a) {
            w.writeStartElement(fmt::ATTRIBUTE);
            text("name", node.get_attribute_name(a));
            text("value", node.get_attribute_value(a));
            w.writeEndElement();
        }
        for (int c = 0; c < node.get_child_count(); ++c)
            object(*node.get_child(c));
        w.writeEndElement();
    }

    void state_flow_resources(const WEND_DATA_STATE_FLOW_RESOURCES& resources)
    {
        for (int i = 0; i < resources.get_flag_count(); ++i) {
            w.writeStartElement(fmt::FLAG);
            text("name", resources.get_flag(i)->name);
            number("initial", resources.get_flag(i)->initial_value);
            w.writeEndElement();
        }
        for (int i = 0; i < resources.get_counter_count(); ++i) {
            w.writeStartElement(fmt::COUNTER);
            text("name", resources.get_counter(i)->name);
            number("width", resources.get_counter(i)->width);
            w.writeAttribute("initial", QString::number(resources.get_counter(i)->initial_value));
            w.writeEndElement();
        }
    }

    void log(const WEND_DATA_LOG& data)
    {
        w.writeStartElement(fmt::LOG);
        text("name", data.get_name());
        number("samples", data.get_data_sample_depth());
        number("width", data.get_data_width());
        number("trigger_position", data.get_data_trigger_position());
        flag("power_up", data.is_power_up_trigger());
        if (data.get_state_value() != -1)
            number("state", data.get_state_value());
        if (data.get_number_flags() > 0) {
            QStringList values;
            for (bool v : data.get_flag_values())
                values << (v ? "1" : "0");
            w.writeAttribute("flag_values", values.join(' '));
        }
        if (data.get_number_counters() > 0) {
            QStringList values;
            for (int v : data.get_counter_values())
                values << QString::number(v);
            w.writeAttribute("counter_values", values.join(' '));
        }
        const std::vector<uint8_t>& bits = data.get_packed_data();
        QByteArray raw(reinterpret_cast<const char*>(bits.data()), static_cast<int>(bits.size()));
        w.writeCharacters(QString::fromLatin1(raw.toBase64()));
        w.writeEndElement();
    }

    QXmlStreamWriter w;
};

} // namespace

bool WEND_FILE_WRITER::write(const WEND_DATA_SESSION& session, QIODevice* device, std::string* error)
{
    WRITER writer(device);
    writer.write(session);
    if (writer.failed()) {
        if (error)
            *error = "Cannot write the session: " + device->errorString().toStdString();
        return false;
    }
    return true;
}

bool WEND_FILE_WRITER::write_file(const WEND_DATA_SESSION& session, const QString& path, std::string* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!write(session, &buffer, error))
        return false;
    const QByteArray& bytes = buffer.data();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = "Cannot create \"" + path.toStdString() + "\": " + file.errorString().toStdString();
        return false;
    }
    // A short write (a full disk) is not reported by the commit, so the temporary file is
    // measured before it may replace the target.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        file.cancelWriting();
        if (error)
            *error = "Cannot write \"" + path.toStdString() + "\" completely; the disk may be full";
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = "Cannot save \"" + path.toStdString() + "\": " + file.errorString().toStdString();
        return false;
    }
    return true;
}
