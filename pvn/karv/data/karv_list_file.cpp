// The list file writer. Bus texts are made once per sample and kept, so that every column's
// width is known before the first data line is written; single bits are read while writing.
#include "data/karv_list_file.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_msg_reason.h"
#include "core/karv_tx_manager.h"
#include "data/karv_capture_samples.h"
#include "fio_replacing_qfile.h"
#include "hest_data_log_exporter.h"
#include "core/karv_wave_rows.h"
#include "core/karv_number.h"
#include "view/karv_view.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_signal_wire.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_nodes.h"
#include "wend_tx_signal_set.h"

namespace {

// Every view runs on the one GUI thread; a script asks right after its listing.
std::string g_list_file_error;

// Tells the user the listing was refused and keeps the text for a script; false.
bool refuse(MSG_O* message)
{
    g_list_file_error = message->get_text();
    karv_prompt_and_delete(message);
    return false;
}


// One column of the table: a signal row or a group row with its members' wires.
struct COLUMN {
    int row = 0;
    int wire = -1;  // a single signal's, in the log
    bool bus = false;
    bool connected = false;
    int width = 0;
    std::vector<int> member_rows;
    std::vector<int> member_wires;
    std::vector<QByteArray> texts;  // bus columns: one text per sample
};

// The key, then spaces up to 8 characters (at most 5 characters of the key count).
QByteArray key_field(int key)
{
    QByteArray text = QByteArray::number(key);
    const int used = text.size() > 5 ? 5 : text.size();
    return text + QByteArray(8 - used, ' ');
}

// Whether every group the row lies in is shown expanded.
bool members_listed(KARV_TX_MANAGER* manager, int row)
{
    for (int parent = manager->get_parent_index(row, 1); parent >= 0; parent = manager->get_parent_index(parent, 1)) {
        if (!manager->is_node_expanded(parent)) {
            return false;
        }
    }
    return true;
}

// Each signal row's name as the exports name its column, so that a node shown twice reads
// apart; rows without a wire are left out.
std::vector<QByteArray> exported_names(const WEND_TX_SIGNAL_SET* list, int row_count)
{
    std::vector<QByteArray> names(static_cast<size_t>(std::max(0, row_count)));
    const WEND_DATA_SIGNAL_SET* set = list != nullptr ? list->get_data_signal_set() : nullptr;
    const std::vector<HEST_DATA_LOG_EXPORTER::CHANNEL_NAME> channels = HEST_DATA_LOG_EXPORTER::wire_names(set);
    for (size_t w = 0; w < channels.size(); ++w) {
        const int row = set->get_data_wire_at(static_cast<int>(w))->row;
        if (row >= 0 && row < row_count) {
            names[static_cast<size_t>(row)] = QByteArray::fromStdString(channels[w].text());
        }
    }
    return names;
}

}  // namespace

