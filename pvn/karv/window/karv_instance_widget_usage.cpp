// The Instance Manager's resource columns: estimated logic cells, memory bits and the
// device memory blocks of every instance, with the session totals in the headers.
#include <QTreeView>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "nubl_ram_usage_gui.h"
#include "plinth.h"
#include "window/karv_instance_widget.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"

namespace {
constexpr int DEVICE_FAMILY_ASSIGNMENT = 344;
// Families whose instances' RAM type decides the block type (codes 0..60).
constexpr unsigned long long TYPED_BLOCK_FAMILIES = 0x10c6200280000840ULL;
constexpr int FIRST_USAGE_COLUMN = 3;
// The count arrays are indexed by the enum value and the totals by position in this table, so both
// must agree: the small, medium and large types have to stay 0, 1 and 2 in this order.
const NUBL_RAM_TYPE BLOCK_TYPES[3] = {NUBL_RAM_SMALL, NUBL_RAM_MEDIUM, NUBL_RAM_LARGE};

// The block type asked for an instance RAM type 1..3; -1 for "Auto".
int block_type_of(int ram_type)
{
    // The numbering of the RAM types is not that of the block types: 1 asks for medium and 2 for
    // small. Any value outside 1 to 3 yields -1.
    switch (ram_type) {
    case 1:
        return NUBL_RAM_MEDIUM;
    case 2:
        return NUBL_RAM_SMALL;
    case 3:
        return NUBL_RAM_LARGE;
    default:
        return -1;
    }
}

// Answers 0 when no project is open, when no lock could be had or when the assignment is empty;
// project_open lets the caller tell the first case from the others.
int device_family(bool* project_open)
{
    HARW_MANAGER* harw_mgr = HARW_MANAGER::get_harw_manager();
    KARV_ASSERT(harw_mgr != NULL);
    *project_open = HARW_MANAGER::is_project_open();
    if (!*project_open) {
        return 0;
    }
    bool took_lock = false;
    // A lock the caller already holds is used as it is. Only one taken here is released at the
    // end, so the caller's lock survives the call.
    if (!HARW_REVISION_MANAGER::is_read_locked() && !HARW_REVISION_MANAGER::is_write_locked()) {
        took_lock = HARW_REVISION_MANAGER::read_lock();
    }
    int family = 0;
    // Asked again because the attempt above may not have obtained the lock; the assignment is read
    // only under one.
    if (HARW_REVISION_MANAGER::is_read_locked() || HARW_REVISION_MANAGER::is_write_locked()) {
        const std::string value = harw_mgr->get_assignment_value(DEVICE_FAMILY_ASSIGNMENT);
        if (!value.empty()) {
            family = plin_get_dev_family_enum_by_string(value.c_str());
        }
    }
    if (took_lock) {
        HARW_REVISION_MANAGER::read_unlock();
    }
    return family;
}
}  // namespace

