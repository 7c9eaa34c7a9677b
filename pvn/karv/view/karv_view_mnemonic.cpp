// The node table's mnemonic-setup command.
#include "core/karv_internal_error.h"
#include "data/karv_mnemonic_dlg.h"
#include "view/karv_view.h"

void KARV_VIEW::on_mnemonic_table_setup()
{
    KARV_ASSERT_TEXT(m_frame_wnd != NULL, "this->m_frame_wnd != NULL");
    KARV_MNEMONIC_DLG dialog(this, m_frame_wnd);
    dialog.create_controls();
    dialog.load_tables();
    dialog.exec();
}
