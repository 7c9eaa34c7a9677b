// Picks the design instance under which a plug-in's nodes are taken.
#pragma once

#include <QString>
#include <QStringList>

#include "malq_dialog.h"

class QListWidget;
class QPushButton;

class KARV_PLUGIN_HIERARCHY_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    // names: the candidates, shown in this order; chosen follows every selection.
    KARV_PLUGIN_HIERARCHY_DLG(const QStringList& names, QString* chosen);

    QListWidget* get_list() const { return m_list; }
    QPushButton* get_ok_button() const { return m_ok; }

public slots:
    void on_selection_changed();

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QString* m_chosen;
};
