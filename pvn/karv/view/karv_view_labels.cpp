// Sample offsets as the rulers write them: a sample number, or a time in the view's unit.
#include "view/karv_view.h"

QString KARV_VIEW::format_sample_offset(long long sample)
{
    if (!m_show_time_units) {
        return QString::number(sample);
    }
    return QString::number(double(sample) * m_time_period, 'g', 6) + m_time_unit;
}
