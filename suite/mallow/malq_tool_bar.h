// A named tool bar of the framework; its name is also its object name.
#pragma once

#include <QToolBar>

class MALQ_TOOL_BAR : public QToolBar {
    Q_OBJECT
public:
    explicit MALQ_TOOL_BAR(const QString& name, QWidget* parent = nullptr);
    ~MALQ_TOOL_BAR() override;
};
