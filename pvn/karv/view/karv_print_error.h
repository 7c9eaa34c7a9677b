// Why the view's last print job printed nothing, for the script that started it.
#pragma once

#include <string>

// The text of the message KARV_VIEW::on_print last posted when it printed nothing (no file,
// or a file that could not be written whole); empty after a printout was made.
const std::string& karv_get_print_error();