// Fills the usage columns in two passes over the rows. The first sums cells and bits and counts
// blocks for instances with a fixed block type; the second places the "Auto" ones. Texts are
// gathered in lists by row and written to the model only at the end, when the totals for the
// headers are complete. With rows present, the session must exist.
void KARV_INSTANCE_WIDGET::update_instance_table()
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    bool project_open = false;
    const int family = device_family(&project_open);
    // An unknown family (0) is treated as typed. The range test comes before the shift, which must
    // stay below 64 bits.
    const bool typed_blocks =
        family == 0 || (family > 0 && family <= 60 && ((TYPED_BLOCK_FAMILIES >> family) & 1ULL) != 0);

    NUBL_RAM_USAGE_GUI estimator;
    const bool usage_known = estimator.init_usage();
    int totals[3];
    for (int t = 0; t < 3; ++t) {
        // The totals start from the blocks the estimator already counts as used, so the fit tests
        // and headers cover more than the instances.
        totals[t] = estimator.get_used_blocks(BLOCK_TYPES[t]);
    }
    unsigned long cell_total = 0;
    unsigned long bit_total = 0;
    bool some_automatic = false;

    // Derives the buffer's width from its bits: 8192 bits at depth 1024 give width 8. A depth of 0
    // gives width 1 and avoids the division by zero.
    auto buffer_shape = [&](int instance, unsigned* width, unsigned* depth) {
        *depth = 0;
        if (!m_tx_manager->is_empty()) {
            WEND_TX_SIGNAL_SET* set = session->get_signal_set_at(instance, false);
            KARV_ASSERT(set != NULL);
            *depth = static_cast<unsigned>(std::max(0, set->get_sample_depth()));
        }
        const unsigned long bits = m_tx_manager->get_kbl_usage(instance);
        *width = *depth > 0 ? static_cast<unsigned>(bits / *depth) : 1;
    };

    const int rows = m_model.rowCount();
    QStringList cells, bits, blocks[3];
    for (int r = 0; r < rows; ++r) {
        // The instance index comes from the row's data, as it can differ from the row number; the
        // text lists go by row.
        const int i = m_model.item(r, 0)->data(INSTANCE_INDEX_ROLE).toInt();
        const unsigned long le = m_tx_manager->get_le_usage(i, static_cast<DEV_FAMILY_ENUM>(family));
        const unsigned long ram_bits =
            m_tx_manager->instance_is_enabled(i) ? session->get_instance_ram_bits_usage_at(i) : 0;
        cell_total += le;
        bit_total += ram_bits;
        cells.append(QStringLiteral("%1 cells").arg(le));
        bits.append(QStringLiteral("%1 bits").arg(ram_bits));
        unsigned width = 0;
        unsigned depth = 0;
        buffer_shape(i, &width, &depth);
        int count[3] = {0, 0, 0};
        if (typed_blocks) {
            const int type = block_type_of(session->get_instance_ram_type_at(i));
            if (type < 0) {
                // The row keeps zero counts for now; the second pass overwrites its three texts.
                some_automatic = true;
            } else {
                NUBL_RAM_TYPE asked = static_cast<NUBL_RAM_TYPE>(type);
                count[type] = estimator.num_mem_blocks_used(width, depth, asked);
            }
        } else {
            NUBL_RAM_TYPE asked = NUBL_RAM_MEDIUM;
            count[NUBL_RAM_MEDIUM] = estimator.num_mem_blocks_used(width, depth, asked);
        }
        // The row's own blocks are added before the fit test, so rows are judged in order: with a
        // limit of 10 and 4 used, two rows of 4 blocks show "4 blocks" (total 8), then "Can't fit
        // 4 blocks" (total 12).
        for (int t = 0; t < 3; ++t) {
            totals[t] += count[t];
        }
        // One negative count makes all three block cells of the row "NA".
        const bool unknown = count[0] < 0 || count[1] < 0 || count[2] < 0;
        for (int t = 0; t < 3; ++t) {
            if (unknown) {
                blocks[t].append(QStringLiteral("NA"));
            } else if (estimator.get_total_blocks(BLOCK_TYPES[t]) < totals[t]) {
                blocks[t].append(QStringLiteral("Can't fit %1 blocks").arg(count[t]));
            } else {
                blocks[t].append(QStringLiteral("%1 blocks").arg(count[t]));
            }
        }
    }

    // "Auto" buffers: the estimator chooses the type, slice by slice when too wide.
    for (int r = 0; some_automatic && typed_blocks && r < rows; ++r) {
        const int i = m_model.item(r, 0)->data(INSTANCE_INDEX_ROLE).toInt();
        if (session->get_instance_ram_type_at(i) != 0) {
            continue;
        }
        unsigned width = 0;
        unsigned depth = 0;
        buffer_shape(i, &width, &depth);
        int count[3] = {0, 0, 0};
        unsigned remaining = width;
        bool placed = true;
        while (remaining > 0) {
            NUBL_RAM_TYPE type = NUBL_RAM_AUTO;
            unsigned slice = remaining;
            int answer = estimator.num_mem_blocks_used(slice, depth, type);
            // The slice is halved until it fits, then the rest is tried whole again. If at most 16
            // fits, width 40 goes as 10 (after 40 and 20 fail), 15 and 15.
            while (answer == -1 && slice > 1) {
                slice /= 2;
                answer = estimator.num_mem_blocks_used(slice, depth, type);
            }
            // Not even a slice one bit wide fits: the row is given up, and the slices already
            // counted for it stay out of the totals.
            if (answer == -1) {
                placed = false;
                break;
            }
            // The type is read back after the call and indexes the counts, hence the range test.
            // Slices may land in different types.
            if (type >= NUBL_RAM_SMALL && type <= NUBL_RAM_LARGE) {
                count[type] += answer;
            }
            remaining -= slice;
        }
        for (int t = 0; t < 3; ++t) {
            if (!placed) {
                blocks[t][r] = project_open && usage_known ? QStringLiteral("Can't fit") : QStringLiteral("NA");
            } else {
                totals[t] += count[t];
                blocks[t][r] = QStringLiteral("%1 blocks").arg(count[t]);
            }
        }
    }

    QStringList headers{tr("Instance"), tr("Status"), tr("Enabled"), QStringLiteral("LEs: %1").arg(cell_total),
                        QStringLiteral("Memory: %1").arg(bit_total)};
    const char* const block_names[3] = {"Small", "Medium", "Large"};
    const bool any_negative = totals[0] < 0 || totals[1] < 0 || totals[2] < 0;
    bool limit_unknown = false;
    for (int t = 0; t < 3; ++t) {
        // One type without a known limit drops the limit from all three headers.
        limit_unknown = limit_unknown || estimator.get_total_blocks(BLOCK_TYPES[t]) == NUBL_RAM_USAGE_GUI::NO_KNOWN_LIMIT;
    }
    for (int t = 0; t < 3; ++t) {
        const QString name = QLatin1String(block_names[t]);
        if (!project_open || any_negative) {
            headers.append(name + QStringLiteral(": NA"));
        } else if (limit_unknown) {
            headers.append(name + QStringLiteral(": %1").arg(totals[t]));
        } else {
            headers.append(name + QStringLiteral(": %1/%2").arg(totals[t]).arg(estimator.get_total_blocks(BLOCK_TYPES[t])));
        }
    }

    // Setting texts makes the model emit its item-changed signal; the handler is detached so that
    // these writes are not taken for edits, and must be attached again afterwards.
    disconnect_item_changed();
    m_model.setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows; ++r) {
        const int i = m_model.item(r, 0)->data(INSTANCE_INDEX_ROLE).toInt();
        // A disabled instance shows zeros whatever was computed; the totals are not touched here.
        const bool enabled = m_tx_manager->instance_is_enabled(i);
        const QString values[5] = {
            enabled ? cells[r] : QStringLiteral("0 cells"),     enabled ? bits[r] : QStringLiteral("0 bits"),
            enabled ? blocks[0][r] : QStringLiteral("0 blocks"), enabled ? blocks[1][r] : QStringLiteral("0 blocks"),
            enabled ? blocks[2][r] : QStringLiteral("0 blocks"),
        };
        for (int c = 0; c < 5; ++c) {
            m_model.item(r, FIRST_USAGE_COLUMN + c)->setText(values[c]);
        }
    }
    // The cells change in place: the selection model is left alone, so the rows the user
    // picked, a Ctrl+click still pending and the anchor of the next Shift+click all stay.
    connect_item_changed();
    // The totals in the headers and the counts below them read whole: a usage column grows
    // to its header and cells and the table scrolls sideways instead.
    for (int c = FIRST_USAGE_COLUMN; c < FIRST_USAGE_COLUMN + 5; ++c) {
        const int before = m_table->columnWidth(c);
        m_table->resizeColumnToContents(c);
        // Columns only grow: one at 120 whose contents need 90 goes back to 120, so a width the
        // user set is not lost.
        if (m_table->columnWidth(c) < before) {
            m_table->setColumnWidth(c, before);
        }
    }
}
