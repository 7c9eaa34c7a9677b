// The configuration panel's list of segment counts, rebuilt from the sample depth.
#pragma once

#include <QComboBox>

class KARV_SEGMENT_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // The entry text for g segments of size samples each ("4  16 K sample segments").
    static QString segment_text(int segments, int size);

public slots:
    // index: the sample-depth entry, 0 for depth 0, 1..12 for 64..128 K samples.
    void sample_depth_changed(int index);
};
