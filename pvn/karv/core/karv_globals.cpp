/*
 * Builds the pens, brushes, palettes, lock mode texts and status texts that the rest of the
 * program shares. Most of them are constructed while the library loads, from top to bottom, so an
 * object may use only those defined above it. Each status text comes from a newly made message,
 * which register_status_text files in a map under that same text. The map owns these messages
 * until the cleanup object at the end deletes them at exit.
 */
#include "core/karv_globals.h"

#include <QVector>

#include "dorrit.h"
#include "pellow.h"
#include "core/karv_enum.h"
#include "core/karv_internal_error.h"
#include "core/karv_msg.h"

// The pen takes a copy of the palette's dark brush at the time of the call, so a later change of
// palette does not reach a pen already made.
void make_dotted_pen(QPen* out)
{
    const QPalette palette;
    QPen pen(palette.brush(palette.currentColorGroup(), QPalette::Dark), 1.0);
    pen.setStyle(Qt::CustomDashLine);
    // The pattern is counted in pen widths, not pixels; at a width of 1.0 the two are the same
    // until the painter scales.
    pen.setDashPattern(QVector<qreal>{1, 1});
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    *out = pen;
}

// A default QBrush has the style NoBrush, so whatever is filled with this role gets no fill at
// all. The other roles stay as the default palette has them.
QPalette make_transparent_base_palette(QPalette::ColorRole role)
{
    QPalette palette;
    palette.setBrush(QPalette::All, role, QBrush());
    return palette;
}

QPalette make_base_palette(QPalette::ColorRole role, const QColor& color)
{
    QPalette palette;
    // QPalette::All sets the active, inactive and disabled groups alike, so the colour stays when
    // the widget loses the focus or is disabled.
    palette.setBrush(QPalette::All, role, QBrush(color));
    return palette;
}

// Reads the three text constants directly instead of taking them as arguments, so it may run only
// once they are constructed. The texts must also differ from one another, as inserting an equal
// key would replace the earlier mode.
QMap<QString, int> make_lock_mode_map()
{
    QMap<QString, int> map;
    map.insert(KARV_LOCK_MODE_ALL_TEXT, KARV_LOCK_MODE_ALL);
    map.insert(KARV_LOCK_MODE_INCREMENTAL_TEXT, KARV_LOCK_MODE_INCREMENTAL);
    map.insert(KARV_LOCK_MODE_TRIGGER_TEXT, KARV_LOCK_MODE_TRIGGER);
    return map;
}

namespace {
// Wraps the out-parameter of make_dotted_pen in a return value, so that a const pen can be
// initialised from it.
QPen dotted_pen()
{
    QPen pen;
    make_dotted_pen(&pen);
    return pen;
}

// Placed above the shared objects, so its constructor has run before any of theirs does.
const MEM_INITIALIZER g_memory_module("KARV");
}  // namespace

const QBrush KARV_TINT_BRUSH(QColor(153, 204, 255));
const QPen KARV_DOTTED_PEN = dotted_pen();
const QPen KARV_LEVEL_NAME_PEN(QColor(128, 0, 128));
const QPalette KARV_TRANSPARENT_BASE_PALETTE = make_transparent_base_palette(QPalette::Base);
// The texts come first: the map is built from them while the library loads.
const QString KARV_LOCK_MODE_ALL_TEXT = QStringLiteral("Allow all changes");
const QString KARV_LOCK_MODE_INCREMENTAL_TEXT = QStringLiteral("Allow incremental route changes only");
const QString KARV_LOCK_MODE_TRIGGER_TEXT = QStringLiteral("Allow trigger condition changes only");
const QMap<QString, int> KARV_LOCK_MODE_MAP = make_lock_mode_map();
// Base is the role that text fields and item views fill their background with, so these three
// palettes colour the field behind the text and not the text itself.
const QPalette KARV_GREEN_PALETTE = make_base_palette(QPalette::Base, QColor(Qt::green));
const QPalette KARV_RED_PALETTE = make_base_palette(QPalette::Base, QColor(Qt::red));
const QPalette KARV_YELLOW_PALETTE = make_base_palette(QPalette::Base, QColor(Qt::yellow));
// Must stay above the first register_status_text call, which inserts into it during loading. The
// map owns its messages: one is deleted when another takes its text, and the rest at exit.
QMap<QString, MSG_BASE*> KARV_TEXT_TO_MSG_MAP;
namespace {
// Status help finds a status cell's message by the cell's text.
QString register_status_text(MSG_BASE* msg)
{
    const QString return_value = QString::fromStdString(msg->get_text());
    // An empty text could not tell one message from another, as the text is the only key.
    KARV_ASSERT_TEXT(return_value != "", "return_value != \"\"");
    // Where the text is already registered, insert would overwrite the pointer and leak the older
    // message, so that one is deleted first. For a new text value() gives null, and deleting null
    // does nothing.
    delete KARV_TEXT_TO_MSG_MAP.value(return_value, nullptr);
    KARV_TEXT_TO_MSG_MAP.insert(return_value, msg);
    return return_value;
}
}  // namespace

