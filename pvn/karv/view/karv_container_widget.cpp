/*
 * Lends one shared widget to whichever frame is shown: showing adopts it through the layout, which
 * reparents it, while hiding only drops it from the layout and leaves it a child.
 */
#include "view/karv_container_widget.h"

#include <QVBoxLayout>

KARV_CONTAINER_WIDGET::KARV_CONTAINER_WIDGET(QWidget* shared, QWidget* parent)
    : QFrame(parent), m_shared(shared), m_layout(new QVBoxLayout(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

KARV_CONTAINER_WIDGET::~KARV_CONTAINER_WIDGET()
{
    // Another container may have adopted the widget since. While it is still a child here, it must
    // be detached before the QWidget destructor deletes it.
    if (!m_shared || m_shared->parentWidget() != this) {
        return;
    }
    m_layout->removeWidget(m_shared);
    // Hidden as if never created: no native hide work for a widget that is leaving.
    const bool created = m_shared->testAttribute(Qt::WA_WState_Created);
    m_shared->setAttribute(Qt::WA_WState_Created, false);
    m_shared->hide();
    m_shared->setAttribute(Qt::WA_WState_Created, created);
    m_shared->setParent(nullptr);
}

void KARV_CONTAINER_WIDGET::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_shared) {
        m_layout->addWidget(m_shared);
        m_shared->show();
    }
}

void KARV_CONTAINER_WIDGET::hideEvent(QHideEvent* event)
{
    if (m_shared) {
        m_layout->removeWidget(m_shared);
    }
    QFrame::hideEvent(event);
}
