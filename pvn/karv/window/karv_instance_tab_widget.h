#pragma once

#include <QTabWidget>

// The tab widget of the instance pages. Its tab bar measures every tab's title at each paint,
// so with many instances a repaint of the bar costs the session: a layout request that moves
// neither the bar nor the pages (a page's panes made anew) passes on without one.
class KARV_INSTANCE_TAB_WIDGET : public QTabWidget {
    Q_OBJECT

public:
    explicit KARV_INSTANCE_TAB_WIDGET(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;

private:
    // The bar and the pages stand where the tab widget's layout puts them.
    bool laid_out() const;
};
