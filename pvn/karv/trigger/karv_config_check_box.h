// A check box for one state-flow item kind that stays configurable at run time; it reports
// its option with its state.
#pragma once

#include <QCheckBox>
#include <QMetaType>

#include "crum_flow_control.h"

Q_DECLARE_METATYPE(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION)

class KARV_CONFIG_CHECK_BOX : public QCheckBox {
    Q_OBJECT
public:
    KARV_CONFIG_CHECK_BOX(const QString& text, CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option,
                          QWidget* parent = nullptr);
    ~KARV_CONFIG_CHECK_BOX() override;

    CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION get_option() const { return m_option; }

    // Registers the option type, so that it crosses queued and string-based connections.
    static int register_meta_type();

signals:
    void toggled(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool checked);

public slots:
    void on_toggled(bool checked);

private:
    CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION m_option;
};
