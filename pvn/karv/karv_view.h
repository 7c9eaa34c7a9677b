// The node grid of an editor window (setup and data mode).
#pragma once

#include <QWidget>

class KARV_TX_MANAGER;
class QResizeEvent;

class KARV_VIEW : public QWidget {
    Q_OBJECT
public:
    KARV_VIEW(QWidget* parent, KARV_TX_MANAGER* manager);
    ~KARV_VIEW() override;

    // The grid's resize handling; also run with no event after an undo or redo.
    void resizeEvent(QResizeEvent* event) override;

    KARV_TX_MANAGER* m_tx_manager;
    // Set after an undo or redo re-ran the resize handling: the columns need a new layout.
    bool m_resized_by_undo = false;
    // How often the resize handling ran.
    int m_resize_count = 0;
};
