// The advanced trigger canvas: shows and edits the objects of the current advanced
// trigger level of its manager.
#pragma once

#include <QWidget>

class KARV_TX_MANAGER;
class QObject;

class KARV_OBJECT_WIDGET : public QWidget {
public:
    KARV_OBJECT_WIDGET(QWidget* parent, KARV_TX_MANAGER* manager);
    ~KARV_OBJECT_WIDGET() override;

    KARV_TX_MANAGER* get_manager() const { return m_manager; }
    // The pointer shows that objects are being moved (size-all or open hand).
    bool is_moving_objects() const;
    // Redoes what the hint bits name (a slot of the manager's broadcast once the canvas is
    // built).
    void on_update(QObject* sender, int hint);

private:
    KARV_TX_MANAGER* m_manager;
};
