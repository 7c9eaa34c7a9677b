// The "Object Properties" dialog: edits the parameters of the selected objects of a level
// together, through one working set merged from theirs.
#pragma once

#include <QList>

#include "advanced/karv_property.h"
#include "core/karv_enum.h"
#include "malq_dialog.h"

class KARV_GENERAL_WIDGET;
class KARV_OBJECT;
class KARV_PARAMETER_WIDGET;
class QDialogButtonBox;
class QTabWidget;
class WEND_DATA_MNEMONICS;

class KARV_OBJECT_PROPERTIES_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    // objects: the level list; the selected ones are edited. mnemonics may be null.
    KARV_OBJECT_PROPERTIES_DLG(QWidget* parent, QList<KARV_OBJECT*>* objects, WEND_DATA_MNEMONICS* mnemonics,
                               bool insert, KARV_LOCK_MODE lock_mode, bool power_up);
    ~KARV_OBJECT_PROPERTIES_DLG() override;

    KARV_PROPERTY* get_property() { return &m_property; }
    QTabWidget* get_tab_widget() const { return m_tab_widget; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }
    KARV_GENERAL_WIDGET* get_general_widget() const { return m_general_widget; }
    KARV_PARAMETER_WIDGET* get_parameter_widget() const { return m_parameter_widget; }

public slots:
    // Copies every set or valid working value into each selected object, then closes.
    void accept() override;
    void on_tab_change(int index);

private:
    bool m_insert;
    KARV_PROPERTY m_property;
    QList<KARV_OBJECT*>* m_objects;
    QTabWidget* m_tab_widget;
    QDialogButtonBox* m_button_box;
    KARV_GENERAL_WIDGET* m_general_widget;
    KARV_PARAMETER_WIDGET* m_parameter_widget;
};
