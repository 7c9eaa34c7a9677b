/*
 * Keeps settings in an ini file, one value for each pair of sub-key number and name. Each read,
 * write or removal opens its own QSettings on the path in force at that moment, so a key object
 * holds just its number and follows a later change of path. The path is shared by the whole
 * process and guarded by a mutex, which is released before the file is opened.
 */
#include "tarrant.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

const char* const TARQ_KARV_SHOW_DUPLICATE_BUTTONS_STR = "karv_show_duplicate_buttons";
const char* const TARQ_KARV_LINK_GROUPS_STR = "karv_link_groups";
const char* const TARQ_KARV_LINK_PROPERTIES_STR = "karv_link_properties";
const char* const TARQ_KARV_LINK_ORDER_STR = "karv_link_order";
const char* const TARQ_KARV_LINK_MNEMONICS_STR = "karv_link_mnemonics";
const char* const TARQ_KARV_AUTO_RECOMPILE_STR = "karv_auto_recompile";
const char* const TARQ_KARV_SHOW_HORZ_GRID_STR = "karv_show_horz_grid";
const char* const TARQ_KARV_INTER_LINE_SPACING_STR = "karv_inter_line_spacing";
const char* const TARQ_KARV_ALIGN_LEFT_STR = "karv_align_left";
const char* const TARQ_KARV_MSB_FIRST_STR = "karv_msb_first";
const char* const TARQ_KARV_SHOW_LEADING_ZEROES_STR = "karv_show_leading_zeroes";
const char* const TARQ_KARV_SHOW_VERT_GRID_STR = "karv_show_vert_grid";
const char* const TARQ_KARV_SHOW_TIME_BARS_STR = "karv_show_time_bars";
const char* const TARQ_KARV_FIT_DATA_STR = "karv_fit_data";
const char* const TARQ_KARV_ROWPP_STR = "karv_rows_per_page";
const char* const TARQ_KARV_COLUMNPP_STR = "karv_columns_per_page";
const char* const TARQ_KARV_PAGES_WIDE_STR = "karv_pages_wide";
const char* const TARQ_KARV_PAGES_TALL_STR = "karv_pages_tall";
const char* const TARQ_KARV_NAME_WIDTH_STR = "karv_name_width";
const char* const TARQ_KARV_SHOW_TYPE_STR = "karv_show_type";
const char* const TARQ_KARV_SHOW_ALIAS_STR = "karv_show_alias";
const char* const TARQ_KARV_DISPLAY_MODE_STR = "karv_display_mode";

namespace {
QMutex g_mutex;
QString g_settings_file;  // empty: the default file

QString default_settings_file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/morvane/tarrant.ini");
}

// Takes the path through the locking getter, so a caller must not hold g_mutex here: the mutex is
// not recursive.
std::unique_ptr<QSettings> open_settings()
{
    return std::make_unique<QSettings>(tarq_get_settings_file(), QSettings::IniFormat);
}
}

void tarq_set_settings_file(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    g_settings_file = path;
}

QString tarq_get_settings_file()
{
    QMutexLocker lock(&g_mutex);
    return g_settings_file.isEmpty() ? default_settings_file() : g_settings_file;
}

TARQ_REGISTRY_KEY::TARQ_REGISTRY_KEY(int subkey) : m_subkey(subkey) {}

QString TARQ_REGISTRY_KEY::key_of(const char* name) const
{
    // Sub-key 32 and the name "karv_fit_data" give "32/karv_fit_data"; QSettings takes the part
    // before the slash as a group, which becomes a section of the ini file.
    return QString::number(m_subkey) + QLatin1Char('/') + QString::fromUtf8(name);
}

bool TARQ_REGISTRY_KEY::get_value(const char* name, QVariant* value) const
{
    if (!name || !*name || !value)
        return false;
    const auto settings = open_settings();
    const QString key = key_of(name);
    if (!settings->contains(key))
        return false;
    *value = settings->value(key);
    return true;
}

bool TARQ_REGISTRY_KEY::set_value(const char* name, const QVariant& value)
{
    if (!name || !*name)
        return false;
    const auto settings = open_settings();
    settings->setValue(key_of(name), value);
    // Writes the change out now, so that status() below covers the file access and not just the
    // change in memory.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool TARQ_REGISTRY_KEY::remove_value(const char* name)
{
    if (!name || !*name)
        return false;
    const auto settings = open_settings();
    // Also removes keys below this one. A name that was never set is no error: the answer then
    // depends on the sync alone.
    settings->remove(key_of(name));
    settings->sync();
    return settings->status() == QSettings::NoError;
}
