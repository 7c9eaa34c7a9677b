/*
 * Joins a line edit and a button so that typing and browsing both end in browse_editing_finished.
 * The line edit's modified flag is the shared state: typing sets it, and both handlers clear it
 * before they emit, so one change is announced once.
 */
#include "malq_line_edit_browse_button.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "malq_file_dlg.h"

MALQ_LINE_EDIT_BROWSE_BUTTON::MALQ_LINE_EDIT_BROWSE_BUTTON(bool open_existing, QWidget* parent)
    : QWidget(parent), m_line_edit(new QLineEdit(this)), m_browse_button(new QPushButton(QStringLiteral("..."), this)),
      m_open_existing(open_existing)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_line_edit, 1);
    // The text's width plus 12 pixels keeps the button narrow; the line edit's stretch of 1 takes
    // the remaining width.
    m_browse_button->setFixedWidth(m_browse_button->fontMetrics().horizontalAdvance(m_browse_button->text()) + 12);
    layout->addWidget(m_browse_button);
    setFocusProxy(m_line_edit);
    connect(m_browse_button, &QPushButton::clicked, this, &MALQ_LINE_EDIT_BROWSE_BUTTON::on_browse);
    connect(m_line_edit, &QLineEdit::editingFinished, this, &MALQ_LINE_EDIT_BROWSE_BUTTON::on_editing_finished);
}

MALQ_LINE_EDIT_BROWSE_BUTTON::~MALQ_LINE_EDIT_BROWSE_BUTTON()
{
    // The line edit loses the focus while this half-destroyed field deletes it.
    disconnect(m_line_edit, nullptr, this, nullptr);
}

void MALQ_LINE_EDIT_BROWSE_BUTTON::on_browse()
{
    MALQ_FILE_DLG dialog(this);
    dialog.setNameFilters(m_filters);
    if (m_open_existing) {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    }
    if (!m_line_edit->text().isEmpty()) {
        dialog.preselect_file(m_line_edit->text());
    }
    if (dialog.run() != 1) {
        return;
    }
    const QStringList files = dialog.get_selected_files();
    // first() below needs a non-empty list, so accepting without a file leaves the text as it was
    // and emits nothing.
    if (files.isEmpty()) {
        return;
    }
    m_line_edit->setText(files.first());
    m_line_edit->setModified(false);
    emit browse_editing_finished();
}

void MALQ_LINE_EDIT_BROWSE_BUTTON::on_editing_finished()
{
    // Focus leaving an untouched field is no new choice.
    if (!m_line_edit->isModified()) {
        return;
    }
    // Cleared before the signal: Return ends the edit once and the later focus loss ends it again,
    // and a slot that opens a dialog takes the focus too.
    m_line_edit->setModified(false);
    emit browse_editing_finished();
}
