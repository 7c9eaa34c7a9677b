// A frame that hosts a widget shared by several tabs (the window's one node grid or
// canvas) while the frame itself is shown.
#pragma once

#include <QFrame>

class QVBoxLayout;

class KARV_CONTAINER_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_CONTAINER_WIDGET(QWidget* shared, QWidget* parent);
    // Hands the shared widget back without a parent, so it outlives the container.
    ~KARV_CONTAINER_WIDGET() override;

    QWidget* get_shared_widget() const { return m_shared; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_shared;
    QVBoxLayout* m_layout;
};
