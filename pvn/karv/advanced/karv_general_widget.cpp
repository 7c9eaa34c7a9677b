/*
 * Shows and edits the type, alias and name of the selected objects in the properties dialog. The
 * constructor merges the selected objects into the property set it is given, fills the controls
 * from that set and only then connects the slots. From there on edits go into the property set
 * alone; the slots do not touch the objects. The set and the object list are not owned and must
 * outlive the widget.
 */
#include "advanced/karv_general_widget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "advanced/karv_object.h"
#include "advanced/karv_object_properties_dlg.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_property.h"
#include "core/karv_globals.h"

namespace {
// The types a user may give an object, in type order.
const int USER_TYPES[] = {KARV_TYPE_DETECTOR,   KARV_TYPE_BUS,     KARV_TYPE_BIT_VALUE, KARV_TYPE_BUS_VALUE,
                          KARV_TYPE_COMPARISON, KARV_TYPE_BITWISE, KARV_TYPE_LOGICAL,   KARV_TYPE_REDUCTION,
                          KARV_TYPE_SHIFT,      KARV_TYPE_CUSTOM_HDL};
}  // namespace

KARV_GENERAL_WIDGET::KARV_GENERAL_WIDGET(KARV_OBJECT_PROPERTIES_DLG* dialog, QList<KARV_OBJECT*>* objects,
                                         KARV_PROPERTY* property, bool insert, KARV_LOCK_MODE lock_mode,
                                         bool power_up)
    : QWidget(dialog),
      m_objects(objects),
      m_property(property),
      m_insert(insert),
      m_lock_mode(lock_mode),
      m_power_up(power_up),
      m_dialog(dialog)
{
    auto* grid = new QGridLayout(this);
    m_type_combo = new QComboBox(this);
    m_alias_edit = new QLineEdit(this);
    m_name_edit = new QLineEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("Object type:"), this), 0, 0);
    grid->addWidget(m_type_combo, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Object alias:"), this), 1, 0);
    grid->addWidget(m_alias_edit, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Object name:"), this), 2, 0);
    grid->addWidget(m_name_edit, 2, 1, 1, 3);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(3, 1);

    // The type number travels as item data, because the index in the combo is only a position in
    // USER_TYPES.
    for (int type : USER_TYPES) {
        m_type_combo->addItem(QString::fromLatin1(karv_type_name(type)), type);
    }

    int count = 0;
    bool fixed_type = false;
    if (m_objects) {
        for (KARV_OBJECT* object : *m_objects) {
            if (object->m_property.get_parameter(KARV_INT_SELECTED) != 1) {
                continue;
            }
            m_property->merge(object->m_property);
            ++count;
            const int type = object->m_property.get_parameter(KARV_INT_TYPE);
            // One Condition or Result in the selection is enough to lock the type for all; neither
            // is in USER_TYPES, so the combo has no item to show for them.
            fixed_type = fixed_type || type == KARV_TYPE_CONDITION || type == KARV_TYPE_RESULT;
        }
    }
    if (fixed_type) {
        m_type_combo->setEnabled(false);
        m_type_combo->setCurrentIndex(-1);
    } else {
        // A mixed or unknown type matches no item.
        int type = KARV_TYPE_UNKNOWN;
        const bool known = m_property->get_int_value(KARV_INT_TYPE, type);
        const QString name = known ? QString::fromLatin1(karv_type_name(type)) : QString();
        m_type_combo->setCurrentIndex(name.isEmpty() ? -1 : m_type_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }

    QString text;
    m_property->get_string_value_text(KARV_STRING_ALIAS, text, KARV_PROPERTY_CURRENT);
    m_alias_edit->setText(text);
    m_property->get_string_value_text(KARV_STRING_NAME, text, KARV_PROPERTY_CURRENT);
    // The placeholder is display only: the slots are not connected yet, so it does not reach the
    // property set.
    m_name_edit->setText(count > 1 ? QStringLiteral("Multiple Objects") : text);
    m_name_edit->setReadOnly(true);
    m_name_edit->setPalette(make_transparent_base_palette(QPalette::Base));
    // The type stays editable only with lock mode ALL and outside power-up; this can disable the
    // combo but does not enable one locked above.
    if (m_lock_mode != KARV_LOCK_MODE_ALL || m_power_up) {
        m_type_combo->setEnabled(false);
    }

    // These connections are matched by text at run time, so renaming a slot or changing its
    // parameter still compiles but leaves the edit without effect.
    connect(m_type_combo, SIGNAL(currentIndexChanged(int)), this, SLOT(object_type_combo_changed(int)));
    connect(m_alias_edit, SIGNAL(textChanged(const QString&)), this, SLOT(object_alias_edit_changed(const QString)));
    connect(m_name_edit, SIGNAL(textChanged(const QString&)), this, SLOT(object_name_edit_changed(const QString)));
    m_initialised = true;
}

void KARV_GENERAL_WIDGET::object_type_combo_changed(int index)
{
    // An index of -1 has no item data, and toInt would turn that into type 0.
    if (!m_initialised || index < 0) {
        return;
    }
    const int type = m_type_combo->itemData(index).toInt();
    m_property->set_parameter(KARV_INT_TYPE, type);
    // The object is named anew for its new type after OK.
    m_name_edit->clear();
    // clear() signals a change only if the field held text, so the name is also emptied here for a
    // field that was already blank.
    m_property->set_string_value(KARV_STRING_NAME, QString(), KARV_PROPERTY_CURRENT);
    // Only when inserting does OK depend on the chosen type; otherwise the button is left alone.
    if (m_insert) {
        m_dialog->get_button_box()->button(QDialogButtonBox::Ok)->setEnabled(type != KARV_TYPE_UNKNOWN);
    }
}

void KARV_GENERAL_WIDGET::object_alias_edit_changed(const QString text)
{
    if (m_initialised) {
        m_property->set_string_value(KARV_STRING_ALIAS, text, KARV_PROPERTY_CURRENT);
    }
}

void KARV_GENERAL_WIDGET::object_name_edit_changed(const QString text)
{
    if (m_initialised) {
        m_property->set_string_value(KARV_STRING_NAME, text, KARV_PROPERTY_CURRENT);
    }
}
