/*
 * Builds the menu and the list of class ids from one table, so an entry's position, its action
 * data and its id's index agree. Choosing a tool looks its index up in that list and emits the id.
 */
#include "malq_locate_menu.h"

#include <QAction>

namespace {
// Signals carrying a class id are queued and invoked by name.
const int g_clsid_type = qRegisterMetaType<CLSID>("CLSID");

struct LOCATE_TOOL {
    const MAL_CLSID* id;
    const char* text;
};

// The order here is the menu order; a new row needs no other change in this code.
const LOCATE_TOOL k_tools[] = {
    {&MAL_CLSID_LOCATE_ASSIGNMENT_EDITOR, "Locate in Assignment Editor"},
    {&MAL_CLSID_LOCATE_PIN_EDITOR, "Locate in Pin Editor"},
    {&MAL_CLSID_LOCATE_FLOORPLAN, "Locate in Floorplan"},
    {&MAL_CLSID_LOCATE_NETLIST_PRE_MAPPING, "Locate in Netlist (Pre-Mapping)"},
    {&MAL_CLSID_LOCATE_NETLIST_POST_MAPPING, "Locate in Netlist (Post-Mapping)"},
    {&MAL_CLSID_LOCATE_TIMING_ANALYSIS, "Locate in Timing Analysis"},
};
}  // namespace

const QList<CLSID>& MALQ_LOCATE_MENU::get_tool_ids()
{
    // Filled once on the first call, so the returned reference stays valid afterwards.
    static const QList<CLSID> ids = [] {
        QList<CLSID> list;
        for (const LOCATE_TOOL& tool : k_tools) {
            list.append(*tool.id);
        }
        return list;
    }();
    return ids;
}

MALQ_LOCATE_MENU::MALQ_LOCATE_MENU(QWidget* parent) : QMenu(QStringLiteral("Locate"), parent)
{
    setObjectName(QStringLiteral("malq_locate_menu"));
    for (int index = 0; index < static_cast<int>(sizeof k_tools / sizeof k_tools[0]); ++index) {
        QAction* action = addAction(QString::fromLatin1(k_tools[index].text));
        action->setData(index);
        m_tool_actions.append(action);
        // The index is captured by value: the third entry keeps 2 and emits the floorplan id.
        connect(action, &QAction::triggered, this, [this, index] { emit locate_triggered(get_tool_ids().at(index)); });
    }
    addSeparator();
    // Stays out of m_tool_actions and never emits locate_triggered; users connect to the action
    // itself.
    m_design_file_action = addAction(QStringLiteral("Locate in Design File"));
}
