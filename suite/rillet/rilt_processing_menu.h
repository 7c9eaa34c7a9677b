// The shell's Processing menu: the compilation flows.
#pragma once

#include "rilt_qmenu.h"

class RILT_PROCESSING_MENU : public RILT_QMENU {
    Q_OBJECT
public:
    RILT_PROCESSING_MENU(const QString& title, QWidget* parent);
    ~RILT_PROCESSING_MENU() override;

    // The menu's start-recompilation item; document windows mirror its state.
    QAction* get_start_recompile_action() const { return m_start_recompile; }
    void set_start_recompile_action(QAction* action) { m_start_recompile = action; }

private:
    QAction* m_start_recompile = nullptr;
};
