/*
 * Runs the node finder as a modal dialog and appends what the user inserts to the caller's list,
 * or takes the next queued choice instead of opening the dialog when one is waiting.
 */
#include "larq_picker.h"

#include <QList>

#include "larq_dialog.h"

namespace {
QList<MALQ_INSTANCE_NAME_LIST> g_scripted;
QString g_last_filter;
}  // namespace

void larq_dyn_node_finder_dialog_instance_name_widget(QWidget* parent, MALQ_INSTANCE_NAME_LIST* out,
                                                      const char* filter_title)
{
    g_last_filter = QString::fromUtf8(filter_title ? filter_title : "");
    MALQ_INSTANCE_NAME_LIST chosen;
    // Queued choices are used up oldest first, one a call, even when out is null.
    if (!g_scripted.isEmpty()) {
        chosen = g_scripted.takeFirst();
    } else {
        LARQ_DIALOG dialog(parent, false);
        dialog.set_filter(filter_title);
        QObject::connect(&dialog, &LARQ_DIALOG::on_selected_list,
                         [&chosen](const MALQ_INSTANCE_NAME_LIST& names) { chosen = names; });
        // Cancel yields an empty list, so nothing is added to out.
        if (dialog.exec() != QDialog::Accepted) {
            chosen.clear();
        }
    }
    if (out) {
        out->append(chosen);
    }
}

void larq_push_scripted_choice(const MALQ_INSTANCE_NAME_LIST& choice)
{
    g_scripted.append(choice);
}

void larq_clear_scripted_choices()
{
    g_scripted.clear();
}

int larq_get_scripted_choice_count()
{
    return g_scripted.size();
}

QString larq_get_last_picker_filter()
{
    return g_last_filter;
}
