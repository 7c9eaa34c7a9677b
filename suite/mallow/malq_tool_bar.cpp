/*
 * Builds a tool bar whose title doubles as the object name by which QMainWindow::saveState
 * identifies it.
 */
#include "malq_tool_bar.h"

MALQ_TOOL_BAR::MALQ_TOOL_BAR(const QString& name, QWidget* parent) : QToolBar(name, parent)
{
    setObjectName(name);
}

MALQ_TOOL_BAR::~MALQ_TOOL_BAR() = default;
