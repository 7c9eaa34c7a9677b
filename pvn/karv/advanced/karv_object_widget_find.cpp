// Find and Find Next over the objects of the level the canvas shows.
#include "advanced/karv_object_widget.h"
#include "core/karv_internal_error.h"
#include "view/karv_find_dlg.h"
#include "core/karv_frame_services.h"

namespace {

// Hands the widget's stored search settings to a freshly built dialog, so both handlers below
// start from the same options. The wildcards flag feeds the dialog's regexp option, and in_values
// feeds its "other names" option.
void copy_find_settings(const KARV_OBJECT_WIDGET::FIND_SETTINGS& settings, KARV_FIND_DLG* dialog)
{
    dialog->m_remember_match_case = settings.match_case;
    dialog->m_remember_whole_words = settings.whole_word;
    dialog->m_remember_regexp = settings.wildcards;
    dialog->m_remember_direction = settings.direction;
    dialog->m_remember_find_in[KARV_FIND_DLG::FIND_IN_NODE_NAMES] = settings.in_names;
    dialog->m_remember_find_in[KARV_FIND_DLG::FIND_IN_BUS_NAMES] = settings.in_bus_names;
    dialog->m_remember_find_in[KARV_FIND_DLG::FIND_IN_OTHER_NAMES] = settings.in_values;
    dialog->m_remember_find_in[KARV_FIND_DLG::FIND_IN_OBJECT_ALIASES] = settings.in_aliases;
    dialog->m_remember_find_in[KARV_FIND_DLG::FIND_IN_OBJECT_TYPES] = settings.in_types;
    // The dialog keeps its text as a std::string, so the QString is converted through the local
    // 8-bit encoding.
    dialog->m_find_text = settings.text.toLocal8Bit().toStdString();
    // Called last, once the remembered fields and the text above are filled in.
    dialog->restore_options();
}

}  // namespace

void KARV_OBJECT_WIDGET::on_edit_find()
{
    // The wizard's canvas has no window and so nothing to find through.
    if (m_frame == nullptr) {
        return;
    }
    KARV_ASSERT_TEXT(karv_frame_services(m_frame)->has_layout(), "this->m_layout_widget != NULL");
    KARV_FIND_DLG dialog(this, m_frame, false);
    copy_find_settings(m_find_settings, &dialog);
    dialog.exec();
}

void KARV_OBJECT_WIDGET::on_edit_find_next()
{
    if (m_frame == nullptr) {
        return;
    }
    KARV_ASSERT_TEXT(karv_frame_services(m_frame)->has_layout(), "this->m_layout_widget != NULL");
    // This dialog is never shown: it is built and filled to run one search, and is destroyed when
    // the handler returns.
    KARV_FIND_DLG dialog(this, m_frame, false);
    copy_find_settings(m_find_settings, &dialog);
    dialog.find_next_object();
}
