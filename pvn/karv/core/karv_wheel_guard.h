// Keeps the mouse wheel from editing a combo or spin box that lacks the keyboard focus:
// without focus the wheel scrolls the scroll area that holds the control.
#pragma once

#include <QObject>

class QWidget;

class KARV_WHEEL_GUARD : public QObject {
    Q_OBJECT
public:
    // Guards one control; the guard belongs to it.
    static void guard(QWidget* control);
    // Guards every combo and spin box under the root.
    static void guard_children(QWidget* root);
    // Guards every combo and spin box the window has now or gets later, its dialogs' too.
    static void guard_window(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KARV_WHEEL_GUARD(QObject* parent) : QObject(parent) {}
};
