// The analyzer editor window: owns the window's one manager.
#pragma once

#include "rilt_frame_wnd.h"

class KARV_TX_MANAGER;
class KARV_LAYOUT_WIDGET;

class KARV_FRAME_WND : public RILT_FRAME_WND {
    Q_OBJECT
public:
    explicit KARV_FRAME_WND(RILT_FRAME_INFO* frame_info = nullptr, unsigned state = RILT_FW_STATE_NONE,
                            QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KARV_FRAME_WND() override;

    KARV_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }

    // Document commands of the shell, handed on to the manager.
    bool open_file(const QString& path) override;
    bool save_file(const QString& path) override;
    // The stand-alone program's main window asks for the file itself; other windows
    // use the shell's save-as.
    bool save_as(const FIO_PATH& path) override;
    // Refuses while any instance acquires.
    bool save_modified(bool prompt) override;

public slots:
    void on_update(QObject* sender, int hint);

public:
    KARV_TX_MANAGER* m_tx_manager = nullptr;
    KARV_LAYOUT_WIDGET* m_layout_widget = nullptr;
};
