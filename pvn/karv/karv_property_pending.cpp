// Pending: the advanced trigger editor builds the whole parameter set (texts, defaults,
// configurable flags); until then an object holds its integer parameters only.
#include "karv_property.h"

int KARV_PROPERTY::get_parameter(int index) const
{
    if (index < 0 || index >= INT_PARAMETER_COUNT) {
        return 0;
    }
    return m_int_parameters[m_power_up ? 1 : 0][index];
}

void KARV_PROPERTY::set_parameter(int index, int value)
{
    if (index >= 0 && index < INT_PARAMETER_COUNT) {
        m_int_parameters[m_power_up ? 1 : 0][index] = value;
    }
}
