// The stand-in body of a pane that later work builds: a framed area naming the pane, so
// the layout around it can be built, shown and tested.
#pragma once

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

// visibility: the pane's show/hide action, followed like the real pane follows it.
inline void karv_build_pending_pane(QFrame* pane, const QString& title, QAction* visibility = nullptr)
{
    pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(pane);
    auto* label = new QLabel(title, pane);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    if (visibility) {
        QObject::connect(visibility, &QAction::toggled, pane, &QWidget::setVisible);
    }
}
