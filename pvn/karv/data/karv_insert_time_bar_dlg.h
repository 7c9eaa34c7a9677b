// The data view's insert-time-bar dialog while the view shows sample numbers: the new
// bar's position as a sample number relative to the trigger.
#pragma once

#include "data/karv_time_dlg_controls.h"
#include "malq_dialog.h"

class KARV_INSERT_TIME_BAR_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    KARV_INSERT_TIME_BAR_DLG(QWidget* parent, int lowest, int highest, bool master);

    int get_lowest() const { return m_lowest; }
    int get_highest() const { return m_highest; }
    // The widgets; after acceptance the sample field holds the answer.
    const KARV_TIME_DLG_CONTROLS& controls() const { return m_controls; }
    // After acceptance: the sample number, counted from the trigger, exactly as typed.
    int get_sample() const;

public slots:
    void accept() override;

private:
    bool read_sample(int* sample) const;
    void prompt_range() const;

    KARV_TIME_DLG_CONTROLS m_controls;
    int m_lowest;
    int m_highest;
};
