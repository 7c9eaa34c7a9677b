#include "malq_dialog.h"

#include "malq_message_box.h"

MALQ_DIALOG::MALQ_DIALOG(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // No "?" button in the title bar: the dialog's own Help button asks for help.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

MALQ_DIALOG::~MALQ_DIALOG() = default;

QString MALQ_DIALOG::get_help_topic() const
{
    return m_help_topic.isEmpty() ? windowTitle() : m_help_topic;
}

void MALQ_DIALOG::help_button_clicked()
{
    const QString topic = get_help_topic();
    emit help_requested(topic);
    malq_message_box(QStringLiteral("No help is installed for \"%1\".").arg(topic), MALQ_MESSAGE_BOX_INFORMATION,
                     this);
}
