// The text of a message box, held within the box's screen whatever it names.
#pragma once

class QMessageBox;
class QString;

// Sets the box's text. A word no line of the box can hold (a long file's name, which has no
// blank to break at) is shown by its start and its end around "…"; the whole text is then
// the box's detail, where lines break anywhere, to read and to copy. The text can be selected.
void pellow_set_box_text(QMessageBox* box, const QString& text);
