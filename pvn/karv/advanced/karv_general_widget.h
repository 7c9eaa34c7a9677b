// The "General" tab of the object properties dialog: type, alias and name.
#pragma once

#include <QList>
#include <QWidget>

#include "core/karv_enum.h"

class KARV_OBJECT;
class KARV_OBJECT_PROPERTIES_DLG;
class KARV_PROPERTY;
class QComboBox;
class QLineEdit;

class KARV_GENERAL_WIDGET : public QWidget {
    Q_OBJECT
public:
    // Merges every selected object of the list into the working set.
    KARV_GENERAL_WIDGET(KARV_OBJECT_PROPERTIES_DLG* dialog, QList<KARV_OBJECT*>* objects, KARV_PROPERTY* property,
                        bool insert, KARV_LOCK_MODE lock_mode, bool power_up);

    QComboBox* get_type_combo() const { return m_type_combo; }
    QLineEdit* get_alias_edit() const { return m_alias_edit; }
    QLineEdit* get_name_edit() const { return m_name_edit; }

public slots:
    void object_type_combo_changed(int index);
    void object_alias_edit_changed(const QString text);
    void object_name_edit_changed(const QString text);

private:
    QComboBox* m_type_combo;
    QLineEdit* m_alias_edit;
    QLineEdit* m_name_edit;
    QList<KARV_OBJECT*>* m_objects;
    KARV_PROPERTY* m_property;
    bool m_insert;
    KARV_LOCK_MODE m_lock_mode;
    bool m_power_up;
    bool m_initialised = false;
    KARV_OBJECT_PROPERTIES_DLG* m_dialog;
};