// Each of these lines makes one message, hands it to the map and keeps only its text. They run in
// order, so if two messages had the same text, both constants would hold it but the map would keep
// the message of the lower line.
const QString KARV_IKARV_ACQUIRING_POST_TRIGGER_DATA_TEXT = register_status_text(new_IKARV_ACQUIRING_POST_TRIGGER_DATA());
const QString KARV_IKARV_ACQUIRING_PRE_TRIGGER_DATA_TEXT = register_status_text(new_IKARV_ACQUIRING_PRE_TRIGGER_DATA());
const QString KARV_IKARV_ACQUISITION_IN_PROGRESS_TEXT = register_status_text(new_IKARV_ACQUISITION_IN_PROGRESS());
const QString KARV_IKARV_COMPILE_DESIGN_TEXT = register_status_text(new_IKARV_COMPILE_DESIGN());
const QString KARV_IKARV_INVALID_JTAG_CONFIGURATION_TEXT = register_status_text(new_IKARV_INVALID_JTAG_CONFIGURATION());
const QString KARV_IKARV_JTAG_COMMUNICATION_BUSY_TEXT = register_status_text(new_IKARV_JTAG_COMMUNICATION_BUSY());
const QString KARV_IKARV_JTAG_COMMUNICATION_ERROR_TEXT = register_status_text(new_IKARV_JTAG_COMMUNICATION_ERROR());
const QString KARV_EKARV_JTAG_ERR_HANDWARE_BUSY_TEXT = register_status_text(new_EKARV_JTAG_ERR_HANDWARE_BUSY());
const QString KARV_EKARV_JTAG_ERR_HANDWARE_CHANGED_TEXT = register_status_text(new_EKARV_JTAG_ERR_HANDWARE_CHANGED());
const QString KARV_EKARV_JTAG_ERR_JTAG_ERROR_TEXT = register_status_text(new_EKARV_JTAG_ERR_JTAG_ERROR());
const QString KARV_EKARV_JTAG_ERR_NO_HARDWARE_TEXT = register_status_text(new_EKARV_JTAG_ERR_NO_HARDWARE());
const QString KARV_EKARV_JTAG_ERR_NO_PVN_NODE_TEXT = register_status_text(new_EKARV_JTAG_ERR_NO_PVN_NODE());
const QString KARV_EKARV_JTAG_ERR_GLM_INCOMPATIBLE_TEXT = register_status_text(new_EKARV_JTAG_ERR_GLM_INCOMPATIBLE());
const QString KARV_EKARV_JTAG_ERR_VERSION_DIFF_TEXT = register_status_text(new_EKARV_JTAG_ERR_VERSION_DIFF());
const QString KARV_EKARV_JTAG_ERR_VERSION_MISMATCH_TEXT = register_status_text(new_EKARV_JTAG_ERR_VERSION_MISMATCH());
const QString KARV_IKARV_NOT_RUNNING_TEXT = register_status_text(new_IKARV_NOT_RUNNING());
const QString KARV_IKARV_NO_INSTANCES_TEXT = register_status_text(new_IKARV_NO_INSTANCES());
const QString KARV_IKARV_NO_NODES_TEXT = register_status_text(new_IKARV_NO_NODES());
const QString KARV_IKARV_OFFLOADING_DATA_TEXT = register_status_text(new_IKARV_OFFLOADING_DATA());
const QString KARV_IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA_TEXT = register_status_text(new_IKARV_POWERUP_ACQUIRING_POST_TRIGGER_DATA());
const QString KARV_IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_TEXT = register_status_text(new_IKARV_POWERUP_ACQUIRING_PRE_TRIGGER_DATA());
const QString KARV_IKARV_POWERUP_OFFLOADING_DATA_TEXT = register_status_text(new_IKARV_POWERUP_OFFLOADING_DATA());
const QString KARV_IKARV_POWERUP_WAITING_FOR_CLOCK_TEXT = register_status_text(new_IKARV_POWERUP_WAITING_FOR_CLOCK());
const QString KARV_IKARV_POWERUP_WAITING_FOR_TRIGGER_TEXT = register_status_text(new_IKARV_POWERUP_WAITING_FOR_TRIGGER());
const QString KARV_IKARV_PROGRAM_DEVICE_TEXT = register_status_text(new_IKARV_PROGRAM_DEVICE());
const QString KARV_IKARV_READY_TO_ACQUIRE_TEXT = register_status_text(new_IKARV_READY_TO_ACQUIRE());
const QString KARV_IKARV_RECOMPILE_DESIGN_TEXT = register_status_text(new_IKARV_RECOMPILE_DESIGN());
const QString KARV_IKARV_REROUTE_DESIGN_TEXT = register_status_text(new_IKARV_REROUTE_DESIGN());
const QString KARV_IKARV_TRIGGER_IN_MET_TEXT = register_status_text(new_IKARV_TRIGGER_IN_MET());
const QString KARV_IKARV_TRIGGER_LEVEL_TEXT = register_status_text(new_IKARV_TRIGGER_LEVEL());
const QString KARV_IKARV_WAITING_FOR_CLOCK_TEXT = register_status_text(new_IKARV_WAITING_FOR_CLOCK());
const QString KARV_IKARV_WAITING_FOR_JTAG_TEXT = register_status_text(new_IKARV_WAITING_FOR_JTAG());
const QString KARV_IKARV_WAITING_FOR_TRIGGER_TEXT = register_status_text(new_IKARV_WAITING_FOR_TRIGGER());
// The position is all that ties a name to its number: index 0 is "Auto". Reordering the rows
// changes what an index shows. Being QStrings, the names exist only once this line has run during
// loading.
const QString KARV_RAM_TYPE_NAMES[4] = {
    QStringLiteral("Auto"),
    QStringLiteral("Kesto/Brelo/Wuppo/Dasko"),
    QStringLiteral("Sivra/Quillo/Fenno"),
    QStringLiteral("Gropo/Hulko"),
};
// Plain literals need no constructor, so unlike the QString tables this one can be read at any
// point of loading. Index 2 is "Start/Stop".
const char* const KARV_STORAGE_QUALIFIER_TYPE_NAMES[6] = {
    "Continuous", "Conditional", "Start/Stop", "Transitional", "State-based", "Input port",
};
// The fixed size catches a surplus name at compile time, but a missing one would leave a null
// pointer at the end.
const char* const KARV_TRIGGER_POSITION_NAMES[4] = {
    "Pre trigger position",
    "Center trigger position",
    "Post trigger position",
    "Continuous trigger position",
};

namespace {
// Defined after the map, so it runs first at exit: the messages go, then the map.
struct TEXT_TO_MSG_MAP_CLEANUP {
    ~TEXT_TO_MSG_MAP_CLEANUP()
    {
        // Deletes the values only; the map still holds their addresses afterwards.
        qDeleteAll(KARV_TEXT_TO_MSG_MAP);
        // Without this, a lookup later during exit would find a pointer to a deleted message; now
        // it finds nothing.
        KARV_TEXT_TO_MSG_MAP.clear();
    }
};
// Objects of one source file are destroyed in the reverse order of their construction. Moved above
// the map, this one would reach into a map already destroyed.
const TEXT_TO_MSG_MAP_CLEANUP g_text_to_msg_map_cleanup;
}  // namespace
