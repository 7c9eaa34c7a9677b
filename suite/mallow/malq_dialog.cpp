/*
 * Holds a help topic and records it on every Help click.
 */
#include "malq_dialog.h"


MALQ_DIALOG::MALQ_DIALOG(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

MALQ_DIALOG::~MALQ_DIALOG() = default;

void MALQ_DIALOG::set_help_topic(const QString& topic)
{
    m_help_topic = topic;
}

QString MALQ_DIALOG::get_help_topic() const
{
    // metaObject() is virtual, so a subclass with Q_OBJECT yields its own name.
    return m_help_topic.isEmpty() ? QString::fromLatin1(metaObject()->className()) : m_help_topic;
}

void MALQ_DIALOG::help_button_clicked()
{
    m_requested_topics.append(get_help_topic());
}
