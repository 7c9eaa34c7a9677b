// The editor window's central widget: instance tabs and panes.
#pragma once

#include <QWidget>

class QTabWidget;
class KARV_VIEW;

class KARV_LAYOUT_WIDGET : public QWidget {
    Q_OBJECT
public:
    explicit KARV_LAYOUT_WIDGET(QWidget* parent = nullptr);
    ~KARV_LAYOUT_WIDGET() override;

    // The Data/Setup tab widget of the instance (-1: the current instance tab); null
    // while the layout holds no tab widgets.
    QTabWidget* get_data_setup_tab_widget(int instance);
    // The window's one node grid; null while the layout has none.
    KARV_VIEW* get_view() const;
    // Window state kept with the document: stored at save, applied after opening
    // (always true).
    bool save_layout_state();
    bool restore_layout_state();
};
