/*
 * Gives a pane its frame, title row and separator line, and hooks it to the manager's updates.
 * Each row is appended to the layout that the frame builder returned, so rows stack in call order.
 */
#include "trigger/karv_state_pane_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"

QVBoxLayout* karv_build_state_pane_frame(QFrame* pane)
{
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* karv_add_state_pane_header(QVBoxLayout* layout, const QString& title)
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setFixedHeight(22);
    header->addWidget(label);
    layout->addLayout(header);
    karv_add_state_pane_separator(layout);
    return header;
}

void karv_add_state_pane_separator(QVBoxLayout* layout)
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // A sunken horizontal line is twice the line width plus the mid-line width high: 2 * 0 + 1 = 1
    // pixel.
    line->setLineWidth(0);
    line->setMidLineWidth(1);
    line->setMaximumHeight(1);
    layout->addWidget(line);
}

void karv_connect_state_pane(QFrame* pane, KARV_TX_MANAGER* manager)
{
    // The string form looks on_update up at run time, so a pane lacking that slot still compiles
    // and fails here.
    KARV_ASSERT_TEXT(QObject::connect(manager, SIGNAL(updated(QObject*, int)), pane, SLOT(on_update(QObject*, int)),
                                      Qt::QueuedConnection),
                     "this->connect(this->m_tx_manager, SIGNAL(updated(QObject *, int)), SLOT(on_update(QObject *, "
                     "int)), Qt::QueuedConnection)");
}
