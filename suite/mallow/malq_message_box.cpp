/*
 * Routes each message either to the one process-wide hook or to a modal box, which blocks the
 * caller until it is closed.
 */
#include "malq_message_box.h"

#include <QMessageBox>

#include "pellow_box.h"

namespace {
MALQ_MESSAGE_BOX_HOOK& hook()
{
    // Built on first use, so a hook can be set even during static initialization.
    static MALQ_MESSAGE_BOX_HOOK current;
    return current;
}
}  // namespace

MALQ_MESSAGE_BOX_HOOK malq_set_message_box_hook(MALQ_MESSAGE_BOX_HOOK next)
{
    MALQ_MESSAGE_BOX_HOOK previous = std::move(hook());
    hook() = std::move(next);
    return previous;
}

void malq_message_box(const QString& text, int kind, QWidget* parent)
{
    if (hook()) {
        hook()(text, kind);
        return;
    }
    // Any kind other than 1 or 2 gets the warning icon, so 7 looks like 0.
    const QMessageBox::Icon icon = kind == MALQ_MESSAGE_BOX_INFORMATION ? QMessageBox::Information
                                   : kind == MALQ_MESSAGE_BOX_ERROR     ? QMessageBox::Critical
                                                                        : QMessageBox::Warning;
    QMessageBox box(icon, QStringLiteral("Morvane"), QString(), QMessageBox::Ok, parent);
    // Listings hold design names, never markup.
    box.setTextFormat(Qt::PlainText);
    pellow_set_box_text(&box, text);
    box.exec();
}
