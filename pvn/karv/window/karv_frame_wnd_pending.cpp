// Pending: printing is built by the printing work.
#include "window/karv_frame_wnd.h"

void KARV_FRAME_WND::on_print_file() {}