bool write_list_file(KARV_VIEW* view, const QString& file_name)
{
    g_list_file_error.clear();
    KARV_TX_MANAGER* manager = view->m_tx_manager;
    manager->set_list_view_mode(true);
    const int row_count = manager->get_node_count();
    int sample_count = 0;
    manager->get_data_sample_depth(&sample_count, -1);
    // The labels read the capture as the rulers do; one segment has no segment labels.
    const KARV_CAPTURE_SAMPLES samples = KARV_CAPTURE_SAMPLES::of(manager);
    int segment_size = samples.segment_size();
    if (segment_size >= sample_count) {
        segment_size = 0;
    }
    // Nothing to list: no file (no document, or the untitled one a window starts with, which
    // names no file on disk), or no capture in its active log.
    const WEND_DATA_SESSION* data =
        manager->get_session() != nullptr ? manager->get_session()->get_data_session() : nullptr;
    const bool no_file = data == nullptr || !data->has_file();
    const char* const nothing = no_file ? "no file is open" : "the log holds no capture";
    WEND_DATA_LOG* log = manager->get_data_log();
    if (log == nullptr) {
        return refuse(new_OKARV_LIST_NOT_WRITTEN(nothing));
    }
    const bool has_data = log->is_data_available(false);
    const bool has_bits = log->is_data_available(true);
    WEND_TX_SIGNAL_NODES* nodes = manager->get_nodes(-1);
    if (nodes == nullptr) {
        return refuse(new_OKARV_LIST_NOT_WRITTEN(nothing));
    }

    // The list reads the signal set's rows (list-view mode), whose wires the exports name.
    const std::vector<QByteArray> exported = exported_names(manager->get_signals(), row_count);
    QByteArray text;
    text += "Signal Legend:\n\nKey        Signal Name\n\n";
    std::vector<COLUMN> columns;
    for (int row = 0; row < row_count; ++row) {
        if (!members_listed(manager, row)) {
            continue;
        }
        WEND_DATA_NODE_DISPLAY_TYPE kind = WEND_NTYPE_STANDALONE;
        QString name;
        manager->get_node(row, &kind, &name, nullptr, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
        COLUMN column;
        column.row = row;
        column.bus = manager->is_group_node(row);
        const QByteArray& shown = exported[static_cast<size_t>(row)];
        text += key_field(static_cast<int>(columns.size())) + " = " + (shown.isEmpty() ? name.toLocal8Bit() : shown);
        if (column.bus) {
            // The bus: every signal row below the group, in row order.
            const int last = manager->get_last_child_index(row);
            column.connected = has_data;
            for (int member = row + 1; member <= last && member < row_count; ++member) {
                if (manager->is_group_node(member)) {
                    continue;
                }
                column.member_rows.push_back(member);
                column.member_wires.push_back(nodes->get_node_wire_index(member, log));
                if (column.member_wires.back() == -1 || !manager->get_connection_status(member)) {
                    column.connected = false;
                }
            }
            if (column.member_rows.empty()) {
                column.connected = false;
            }
        } else {
            column.wire = nodes->get_node_wire_index(row, log);
            column.connected = manager->get_connection_status(row);
            if (!column.connected) {
                text += " [failed connection]";
            }
        }
        text += '\n';
        columns.push_back(std::move(column));
    }
    text += "\nData Table:\n\n";

    // Widths: the key, or the longest bus text.
    for (size_t key = 0; key < columns.size(); ++key) {
        COLUMN& column = columns[key];
        column.width = QByteArray::number(static_cast<int>(key)).size();
        if (!column.bus) {
            continue;
        }
        column.texts.resize(static_cast<size_t>(sample_count));
        const int members = static_cast<int>(column.member_rows.size());
        KARV_ASSERT_TEXT(members <= MAX_BUS_WIDTH, "this->m_width <= MAX_BUS_WIDTH");
        for (int s = 0; s < sample_count; ++s) {
            QByteArray value = "x";
            if (column.connected && has_bits) {
                KARV_WAVE_ROWS rows(members, 1);
                for (int i = 0; i < members; ++i) {
                    const int member = column.member_rows[static_cast<size_t>(i)];
                    rows.rows[i][0] = static_cast<char>(log->get_bit(column.member_wires[static_cast<size_t>(i)], s) ^
                                                        nodes->is_node_inverted(member));
                }
                KARV_NUMBER number(rows, 0);
                char* first = nullptr;
                number.format_node_value(manager, column.row, &first, true, true, nullptr, -1);
                value = first != nullptr ? QByteArray(first) : QByteArray();
            }
            column.width = std::max(column.width, static_cast<int>(value.size()));
            column.texts[static_cast<size_t>(s)] = value;
        }
    }

    text += "Signals-> ";
    for (size_t key = 0; key < columns.size(); ++key) {
        const QByteArray number = QByteArray::number(static_cast<int>(key));
        text += number + QByteArray(columns[key].width - number.size() + 1, ' ');
    }
    text += "\n\n";
    if (segment_size > 0) {
        text += "segment/\n";
    }
    text += "sample\n\n";

    // Written beside the target and renamed over it: an earlier listing stays whole until then.
    FIO_REPLACING_FILE out;
    bool ok = out.open(file_name.toLocal8Bit().toStdString());
    FIO_REPLACING_DEVICE file(&out);
    auto flush = [&] {
        if (ok && file.write(text) != text.size()) {
            ok = false;
        }
        text.clear();
    };
    for (int s = 0; s < sample_count && ok; ++s) {
        QByteArray label;
        if (segment_size > 0) {
            // The sample within its segment, counted from the segment's start.
            const int segment = samples.place_of(s).segment;
            label = QByteArray::number(segment) + '/' + QByteArray::number(s - segment * segment_size);
        } else {
            label = view->format_sample_offset(samples.place_of(s).sample).toLocal8Bit();
        }
        text += label;
        if (label.size() < 10) {
            text += QByteArray(10 - label.size(), ' ');
        }
        for (COLUMN& column : columns) {
            if (column.bus) {
                const QByteArray& value = column.texts[static_cast<size_t>(s)];
                text += value + QByteArray(column.width - value.size() + 1, ' ');
                continue;
            }
            const int wire = column.wire;
            char bit = 'x';
            if (has_bits && wire != -1 && column.connected) {
                bit = log->get_bit(wire, s) ? '1' : '0';
            }
            text += bit;
            text += QByteArray(column.width, ' ');
        }
        text += '\n';
        if (text.size() > (1 << 20)) {
            flush();
        }
    }
    flush();
    if (!out.commit()) {
        // Neither a missing nor a stale file is shown as the listing.
        return refuse(new_OKARV_LIST_NOT_WRITTEN(out.message()));
    }
    return true;
}

const std::string& karv_get_list_file_error()
{
    return g_list_file_error;
}
