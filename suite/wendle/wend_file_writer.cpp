/*
 * Turns a data session into an XML document followed by one binary chunk for each log and each
 * embedded file. WRITER walks the session and produces the XML in an in-memory buffer, while
 * WEND_FILE_WRITER::write plans the chunks, repeats the XML until the offsets it states are right,
 * and then streams everything to the device. The map of chunks ties the two together: it is keyed
 * by the address of the log or embedded file, so the session must not change or move while a write
 * runs. The same WRITER also serves callers that want one part or a run of table entries, where no
 * chunk layout exists. Saving to a path goes through a replacing file, which is committed at the
 * end.
 */
#include "wend_file_writer.h"

#include "wend_data_session.h"
#include "wend_data_trigger_level_type.h"
#include "wend_file_chunk.h"
#include "wend_file_entry_lines.h"
#include "wend_file_format.h"

#include "fio.h"
#include "fio_quote.h"
#include "fio_replacing_qfile.h"

#include <QBuffer>
#include <QStringList>
#include <unistd.h>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

namespace fmt = wend_file_format;

namespace {

// Printable ASCII: written as it stands once the XML specials are escaped.
bool is_printable_ascii(std::string_view text)
{
    // An empty text passes, as all_of is true for an empty range. Bytes of 0x80 and above fail
    // whether char is signed (they are negative, so below 0x20) or unsigned (they are not below
    // 0x7f). Tabs and line feeds fail here too and are left to the slower test in is_xml_safe.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Decides for WRITER::text whether a value can stand in an attribute as it is or has to go in
// Base64. A wrong true would lose or change bytes in the file, so doubtful characters count as
// unsafe.
bool is_xml_safe(const std::string& text)
{
    // Most texts are printable ASCII, which needs no decoding to tell.
    if (is_printable_ascii(text))
        return true;
    // Decoding puts U+FFFD in place of invalid bytes, so encoding the result again gives other
    // bytes. A lone 0xFF, for example, comes back as the three bytes EF BF BD and the comparison
    // fails.
    const QString decoded = QString::fromStdString(text);
    if (decoded.toStdString() != text)
        return false; // not valid UTF-8
    // The loop sees UTF-16 units, not whole characters. Characters above U+FFFF arrive as two
    // surrogates, which pass both tests; a lone surrogate cannot get this far, as the round trip
    // above would have changed it.
    for (QChar c : decoded) {
        const ushort u = c.unicode();
        // Carriage returns are kept out too: readers may turn them into line feeds.
        if (u < 0x20 && u != '\t' && u != '\n')
            return false;
        // XML 1.0 allows neither of these two code points in a document, not even as a character
        // reference.
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

// Where a log's chunk goes in the file.
struct CHUNK
{
    // Counted in bytes from the start of the file. It stays 0 until the layout loop in
    // WEND_FILE_WRITER::write assigns it.
    int64_t offset = 0;
    int64_t size = 0;
    uint32_t crc = 0;
};
// By the log or embedded file whose bytes the chunk holds.
using CHUNKS = std::map<const void*, CHUNK>;

// Every part of the session (see WEND_FILE_WRITER::write_part for the others).
constexpr int WHOLE = -3;

// Writes one document through a forward-only QXmlStreamWriter. An attribute must follow its start
// element directly, so the methods below write all attributes of an element before its first
// child; moving a child up would misplace the attributes after it. The methods for signal sets and
// logs also rely on state that instance() and signal_set() set around their calls.
class WRITER
{
public:
    // chunks: where each chunk goes; null for a part written without them.
    // entries: each mnemonic table's entries with it, else its element alone.
    WRITER(QIODevice* device, const CHUNKS* chunks, bool entries = true) : w(device), m_chunks(chunks), m_entries(entries)
    {
        // One space per nesting level, with each element on a line of its own. entries() copies
        // the line break and indent found in the buffer, so it follows a change made here.
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(1);
    }

    // A part of 0 or more selects the instance at that index; the named parts select the head or
    // the tail. Each part comes out as a full document with its own root element, so a part that
    // matches nothing still gives an empty root.
    void write(const WEND_DATA_SESSION& session, int part = WHOLE)
    {
        w.writeStartDocument();
        w.writeStartElement(fmt::ROOT);
        // HEAD_OWN leaves out the mnemonic entries whatever m_entries says, but still writes each
        // table's element with its name and width.
        if (part == WHOLE || part == WEND_FILE_WRITER::HEAD || part == WEND_FILE_WRITER::HEAD_OWN)
            head(session, m_entries && part != WEND_FILE_WRITER::HEAD_OWN);
        for (int i = 0; i < session.get_num_instances(); ++i)
            if (part == WHOLE || part == i)
                instance(*session.get_instance_at(i));
        if (part == WHOLE || part == WEND_FILE_WRITER::TAIL)
            for (const WEND_DATA_SESSION::EMBEDDED_GLM& file : session.get_embedded_glm_files())
                embedded_glm(file);
        w.writeEndElement();
        w.writeEndDocument();
    }

    // QXmlStreamWriter keeps its error state once a write to the device has failed, so one test
    // after the whole document is enough.
    bool failed() const { return w.hasError(); }

private:
    // Puts the session's own settings on the root element as attributes. keyed() and mnemonics()
    // open child elements, so they have to stay last.
    void head(const WEND_DATA_SESSION& session, bool with_entries)
    {
        w.writeAttribute("format", QString::number(fmt::FORMAT_VERSION));
        flag("gui_logging", session.is_gui_logging_enabled());
        flag("stripped", session.is_stripped_version());
        if (session.is_tx_gen2())
            flag("tx_gen2", true);
        if (session.is_stripped_version())
            text("original_name", session.get_original_name());
        // Written only when chosen, so files without them keep their bytes.
        if (*session.get_jtag_chain_name())
            text("jtag_hardware", session.get_jtag_chain_name());
        if (*session.get_jtag_device_name())
            text("jtag_device", session.get_jtag_device_name());
        if (*session.get_glm_file_name())
            text("glm_file_name", session.get_glm_file_name());
        keyed(fmt::GLOBAL, session.get_global_data());
        mnemonics(*session.get_mnemonics(), with_entries);
    }

    // Text that XML cannot carry unchanged is stored in Base64 under the name with a suffix, so
    // the attribute name itself tells which form was used. A value holding the single byte 0x01
    // becomes "AQ==" under the suffixed name.
    void text(const char* name, const std::string& value)
    {
        if (is_xml_safe(value))
            w.writeAttribute(name, QString::fromStdString(value));
        else
            w.writeAttribute(QString(name) + fmt::BASE64_SUFFIX,
                             QString::fromLatin1(QByteArray::fromStdString(value).toBase64()));
    }
    void number(const char* name, int value) { w.writeAttribute(name, QString::number(value)); }

    // size: the chunk's, for a part written without the layout.
    void chunk_attributes(const void* owner, int64_t size)
    {
        // With a layout, the owner must be in the map, or at() throws; a new kind of chunk
        // therefore has to be planned in WEND_FILE_WRITER::write as well. Without a layout, offset
        // and checksum are written as 0 and the size comes from the caller.
        const CHUNK chunk = m_chunks ? m_chunks->at(owner) : CHUNK{0, size, 0};
        w.writeAttribute("chunk_offset", QString::number(chunk.offset));
        w.writeAttribute("chunk_size", QString::number(chunk.size));
        w.writeAttribute("chunk_crc32", QString::number(chunk.crc));
    }

    void embedded_glm(const WEND_DATA_SESSION::EMBEDDED_GLM& file)
    {
        w.writeStartElement(fmt::EMBEDDED_GLM);
        text("name", file.name);
        if (file.has_id_crc)
            text("id_crc", file.id_crc);
        // The address of the element in the session's list is the key, so the loops over the
        // embedded files must go by reference. A copy would have another address and would not be
        // found.
        chunk_attributes(&file, static_cast<int64_t>(file.bytes.size()));
        w.writeEndElement();
    }

    // A table's width and its entries, in order. The first entry goes through the XML writer,
    // which indents it; the others are put together on the line it left, in blocks, as the
    // XML writer would have written them.
    void entries(const WEND_DATA_MNEMONICS_TABLE& table, bool with_entries = true)
    {
        number("width", table.get_width());
        if (!with_entries || table.get_num_entries() == 0)
            return;
        // The shortcut needs direct access to the bytes written so far, which a QBuffer gives.
        // With another kind of device, after an error, or when the position is not at the end, the
        // remaining entries go through the XML writer as well.
        auto* buffer = qobject_cast<QBuffer*>(w.device());
        const qint64 before = buffer ? buffer->pos() : -1;
        entry_span(table, 0, 1);
        if (!buffer || w.hasError() || buffer->pos() != buffer->size()) {
            entry_span(table, 1, table.get_num_entries() - 1);
            return;
        }
        // The last line break in the buffer should be the one in front of the first entry. If it
        // lies before the position noted earlier, the writer did not indent that entry and there
        // is nothing to copy, so the slow path is taken.
        const QByteArray& text = buffer->buffer();
        const int line = text.lastIndexOf('\n', static_cast<int>(text.size()) - 1);
        const int element = text.indexOf('<', line);
        if (line < before || element < 0) {
            entry_span(table, 1, table.get_num_entries() - 1);
            return;
        }
        // Holds the line break and the spaces up to the "<". For a table of the session, whose
        // entries sit three levels below the root, that is a line feed and three spaces. It is a
        // copy, so it stays valid while the buffer grows.
        const QByteArray indent = text.mid(line, element - line);
        QByteArray block;
        for (int e = 1; e < table.get_num_entries(); ++e) {
            block += indent;
            append_entry(table, e, &block);
            // Blocks are flushed once they reach 1 MiB, and the last entry flushes whatever is
            // left. Writing behind the XML writer's back works because the first entry is already
            // closed with "/>": the writer has no open tag pending, and the table's end tag
            // follows on a new line.
            if (block.size() >= (1 << 20) || e + 1 == table.get_num_entries()) {
                buffer->write(block);
                block.clear();
            }
        }
    }

public:
    // Entry e's element, as entry_span writes it without its indent.
    static void append_entry(const WEND_DATA_MNEMONICS_TABLE& table, int e, QByteArray* out)
    {
        // The quick form handles the entry or returns false. What follows then appends a complete
        // element, so a false return must have added nothing to out.
        if (wend_file_entry_lines::append(out, table.get_entry_name(e), table.get_entry_pattern(e)))
            return;
        // A writer of its own produces just this element, with text() choosing Base64 where
        // needed. The null chunk map is fine, as entries have no chunks, and formatting is off so
        // that no line break or indent comes before the element; callers add their own.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WRITER writer(&buffer, nullptr);
        writer.w.setAutoFormatting(false);
        writer.entry_span(table, e, 1);
        *out += buffer.data();
    }

    // Stops at the end of the table, so count may reach past it. A count of 0, as entries() passes
    // for the rest of a table with one entry, writes nothing.
    void entry_span(const WEND_DATA_MNEMONICS_TABLE& table, int from, int count)
    {
        for (int e = from; e < from + count && e < table.get_num_entries(); ++e) {
            w.writeStartElement(fmt::ENTRY);
            text("name", table.get_entry_name(e));
            text("pattern", table.get_entry_pattern(e));
            w.writeEndElement();
        }
    }

private:
    void flag(const char* name, bool value) { w.writeAttribute(name, value ? "1" : "0"); }

    // Acquisition settings: only what differs from a new signal set or trigger.
    void signal_set_acquisition(const WEND_DATA_SIGNAL_SET_ACQUISITION& a)
    {
        // A default-constructed object supplies the values that are left out. Changing a default
        // in that type therefore changes which attributes appear in the file.
        const WEND_DATA_SIGNAL_SET_ACQUISITION fresh;
        if (a.clock != fresh.clock)
            text("clock", a.clock);
        optional("clock_post_fitting", a.clock_post_fitting, fresh.clock_post_fitting);
        optional("clock_invalid", a.clock_invalid, fresh.clock_invalid);
        optional("pipeline", a.pipeline_level, fresh.pipeline_level);
        optional("data_allocated", a.data_nodes_allocated, fresh.data_nodes_allocated);
        optional("trigger_allocated", a.trigger_nodes_allocated, fresh.trigger_nodes_allocated);
        optional("storage_qualifier_allocated", a.storage_qualifier_nodes_allocated,
                 fresh.storage_qualifier_nodes_allocated);
    }

    void trigger_acquisition(const WEND_DATA_TRIGGER_ACQUISITION& a)
    {
        const WEND_DATA_TRIGGER_ACQUISITION fresh;
        optional("segmented", a.segmented, fresh.segmented);
        if (a.storage_qualifier_input_port != fresh.storage_qualifier_input_port)
            text("storage_qualifier_port", a.storage_qualifier_input_port);
        optional("storage_qualifier_port_post_fitting", a.storage_qualifier_input_port_post_fitting,
                 fresh.storage_qualifier_input_port_post_fitting);
        optional("storage_qualifier_port_invalid", a.storage_qualifier_input_port_invalid,
                 fresh.storage_qualifier_input_port_invalid);
        optional("storage_qualifier_disabled", a.storage_qualifier_disabled, fresh.storage_qualifier_disabled);
        optional("state_based_flow", a.state_based_flow, fresh.state_based_flow);
        optional("trigger_position", a.trigger_position, fresh.trigger_position);
    }

    // Flags come through here as well and are converted to 0 or 1. A flag that is on by default
    // thus shows up as "0" when it is off, and not at all when it is on.
    void optional(const char* name, int value, int usual)
    {
        if (value != usual)
            number(name, value);
    }

    // One element per key, with its numbers joined by spaces: 3, 0 and 7 become "3 0 7". A key
    // without numbers is kept, with an empty list.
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

    void mnemonics(const WEND_DATA_MNEMONICS& tables, bool with_entries)
    {
        if (tables.get_num_tables() == 0)
            return;
        w.writeStartElement(fmt::MNEMONICS);
        for (int t = 0; t < tables.get_num_tables(); ++t) {
            const WEND_DATA_MNEMONICS_TABLE* table = tables.get_table(t);
            w.writeStartElement(fmt::TABLE);
            text("name", table->get_name());
            entries(*table, with_entries);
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
        // Where the compile placed the instance (or the node of its own a new one takes), and
        // what it compiled: only once known.
        const WEND_DATA_NODE_INFO& info = *inst.get_node_info();
        // All four at zero counts as not known. If at least one is set, all four are written,
        // zeros included: hub 0 with node index 2 gives both hub="0" and node_index="2".
        if (info.get_hub() != 0 || info.get_node_index() != 0 || info.get_node_type() != 0 ||
            info.get_node_version() != 0) {
            number("hub", static_cast<int>(info.get_hub()));
            number("node_index", static_cast<int>(info.get_node_index()));
            number("node_type", static_cast<int>(info.get_node_type()));
            number("node_version", static_cast<int>(info.get_node_version()));
        }
        const WEND_DATA_INSTANCE::COMPILE_RECORD& compiled = inst.get_compile_record();
        if (compiled.present) {
            w.writeAttribute("compiled_pre", QString::number(compiled.pre_synthesis));
            w.writeAttribute("compiled_post", QString::number(compiled.post_fitting));
        }
        flag("incremental_route", inst.is_incremental_route_available());
        flag("expanded", inst.is_expanded());
        keyed(fmt::POSITION, inst.get_position_data());
        // signal_set() and log() dereference this to tell which set is active and which logs are
        // the current ones, so they can run only between these two assignments.
        m_instance = &inst;
        for (int s = 0; s < inst.get_num_signal_sets(); ++s)
            signal_set(*inst.get_signal_set_at(s));
        m_instance = nullptr;
        w.writeEndElement();
    }

    void signal_set(const WEND_DATA_SIGNAL_SET& set)
    {
        w.writeStartElement(fmt::SIGNAL_SET);
        text("name", set.get_name());
        flag("expanded", set.is_expanded());
        // Being active is a matter of identity, not of name: two sets with equal names are still
        // told apart by address.
        if (&set == m_instance->get_global_signal_set())
            flag("active", true);
        number("sample_depth", set.get_sample_depth());
        number("ram_type", set.get_quennel_ram_type());
        flag("trigger_in", set.is_trigger_in_enabled());
        flag("trigger_out", set.is_trigger_out_enabled());
        signal_set_acquisition(set.get_acquisition());
        number("data_nodes", set.get_forgemill_data_node_size());
        number("trigger_nodes", set.get_forgemill_trigger_node_size());
        // A null name is left out, while an empty one is written as an empty attribute, so the two
        // stay distinct.
        if (set.get_top_entity_name() != nullptr)
            text("top_entity", set.get_top_entity_name());
        nodes(set.get_nodes());
        for (int t = 0; t < set.get_num_triggers(); ++t) {
            // Passes the choice on to trigger(), which does not know the signal set. It is cleared
            // after the loop so that the power-up trigger, written through the same method, does
            // not inherit the mark of the last trigger.
            m_active_trigger = set.get_trigger_at(t) == set.get_global_trigger();
            trigger(*set.get_trigger_at(t));
        }
        m_active_trigger = false;
        if (const WEND_DATA_TRIGGER* power_up = set.get_power_up_trigger())
            trigger(*power_up, fmt::POWER_UP_TRIGGER);
        w.writeEndElement();
    }

    void trigger(const WEND_DATA_TRIGGER& trig, const char* element = fmt::TRIGGER)
    {
        w.writeStartElement(element);
        text("name", trig.get_name());
        flag("expanded", trig.is_expanded());
        if (m_active_trigger)
            flag("active", true);
        number("levels", trig.get_trigger_level_count());
        number("segment_size", trig.get_segment_size());
        trigger_acquisition(trig.get_acquisition());
        number("trigger_type", trig.get_trigger_type());
        number("storage_qualifier_type", trig.get_storage_qualifier_type());
        flag("gap_record", trig.is_storage_qualifier_gap_record());
        flag("incremental_route", trig.is_using_incremental_route());
        const WEND_DATA_STATE_FLOW_RESOURCES& resources = trig.get_state_flow_resources();
        // The options belong to the same resources as the flags and counters written further down,
        // but they are an attribute and so must come before nodes() opens the first child.
        if (resources.get_configurable_options() != 0)
            number("configurable", static_cast<int>(resources.get_configurable_options()));
        nodes(trig.get_nodes(), trig.get_trigger_level_count());
        const WEND_DATA_TRIGGER_LEVELS& settings = trig.get_level_settings();
        for (int l = 0; l < trig.get_trigger_level_count(); ++l) {
            w.writeStartElement(fmt::LEVEL);
            number("index", l);
            number("type", trig.get_trigger_level_type(l));
            // The flag is tested rather than the text, so a name that was set to an empty string
            // is still written.
            if (settings.has_name[l])
                text("name", settings.name[l]);
            if (!settings.pattern_enabled[l])
                flag("pattern_enabled", false);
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
            // A qualifier level is skipped when it has no tree and has the basic AND type. One of
            // another type without a tree still gets an element, which then holds no object, as
            // its type would otherwise be lost.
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
        trigger_in_out(trig);
        for (int g = 0; g < trig.get_num_logs(); ++g)
            log(*trig.get_log_at(g));
        w.writeEndElement();
    }

    void trigger_in_out(const WEND_DATA_TRIGGER& trig)
    {
        const WEND_DATA_TRIGGER_IN& in = trig.get_trigger_in();
        // Unlike the acquisition settings, this is all or nothing: one field that differs from the
        // default brings out the whole element with every field.
        if (in != WEND_DATA_TRIGGER_IN()) {
            w.writeStartElement(fmt::TRIGGER_IN);
            flag("enabled", in.enabled);
            number("source", in.source);
            text("pin", in.pin_name);
            text("node", in.node_name);
            flag("node_post_fitting", in.node_post_fitting);
            flag("node_valid", in.node_valid);
            text("instance", in.instance_name);
            number("condition", in.condition);
            w.writeEndElement();
        }
        const WEND_DATA_TRIGGER_OUT& out = trig.get_trigger_out();
        // The latency is not part of the compared structure, so it is tested on its own; a
        // negative one counts as not set. With all else at its default, a latency of 0 gives an
        // element and -1 gives none. If other fields call for the element, the -1 is written with
        // them.
        if (out != WEND_DATA_TRIGGER_OUT() || trig.get_trigger_out_latency_delay() >= 0) {
            w.writeStartElement(fmt::TRIGGER_OUT);
            flag("enabled", out.enabled);
            QStringList kinds;
            // The list holds the indexes of the selected kinds, not one value per kind: with the
            // first and third selected it reads "0 2", and with none selected it is empty.
            for (int k = 0; k < WEND_TRIGGER_IO_KINDS; ++k)
                if (out.selected[k])
                    kinds << QString::number(k);
            w.writeAttribute("destinations", kinds.join(' '));
            text("pin", out.pin_name);
            text("instance", out.instance_name);
            number("vsk_event", out.vsk_event_index);
            number("condition", out.condition);
            number("latency", trig.get_trigger_out_latency_delay());
            w.writeEndElement();
        }
    }

    // Only what differs from a new row is written; a trigger's rows (levels > 0) also carry
    // their conditions at its levels.
    void nodes(const WEND_DATA_NODE_LIST& list, int levels = 0)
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
            optional("invalid", node.invalid, fresh.invalid);
            // These settings are written for group rows alone; on a plain row they are dropped
            // even if they hold other values.
            if (node.group) {
                optional("display", node.group_display_type, fresh.group_display_type);
                if (!node.mnemonics_table.empty())
                    text("mnemonics_table", node.mnemonics_table);
                optional("lsb_to_msb", node.lsb_to_msb, fresh.lsb_to_msb);
                optional("link", node.link_type, fresh.link_type);
            }
            optional("plugin_setup", node.plugin_setup, fresh.plugin_setup);
            optional("plugin_data", node.plugin_data, fresh.plugin_data);
            // conditions() starts with attributes and goes on to child elements, so it has to come
            // after the last optional() and before plugin(), which writes an element.
            if (levels > 0)
                conditions(node, levels);
            if (node.group && node.plugin.has_table())
                plugin(node.plugin);
            w.writeEndElement();
        }
    }

    void plugin(const WEND_DATA_PLUGIN& p)
    {
        w.writeStartElement(fmt::PLUGIN);
        text("name", p.get_plugin_name());
        text("table", p.get_table_name());
        number("count", p.get_node_count());
        number("static_id", p.get_static_table_id());
        for (const WEND_DATA_PLUGIN::USER_OPTION& o : p.user_options()) {
            w.writeStartElement(fmt::USER_OPTION);
            text("name", o.name);
            text("value", o.value);
            number("type", o.type);
            text("description", o.description);
            w.writeEndElement();
        }
        for (const WEND_DATA_PLUGIN::INTERNAL_OPTION& o : p.internal_options()) {
            w.writeStartElement(fmt::INTERNAL_OPTION);
            text("name", o.first);
            text("value", o.second);
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    // Compares the first count values with the usual ones and leaves the attribute out if all
    // agree. Otherwise the full list is written, as a value's place in it tells its level: 0, 5, 0
    // against a usual 0, 0, 0 gives "0 5 0". Both arrays must hold at least count values.
    void numbers(const char* name, const int* values, const int* usual, int count)
    {
        if (std::equal(values, values + count, usual))
            return;
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QString::number(values[i]);
        w.writeAttribute(name, list.join(' '));
    }

    // Per trigger kind (fmt::CONDITION_KINDS) the conditions as number lists, then the
    // comparisons and plug-in symbols that are set.
    void conditions(const WEND_DATA_NODE& node, int levels)
    {
        const WEND_DATA_NODE_CONDITIONS fresh;
        // The lists of both kinds are attributes of the node, so this loop must finish before the
        // first comparison element is opened. Merging it with the loops below would break that
        // order.
        for (int kind = 0; kind < 2; ++kind) {
            const WEND_DATA_NODE_CONDITIONS& c = node.conditions[kind];
            numbers(fmt::CONDITION_KINDS[kind], c.condition, fresh.condition, levels);
            numbers(fmt::SQ_CONDITION_KINDS[kind], c.sq_condition, fresh.sq_condition,
                    WEND_DATA_NODE_CONDITIONS::STORAGE_QUALIFIER_LEVELS);
        }
        for (int kind = 0; kind < 2; ++kind)
            for (int sq = 0; sq < 2; ++sq) {
                // Storage qualifier conditions have a fixed number of levels, while the others
                // follow the trigger's own level count.
                const int count = sq ? WEND_DATA_NODE_CONDITIONS::STORAGE_QUALIFIER_LEVELS : levels;
                for (int l = 0; l < count; ++l) {
                    const WEND_DATA_NODE_COMPARISON& c = node.conditions[kind].comparison_at(l, sq == 1);
                    // Comparisons equal to a new one are left out, so each element states its kind
                    // and level; its place among the others says nothing.
                    if (c == WEND_DATA_NODE_COMPARISON())
                        continue;
                    w.writeStartElement(fmt::COMPARISON);
                    number("kind", kind);
                    flag("storage_qualifier", sq == 1);
                    number("level", l);
                    flag("enabled", c.enabled);
                    number("a", c.operand_a);
                    number("b", c.operand_b);
                    number("value_a", c.value_a);
                    number("value_b", c.value_b);
                    w.writeEndElement();
                }
            }
        for (int kind = 0; kind < 2; ++kind)
            for (int l = 0; l < levels; ++l) {
                const std::string& symbol = node.plugin.stored_symbol(kind, l);
                if (symbol.empty())
                    continue;
                w.writeStartElement(fmt::SYMBOL);
                number("kind", kind);
                number("level", l);
                text("text", symbol);
                w.writeEndElement();
            }
    }

    // Writes a tree depth first: the node's type, its attributes, then its children in order
    // through this same method. The recursion goes as deep as the tree does.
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

    // The log's signals are its signal set's leaves as they stand (or it names none).
    static bool signals_are_leaves(const WEND_DATA_LOG& data)
    {
        // Decides whether log() can leave out the signal list. Number, order, names and tap modes
        // must all match the set as it is at the time of writing, so the same signals in another
        // order are listed in full. A log that names no signals also gives true, as there is
        // nothing to list.
        const std::vector<WEND_DATA_LOG::SIGNAL>& named = data.get_signals();
        const WEND_DATA_SIGNAL_SET* set = data.get_signal_set();
        if (named.empty())
            return true;
        if (set == nullptr || set->get_data_wire_width() != static_cast<int>(named.size()))
            return false;
        for (size_t i = 0; i < named.size(); ++i) {
            const WEND_DATA_SIGNAL_WIRE* wire = set->get_data_wire_at(static_cast<int>(i));
            if (wire->name != named[i].name || wire->tap_mode != named[i].tap_mode)
                return false;
        }
        return true;
    }

    void log(const WEND_DATA_LOG& data)
    {
        w.writeStartElement(fmt::LOG);
        text("name", data.get_name());
        number("samples", data.get_data_sample_depth());
        number("width", data.get_data_width());
        number("segment_size", data.get_segment_stride());
        number("current_segment", data.get_current_segment());
        flag("available", data.is_data_available());
        flag("power_up", data.is_power_up_trigger());
        // A state of -1 stands for no state and is left out.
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
        // The instance is asked twice, once for the normal and once for the power-up choice, and
        // the answers are compared by address. One log can carry both marks.
        if (&data == m_instance->get_stored_choice(false))
            flag("current", true);
        if (&data == m_instance->get_stored_choice(true))
            flag("current_power_up", true);
        if (!data.get_gap_breaks().empty()) {
            QStringList gaps;
            for (int g : data.get_gap_breaks())
                gaps << QString::number(g);
            w.writeAttribute("gaps", gaps.join(' '));
        }
        // Lists the indexes of the signals that are not connected, and nothing when all are. With
        // width 4 and signal 2 disconnected, the attribute reads "2".
        QStringList disconnected;
        for (int s = 0; s < data.get_data_width(); ++s)
            if (!data.get_connection_status(s))
                disconnected << QString::number(s);
        if (!disconnected.isEmpty())
            w.writeAttribute("disconnected", disconnected.join(' '));
        // This size is used when no layout was given. It is computed from the same three values as
        // in WEND_FILE_WRITER::write, so that a part and the whole file state the same size.
        chunk_attributes(&data, wend_file_chunk::chunk_size(data.get_data_sample_depth(), data.get_data_width(),
                                                            data.get_segment_stride()));
        if (!signals_are_leaves(data)) {
            for (const WEND_DATA_LOG::SIGNAL& entry : data.get_signals()) {
                w.writeStartElement(fmt::LOG_SIGNAL);
                text("name", entry.name);
                number("tap_mode", entry.tap_mode);
                w.writeEndElement();
            }
        }
        for (const auto& keyed : data.static_plugin_tables()) {
            const WEND_DATA_MNEMONICS_TABLE& table = *keyed.second;
            w.writeStartElement(fmt::STATIC_TABLE);
            number("key", keyed.first);
            // The entries are written here even when the writer was told to leave out those of the
            // mnemonic tables; that choice reaches the head alone.
            entries(table);
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    QXmlStreamWriter w;
    // Not owned; the map must outlive the writer. Null when a part is written without a layout.
    const CHUNKS* m_chunks;
    const bool m_entries;
    // Set while instance() is writing its signal sets, null otherwise.
    const WEND_DATA_INSTANCE* m_instance = nullptr;
    bool m_active_trigger = false;
};

// Every log of the instance, in the order the XML names them.
void instance_logs(const WEND_DATA_INSTANCE& inst, std::vector<const WEND_DATA_LOG*>* logs)
{
    // Accepts null, as a set may have no power-up trigger. The walk must reach each log that
    // WRITER writes: one left out here would have no chunk, and chunk_attributes() would throw
    // when it looks for it.
    auto add = [logs](const WEND_DATA_TRIGGER* trigger) {
        for (int g = 0; trigger != nullptr && g < trigger->get_num_logs(); ++g)
            logs->push_back(trigger->get_log_at(g));
    };
    for (int s = 0; s < inst.get_num_signal_sets(); ++s) {
        const WEND_DATA_SIGNAL_SET* set = inst.get_signal_set_at(s);
        for (int t = 0; t < set->get_num_triggers(); ++t)
            add(set->get_trigger_at(t));
        add(set->get_power_up_trigger());
    }
}

// Every log of the session, in the order the XML names them.
std::vector<const WEND_DATA_LOG*> logs_of(const WEND_DATA_SESSION& session)
{
    std::vector<const WEND_DATA_LOG*> logs;
    for (int i = 0; i < session.get_num_instances(); ++i)
        instance_logs(*session.get_instance_at(i), &logs);
    return logs;
}

// An empty result means failure. A document that was written has at least its XML declaration and
// root element, so callers can test for emptiness without looking at error, which may be null.
QByteArray session_xml(const WEND_DATA_SESSION& session, const CHUNKS* chunks, std::string* error, int part = WHOLE,
                       bool entries = true)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WRITER writer(&buffer, chunks, entries);
    writer.write(session, part);
    if (writer.failed()) {
        if (error)
            *error = "Cannot write the session: " + buffer.errorString().toStdString();
        return QByteArray();
    }
    return buffer.data();
}

// Writes count bytes of fill in blocks of at most the alignment. A gap of two and a half
// alignments takes two full blocks and a half one, after which count drops below zero and ends the
// loop. A count of 0 writes nothing and succeeds.
bool pad(QIODevice* device, int64_t count, char fill)
{
    const QByteArray block(static_cast<int>(std::min<int64_t>(count, wend_file_chunk::ALIGNMENT)), fill);
    for (; count > 0; count -= block.size())
        if (device->write(block.constData(), std::min<int64_t>(count, block.size())) !=
            std::min<int64_t>(count, block.size()))
            return false;
    return true;
}

} // namespace

// Returns the number of bytes the file should have, or -1 with the reason in error. The chunks
// themselves are not gathered in memory; just the XML is.
int64_t WEND_FILE_WRITER::write(const WEND_DATA_SESSION& session, QIODevice* device, std::string* error, bool entries)
{
    // Each chunk after the XML: the logs, then the embedded programming files. Their
    // checksums come first, as the XML states them.
    struct PLAN
    {
        // Key of this chunk in the map, where its offset, size and checksum are kept.
        const void* owner;
        std::function<bool(QIODevice*)> write;
    };
    std::vector<PLAN> plan;
    CHUNKS chunks;
    // The offset is a placeholder until the layout below. Each log is read here for its checksum
    // and again when its chunk is written, so its data must stay the same in between or the stated
    // checksum will not fit.
    for (const WEND_DATA_LOG* log : logs_of(session)) {
        chunks[log] = {0, wend_file_chunk::chunk_size(log->get_data_sample_depth(), log->get_data_width(),
                                                      log->get_segment_stride()),
                       wend_file_chunk::checksum(*log)};
        plan.push_back({log, [log](QIODevice* d) { return wend_file_chunk::write(d, *log); }});
    }
    for (const WEND_DATA_SESSION::EMBEDDED_GLM& file : session.get_embedded_glm_files()) {
        // The closure keeps a pointer to the bytes instead of copying them, so the session must
        // live until the last chunk is out.
        const std::string* bytes = &file.bytes;
        chunks[&file] = {0, static_cast<int64_t>(bytes->size()),
                         wend_file_chunk::checksum(0, bytes->data(), bytes->size())};
        plan.push_back({&file, [bytes](QIODevice* d) {
                            return d->write(bytes->data(), static_cast<qint64>(bytes->size())) ==
                                   static_cast<qint64>(bytes->size());
                        }});
    }
    // The chunks follow the XML at aligned offsets that the XML states; its length depends
    // on those numbers, so it is laid out again until the first offset stays put.
    int64_t start = 0;
    QByteArray xml;
    // With an alignment of 4096, say, the first pass has start at 0 and might give 5000 bytes of
    // XML, so start becomes 8192. The larger offsets may lengthen the XML to 5010 bytes, which
    // still aligns to 8192, and the loop ends.
    for (;;) {
        int64_t offset = start;
        for (const PLAN& item : plan) {
            chunks[item.owner].offset = offset;
            offset = wend_file_chunk::align(offset + chunks[item.owner].size);
        }
        xml = session_xml(session, &chunks, error, WHOLE, entries);
        if (xml.isEmpty())
            return -1;
        // The test is "at most", not "equal", so start can grow but not shrink and the loop cannot
        // swing between two layouts. If the XML ends well before start, the padding fills the gap.
        // Without chunks one pass is enough.
        if (plan.empty() || wend_file_chunk::align(xml.size()) <= start)
            break;
        start = wend_file_chunk::align(xml.size());
    }
    auto fail = [&] {
        if (error)
            *error = "Cannot write the session: " + device->errorString().toStdString();
        return -1;
    };
    if (device->write(xml) != xml.size())
        return fail();
    int64_t written = xml.size();
    for (const PLAN& item : plan) {
        // The gap runs from the end of the previous piece to this chunk's aligned offset. Gaps
        // after the first one are filled with zero bytes.
        const CHUNK& chunk = chunks[item.owner];
        // White space up to the first chunk keeps the XML part a well-formed document.
        if (!pad(device, chunk.offset - written, written == xml.size() ? '\n' : '\0') || !item.write(device))
            return fail();
        // Taken from the plan, not measured, so each chunk must write exactly the size stated for
        // it. No padding follows the last chunk, and the result is the end of its data.
        written = chunk.offset + chunk.size;
    }
    return written;
}

// Counts the logs of the power-up triggers too, as it uses the same walk that plans the chunks.
int WEND_FILE_WRITER::log_count(const WEND_DATA_INSTANCE& instance)
{
    std::vector<const WEND_DATA_LOG*> logs;
    instance_logs(instance, &logs);
    return static_cast<int>(logs.size());
}

// The chunk offsets and checksums in the result are 0, as no layout is made for a single part; the
// sizes are real. An empty array means failure.
QByteArray WEND_FILE_WRITER::write_part(const WEND_DATA_SESSION& session, int part, std::string* error)
{
    return session_xml(session, nullptr, error, part);
}

QByteArray WEND_FILE_WRITER::write_entries(const WEND_DATA_MNEMONICS_TABLE& table, int from, int count)
{
    // The end is worked out before a negative start is raised to 0, so the range is clipped and
    // not shifted: from -2 with a count of 5 gives entries 0 to 2. A range wholly outside the
    // table gives an empty array.
    const int end = std::min(from + count, table.get_num_entries());
    QByteArray lines;
    for (int e = std::max(from, 0); e < end; ++e) {
        WRITER::append_entry(table, e, &lines);
        lines += '\n';
    }
    return lines;
}

void WEND_FILE_WRITER::append_entry(const WEND_DATA_MNEMONICS_TABLE& table, int e, QByteArray* out)
{
    WRITER::append_entry(table, e, out);
}

bool WEND_FILE_WRITER::write_file(const WEND_DATA_SESSION& session, const QString& path, std::string* error)
{
    // Written beside the target and renamed over it: the earlier file stays whole until then.
    FIO_REPLACING_FILE out;
    // If opening fails, the block is skipped and control goes straight to commit(), which is
    // relied on to return false and leave the reason in out.
    if (out.open(path.toLocal8Bit().toStdString())) {
        // The logs go straight from their buffers into the file; nothing is staged in memory.
        FIO_REPLACING_DEVICE device(&out);
        std::string write_error;
        const int64_t size = write(session, &device, &write_error);
        if (size < 0)
            out.fail(write_error);
        else if (::lseek(out.descriptor(), 0, SEEK_END) != size)
            out.fail("No space left on device");
    }
    // Reached on every path. An earlier call of out.fail() has to make this return false, so that
    // a partial file does not take the place of the target.
    if (out.commit())
        return true;
    if (error)
        *error = "Cannot save " + fio_quoted_file(path.toStdString()) + ": " + out.reason();
    return false;
}
