// Paint resources and tables of the editor library, made when the library is loaded.
#pragma once

#include <QBrush>
#include <QColor>
#include <QMap>
#include <QPalette>
#include <QPen>
#include <QString>

// Tint of whatever belongs to an instance's power-up trigger (and highlighted cells).
extern const QBrush KARV_TINT_BRUSH;
// Names of the trigger levels over the setup grid's level columns.
extern const QPen KARV_LEVEL_NAME_PEN;
// Dotted line of the advanced trigger canvas and the grid's time bars.
extern const QPen KARV_DOTTED_PEN;
// A palette whose Base brush paints nothing, for editors that must not fill a background.
extern const QPalette KARV_TRANSPARENT_BASE_PALETTE;
// The three lock-mode texts and the map from them to KARV_LOCK_MODE.
extern const QString KARV_LOCK_MODE_ALL_TEXT;
extern const QString KARV_LOCK_MODE_INCREMENTAL_TEXT;
extern const QString KARV_LOCK_MODE_TRIGGER_TEXT;
extern const QMap<QString, int> KARV_LOCK_MODE_MAP;
// Names of the acquisition settings, indexed by their data-model codes.
extern const QString KARV_RAM_TYPE_NAMES[4];
extern const char* const KARV_STORAGE_QUALIFIER_TYPE_NAMES[6];
extern const char* const KARV_TRIGGER_POSITION_NAMES[4];
// Base-coloured palettes of the instance manager's status line.
extern const QPalette KARV_GREEN_PALETTE;
extern const QPalette KARV_RED_PALETTE;
extern const QPalette KARV_YELLOW_PALETTE;
// Acquisition and JTAG status texts to the message whose text they are; the messages
// are deleted at process exit.
extern QMap<QString, class MSG_BASE*> KARV_TEXT_TO_MSG_MAP;

// The default palette's Dark brush, width 1, dash pattern 1-1, square cap, bevel join.
void make_dotted_pen(QPen* out);
// A default palette whose brush of the role is empty in every colour group.
QPalette make_transparent_base_palette(QPalette::ColorRole role);
// A default palette whose brush of the role is solid in the colour in every colour group.
QPalette make_base_palette(QPalette::ColorRole role, const QColor& color);
QMap<QString, int> make_lock_mode_map();
