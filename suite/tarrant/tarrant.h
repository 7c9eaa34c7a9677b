// Per-user settings. A key object opens one sub-key (a group of settings);
// values are read and written by name.
#ifndef TARRANT_H
#define TARRANT_H

#include <QString>
#include <QVariant>

class TARQ_REGISTRY_KEY {
public:
    explicit TARQ_REGISTRY_KEY(int subkey = 32);

    // True and *value set when the setting exists; false leaves *value alone.
    bool get_value(const char* name, QVariant* value) const;
    bool set_value(const char* name, const QVariant& value);
    bool remove_value(const char* name);

    int get_subkey() const { return m_subkey; }

private:
    QString key_of(const char* name) const;
    int m_subkey;
};

// Where the settings live: an ini file in the user's configuration folder
// until a host or a test names another file. An empty path restores the default.
void tarq_set_settings_file(const QString& path);
QString tarq_get_settings_file();

// Names of the editor's display and print settings (sub-key 32).
extern const char* const TARQ_KARV_SHOW_DUPLICATE_BUTTONS_STR;
extern const char* const TARQ_KARV_LINK_GROUPS_STR;
extern const char* const TARQ_KARV_LINK_PROPERTIES_STR;
extern const char* const TARQ_KARV_LINK_ORDER_STR;
extern const char* const TARQ_KARV_LINK_MNEMONICS_STR;
extern const char* const TARQ_KARV_AUTO_RECOMPILE_STR;
extern const char* const TARQ_KARV_SHOW_HORZ_GRID_STR;
extern const char* const TARQ_KARV_INTER_LINE_SPACING_STR;
extern const char* const TARQ_KARV_ALIGN_LEFT_STR;
extern const char* const TARQ_KARV_MSB_FIRST_STR;
extern const char* const TARQ_KARV_SHOW_LEADING_ZEROES_STR;
extern const char* const TARQ_KARV_SHOW_VERT_GRID_STR;
extern const char* const TARQ_KARV_SHOW_TIME_BARS_STR;
extern const char* const TARQ_KARV_FIT_DATA_STR;
extern const char* const TARQ_KARV_ROWPP_STR;
extern const char* const TARQ_KARV_COLUMNPP_STR;
extern const char* const TARQ_KARV_PAGES_WIDE_STR;
extern const char* const TARQ_KARV_PAGES_TALL_STR;
extern const char* const TARQ_KARV_NAME_WIDTH_STR;
extern const char* const TARQ_KARV_SHOW_TYPE_STR;
extern const char* const TARQ_KARV_SHOW_ALIAS_STR;
extern const char* const TARQ_KARV_DISPLAY_MODE_STR;

#endif
