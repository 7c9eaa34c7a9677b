// The configuration panel's sample-depth drop-down: tells the panel whether a non-zero
// depth is selected.
#pragma once

#include <QComboBox>
#include <QStringList>

class KARV_SAMPLE_DEPTH_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    KARV_SAMPLE_DEPTH_COMBO_BOX();

    // The depths offered, in order: "0", "64" ... "128 K".
    static QStringList depth_texts();

signals:
    void sample_depth_selected(bool selected);
    // Only for depth 0, and always with false: it clears the panel's "Segmented:" box.
    void zero_sample_depth_selected(bool selected);

public slots:
    void current_index_changed(int index);
};
