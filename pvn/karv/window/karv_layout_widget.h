// The editor window's central widget: it creates and owns every pane of the window, one
// instance tab per analyzer instance with its Data, Setup and trigger tabs, and lends the
// window's one node grid and one canvas to whichever tab is shown.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSplitter>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/karv_held_state.h"

class QEvent;
class QTabWidget;
class KARV_FRAME_WND;
class KARV_HIERARCHY_WIDGET;
class KARV_INSTANCE_WIDGET;
class KARV_JTAG_WIDGET;
class KARV_OBJECT_WIDGET;
class KARV_SPLITTER;
class KARV_TX_MANAGER;
class KARV_VIEW;
class WEND_TX_SESSION;

class KARV_LAYOUT_WIDGET : public QSplitter {
    Q_OBJECT
public:
    explicit KARV_LAYOUT_WIDGET(KARV_FRAME_WND* frame);
    ~KARV_LAYOUT_WIDGET() override;

    // The Data/Setup tab widget of the instance (-1: the instance of the current instance
    // tab); null while the layout holds no tab widgets. Only the shown page has one.
    QTabWidget* get_data_setup_tab_widget(int instance_index);
    // The index of the Data or Setup tab the instance shows (-1: the current one), its
    // stored one for a page not shown; -1 without one.
    int get_data_setup_tab(int instance_index);
    // The hierarchy pane of the active entry (a power-up view: its instance's), or null.
    KARV_HIERARCHY_WIDGET* get_hierarchy_widget();
    KARV_VIEW* get_view() const { return m_view; }
    KARV_INSTANCE_WIDGET* get_instance_widget() const { return m_instance_widget; }
    KARV_OBJECT_WIDGET* get_object_widget() const { return m_object_widget; }
    QTabWidget* get_instance_tab_widget() const { return m_instance_tab_widget; }
    // The next instance tab change stores no scroll position (it was stored already).
    void set_skip_scroll_save(bool skip) { m_skip_scroll_save = skip; }

