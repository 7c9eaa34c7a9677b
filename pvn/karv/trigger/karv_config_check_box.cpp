/*
 * Passes on the check box's plain toggled(bool) as a two-argument toggled that carries the option
 * as well.
 */
#include "trigger/karv_config_check_box.h"

KARV_CONFIG_CHECK_BOX::KARV_CONFIG_CHECK_BOX(const QString& text, CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option,
                                             QWidget* parent)
    : QCheckBox(text, parent), m_option(option)
{
    register_meta_type();
    // Named through QAbstractButton because this class's own toggled hides the inherited signal.
    connect(this, &QAbstractButton::toggled, this, &KARV_CONFIG_CHECK_BOX::on_toggled);
}

KARV_CONFIG_CHECK_BOX::~KARV_CONFIG_CHECK_BOX() = default;

int KARV_CONFIG_CHECK_BOX::register_meta_type()
{
    // The static makes the registration run once, however many check boxes call it.
    static const int id =
        qRegisterMetaType<CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION>("CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION");
    return id;
}

void KARV_CONFIG_CHECK_BOX::on_toggled(bool checked)
{
    emit toggled(m_option, checked);
}

// Known from the library's load on, before any check box exists.
static const int g_option_meta_type = KARV_CONFIG_CHECK_BOX::register_meta_type();
