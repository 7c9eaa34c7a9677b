/*
 * Turns each locate request into an entry of one process-wide list and an information message.
 * Both locate functions fill a request, append it and then post its text; the getter and the clear
 * function work on that same list. The menu function stands apart and only switches tool entries
 * on or off.
 */
#include "rilt_locate.h"

#include <QAction>

#include "malq_locate_menu.h"
#include "pellow.h"
#include "pellow_location.h"

namespace {
QList<RILT_LOCATE_REQUEST>& locate_requests()
{
    static QList<RILT_LOCATE_REQUEST> requests;
    return requests;
}

void post_info(const std::string& what)
{
    MSG_I message;
    message.fill_args("No tool runs beside this program to locate %1!s!", what);
    message.post();
}
}  // namespace

void rilt_enable_locate_menu_actions(MALQ_LOCATE_MENU* menu, int flag)
{
    if (menu == nullptr) {
        return;
    }
    for (QAction* action : menu->get_tool_actions()) {
        // Only exactly 2 enables; 1 greys the entries just as 0 does.
        action->setEnabled(flag == 2);
    }
}

void rilt_locate(const CLSID& target, const MSG_GEN_LOCATION_SCHEMA& schema, bool)
{
    RILT_LOCATE_REQUEST request;
    request.target = target;
    for (auto object = schema.get_objects_begin(); object != schema.get_objects_end(); ++object) {
        request.labels.append(QString::fromStdString((*object)->get_label()));
    }
    locate_requests().append(request);
    // The list took a copy, so the labels are still here to read: A and B post as "A, B".
    post_info(request.labels.isEmpty() ? std::string("an empty selection")
                                        : request.labels.join(QStringLiteral(", ")).toStdString());
}

void rilt_locate_to_design_file(const MSG_LOCATION_SCHEMA& location, bool)
{
    RILT_LOCATE_REQUEST request;
    request.design_file = true;
    request.file = QString::fromStdString(location.get_source().get_string());
    request.line = location.get_line();
    for (const std::string& name : location.get_node_names()) {
        request.labels.append(QString::fromStdString(name));
    }
    locate_requests().append(request);
    // The request is already recorded, so an empty file name changes only the message.
    if (request.file.isEmpty()) {
        post_info(request.labels.join(QStringLiteral(", ")).toStdString() + " in a design file: the design names none");
        return;
    }
    post_info(location.get_source().get_string() + ":" + std::to_string(location.get_line()));
}

const QList<RILT_LOCATE_REQUEST>& rilt_get_locate_requests()
{
    // A live reference: later requests show up in it and clearing empties it.
    return locate_requests();
}

void rilt_clear_locate_requests()
{
    locate_requests().clear();
}
