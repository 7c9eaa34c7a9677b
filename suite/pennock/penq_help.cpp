/*
 * Builds a help text for a message number and gives it to the presenter set by the caller, or else
 * shows it in a modal box.
 */
#include "penq_help.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <atomic>
#include <string>

namespace {
std::atomic<PENQ_HELP_PRESENTER> presenter{nullptr};
}

extern "C" void penq_set_help_presenter(PENQ_HELP_PRESENTER p)
{
    presenter.store(p);
}

extern "C" void penq_dyn_show_msg_help_impl(int help_id)
{
    const std::string text = "Help for message " + std::to_string(help_id) +
                             ": see the message's text for what happened and what to do next.";
    // The pointer is loaded once, so clearing the presenter from another thread cannot turn it
    // null between test and call.
    if (PENQ_HELP_PRESENTER p = presenter.load()) {
        p(help_id, text.c_str());
        return;
    }
    // Without a widget application there is nothing to show the box on.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QMessageBox::information(nullptr, QStringLiteral("Message Help"), QString::fromStdString(text));
}
