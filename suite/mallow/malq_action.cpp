#include "malq_action.h"

#include <QAction>

namespace {
struct ACTION_INFO {
    int id;
    const char* text;
    bool checkable;
};

const ACTION_INFO g_actions[] = {
    {7, "&Append", false},
    {8, "Arrange &All Objects", false},
    {9, "&Collapse", false},
    {10, "&Detach", false},
    {11, "&Expand", false},
    {12, "&Insert", false},
    {13, "Move &Down", false},
    {14, "Move &Up", false},
    {15, "&Properties...", false},
    {16, "&Remove", false},
    {114, "Enable Automatic &Logging", true},
    {117, "Save to Data &Log", false},
    {459, "&Redo", false},
    {506, "Center on Trigger", false},
    {507, "Start &Compilation", false},
    {508, "Start &Fast Recompilation", false},
    {509, "&Recompile", false},
    {513, "Select &All", false},
    {694, "&Undo", false},
    {698, "&Data Log", true},
    {700, "&Hierarchy Display", true},
    {701, "&Instance Manager", true},
    {702, "&JTAG Chain Configuration", true},
    {705, "Signal &Configuration", true},
    {708, "Center on &Trigger", false},
    {728, "&Fit in Window", false},
    {729, "Zoom &In", false},
    {730, "Zoom &Out", false},
};

const ACTION_INFO* find_action(int id)
{
    for (const ACTION_INFO& info : g_actions) {
        if (info.id == id) {
            return &info;
        }
    }
    return nullptr;
}
}  // namespace

QString malq_get_action_text(MALQ_ACTION_ENUM id)
{
    const ACTION_INFO* info = find_action(id);
    return info ? QString::fromLatin1(info->text) : QStringLiteral("Action %1").arg(int(id));
}

QAction* malq_create_action(MALQ_ACTION_ENUM id, QObject* parent)
{
    auto* action = new QAction(malq_get_action_text(id), parent);
    const ACTION_INFO* info = find_action(id);
    action->setCheckable(info && info->checkable);
    action->setObjectName(QStringLiteral("malq_action_%1").arg(int(id)));
    return action;
}
