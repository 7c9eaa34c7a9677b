#include "wend_data_signal_set.h"

// The signals are listed once signal sets hold node rows.
std::string WEND_DATA_SIGNAL_SET::to_string() const
{
    return std::string(get_name()) + "\n";
}
