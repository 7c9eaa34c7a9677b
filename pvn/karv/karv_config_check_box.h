// A check box for one item kind of the state flow that stays configurable at runtime.
#pragma once

#include <QCheckBox>

#include "crum_flow_control.h"

class KARV_CONFIG_CHECK_BOX : public QCheckBox {
    Q_OBJECT
public:
    KARV_CONFIG_CHECK_BOX(const QString& text, CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, QWidget* parent = nullptr);

signals:
    void toggled(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool checked);

public slots:
    void on_toggled(bool checked);

private:
    CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION m_option;
};