    // Window state kept with the document: stored at save, applied after opening.
    bool save_layout_state();
    bool restore_layout_state();

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void on_update(QObject* sender, int hint);
    void on_jtag_widget_resized();
    void update_instance_tabs();
    // The instance tabs made again, and the stored Data/Setup tab shown.
    void rebuild_tabs();
    void on_sel_change_data_setup_tab();
    void on_sel_change_instance_tab(int index);
    void on_resize_timer();
    void on_advanced_trigger_vertical_splitter_moved(int position, int index);
    void on_advanced_trigger_horizontal_splitter_moved(int position, int index);
    void on_instance_splitter_moved(int position, int index);
    void on_hierarchy_log_splitter_moved(int position, int index);

private:
    // Fills the empty instance tab widget from the session.
    void build_instance_tabs();
    // The page of an instance tab: the data/setup area above the hierarchy and log panes.
    // An empty page of the instance's tab; fill_instance_page gives it its panes.
    QWidget* build_instance_page(int instance_index);
    // A tab at that place for the instance, with its empty page; answers the tab's index.
    int insert_instance_tab(int tab, int instance_index);
    // Brings the tabs to the session's instances by taking the tabs of instances gone and
    // making those of instances come, each alone: false, with nothing changed, when the
    // instances changed places instead.
    bool follow_session_tabs();
    void fill_instance_page(KARV_SPLITTER* page, int instance_index);
    // The panes on the page of that tab, and the current instance's icon on it; the page
    // shown before gives its panes up.
    void show_page_panes(int tab);
    void empty_page(KARV_SPLITTER* page);
    // What the page's panes hold for the user, kept for its instance before they go, and
    // given to the panes built for it.
    void hold_page(QWidget* page, KARV_HELD_STATE* held);
    void restore_page(QWidget* page, KARV_HELD_STATE* held);
    // Drops what is held for instances the session no longer has.
    void drop_gone_held_state();
    // A splitter of a group whose handles the session does not store takes the sizes the
    // user last gave one of the group.
    void follow_group_sizes(KARV_SPLITTER* splitter);
    // The tabs are the session's instances, in order, by name and by serial.
    bool tabs_match_session() const;
    // The tab of the active instance (its own for a power-up view); -1 when none shows it.
    int active_tab() const;
    // A capture's update, the tabs as the session and the active instance's page shown: its
    // panes follow the capture through their own updates and are not made anew.
    bool panes_follow_capture(int hint) const;
    // With what is held for the instance, which the panes that can take at once take.
    QWidget* build_data_setup_area(int instance_index, QWidget* parent, KARV_HELD_STATE* held);
    // The level tabs and the state-based tab of the instance (-1: current), then its
    // stored tab made current.
    void add_trigger_tabs(QTabWidget* tabs, int instance_index, KARV_HELD_STATE* held);
    QWidget* build_level_tab(int level);
    QWidget* build_state_flow_tab(int instance_index, KARV_HELD_STATE* held);
    // The stored "active tab" of the instance (-1: current); 1 when absent.
    int stored_active_tab(int instance_index) const;
    void store_active_tab(int value);
    // Deletes every instance page, last tab first, with the tab widget's signals blocked.
    void delete_instance_pages();
    void tint_power_up(QWidget* page);
    // The stored sizes given to a page's lower panes and to a level tab's node column.
    void apply_page_sizes(QSplitter* page, QSplitter* panes);
    // Per direction, how much of the window a stored layout was made in the window has now
    // (before it shows, its screen's room): 1 where it is as large or no frame size is stored.
    QSizeF stored_layout_scale() const;
    // The largest window the screen shows whole.
    QSize screen_room() const;
    // The height of the panes below the Data and Setup tabs on a page of `height` when the
    // session stores none.
    int first_lower_pane_height(QSplitter* page, int height) const;
    // Gives a page waiting for them its first sizes, once it is laid out.
    void place_first_page_sizes(QSplitter* page);
    void apply_node_column_sizes(QSplitter* tab, QSplitter* column);
    // The manager's session; the internal error "this->m_tx_session != NULL" without one.
    WEND_TX_SESSION* layout_session() const;
    // The splitter holding the instance manager and JTAG chain panes.
    QSplitter* top_splitter() const;

    KARV_INSTANCE_WIDGET* m_instance_widget = nullptr;
    KARV_JTAG_WIDGET* m_jtag_widget = nullptr;
    KARV_VIEW* m_view = nullptr;
    KARV_OBJECT_WIDGET* m_object_widget = nullptr;
    QTabWidget* m_instance_tab_widget = nullptr;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_TX_MANAGER* m_tx_manager;
    bool m_keep_current_tab = false;
    bool m_skip_scroll_save = true;
    // The tabs are being rebuilt: their changes store no positions.
    bool m_rebuilding_tabs = false;
    QMap<int, QTabWidget*> m_data_setup_tab_widget_map;
    // The instance of each page, as its "instance index" property says: asked on every
    // paint of a cell, where reading a property by name costs too much.
    QHash<const QWidget*, int> m_page_instance_map;
    // Each tab's instance and the name it was made with, in tab order (the instances' order):
    // a capture's update checks the tabs against the session without reading their texts.
    struct TAB_ENTRY
    {
        int instance;
        QByteArray name;
        // The instance itself: a session opened again has instances of the same names, and
        // no page of the closed one's stands for them.
        uint64_t serial;
    };
    std::vector<TAB_ENTRY> m_tab_entries;
    QMap<int, KARV_HIERARCHY_WIDGET*> m_hierarchy_widget_map;
    // The one page with panes (the shown instance's), and the tab with the current icon.
    KARV_SPLITTER* m_filled_page = nullptr;
    int m_icon_tab = -1;
    QMap<int, KARV_SPLITTER*> m_splitter_group_map;
    // The instance of each page by its serial, which a rename keeps and a deleted instance
    // takes with it (an index moves when an instance before it goes).
    QHash<const QWidget*, uint64_t> m_page_serial_map;
    std::unordered_map<uint64_t, KARV_HELD_STATE> m_held_state;
    QMap<int, QList<int>> m_group_sizes;
};
