// Pieces shared by the three panes of the state-based flow.
#pragma once

#include <QString>

class QFrame;
class KARV_TX_MANAGER;
class QLabel;
class QVBoxLayout;

// Panel frame, sunken, with a vertical layout without margins and spacing; returns it.
QVBoxLayout* karv_build_state_pane_frame(QFrame* pane);
// The header row (left margin 7) with the pane's title label of height 22, followed by the
// separator line; returns the header row's layout for more widgets.
class QHBoxLayout* karv_add_state_pane_header(QVBoxLayout* layout, const QString& title);
// A horizontal sunken line of one pixel.
void karv_add_state_pane_separator(QVBoxLayout* layout);
// Connects the manager's broadcast to the pane's on_update, queued; a failed connection is
// an internal error quoting it.
void karv_connect_state_pane(QFrame* pane, KARV_TX_MANAGER* manager);
