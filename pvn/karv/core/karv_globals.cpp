#include "core/karv_globals.h"

#include <QVector>

#include "dorrit.h"
#include "pellow.h"
#include "core/karv_enum.h"

void make_dotted_pen(QPen* out)
{
    const QPalette palette;
    QPen pen(palette.brush(palette.currentColorGroup(), QPalette::Dark), 1.0);
    pen.setStyle(Qt::CustomDashLine);
    pen.setDashPattern(QVector<qreal>{1, 1});
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    *out = pen;
}

QPalette make_transparent_base_palette(QPalette::ColorRole role)
{
    QPalette palette;
    palette.setBrush(QPalette::All, role, QBrush());
    return palette;
}

QPalette make_base_palette(QPalette::ColorRole role, const QColor& color)
{
    QPalette palette;
    palette.setBrush(QPalette::All, role, QBrush(color));
    return palette;
}

QMap<QString, int> make_lock_mode_map()
{
    QMap<QString, int> map;
    map.insert(KARV_LOCK_MODE_ALL_TEXT, KARV_LOCK_MODE_ALL);
    map.insert(KARV_LOCK_MODE_INCREMENTAL_TEXT, KARV_LOCK_MODE_INCREMENTAL);
    map.insert(KARV_LOCK_MODE_TRIGGER_TEXT, KARV_LOCK_MODE_TRIGGER);
    return map;
}

namespace {
QPen dotted_pen()
{
    QPen pen;
    make_dotted_pen(&pen);
    return pen;
}

const MEM_INITIALIZER g_memory_module("KARV");
}  // namespace

const QBrush KARV_TINT_BRUSH(QColor(153, 204, 255));
const QPen KARV_DOTTED_PEN = dotted_pen();
const QPalette KARV_TRANSPARENT_BASE_PALETTE = make_transparent_base_palette(QPalette::Base);
// The texts come first: the map is built from them while the library loads.
const QString KARV_LOCK_MODE_ALL_TEXT = QStringLiteral("Allow all changes");
const QString KARV_LOCK_MODE_INCREMENTAL_TEXT = QStringLiteral("Allow incremental route changes only");
const QString KARV_LOCK_MODE_TRIGGER_TEXT = QStringLiteral("Allow trigger condition changes only");
const QMap<QString, int> KARV_LOCK_MODE_MAP = make_lock_mode_map();
const QPalette KARV_GREEN_PALETTE = make_base_palette(QPalette::Base, QColor(Qt::green));
const QPalette KARV_RED_PALETTE = make_base_palette(QPalette::Base, QColor(Qt::red));
const QPalette KARV_YELLOW_PALETTE = make_base_palette(QPalette::Base, QColor(Qt::yellow));
QMap<QString, MSG_BASE*> KARV_TEXT_TO_MSG_MAP;
const QString KARV_RAM_TYPE_NAMES[4] = {
    QStringLiteral("Auto"),
    QStringLiteral("Kesto/Brelo/Wuppo/Dasko"),
    QStringLiteral("Sivra/Quillo/Fenno"),
    QStringLiteral("Gropo/Hulko"),
};
const char* const KARV_STORAGE_QUALIFIER_TYPE_NAMES[6] = {
    "Continuous", "Conditional", "Start/Stop", "Transitional", "State-based", "Input port",
};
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
        qDeleteAll(KARV_TEXT_TO_MSG_MAP);
        KARV_TEXT_TO_MSG_MAP.clear();
    }
};
const TEXT_TO_MSG_MAP_CLEANUP g_text_to_msg_map_cleanup;
}  // namespace
