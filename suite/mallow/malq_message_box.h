// The framework's plain-text message box, and a hook that takes its boxes instead of
// showing them (scripts and tests).
#ifndef MALQ_MESSAGE_BOX_H
#define MALQ_MESSAGE_BOX_H

#include <QString>

#include <functional>

class QWidget;

// Kinds of box: the icon shown.
enum MALQ_MESSAGE_BOX_KIND {
    MALQ_MESSAGE_BOX_WARNING = 0,
    MALQ_MESSAGE_BOX_INFORMATION = 1,
    MALQ_MESSAGE_BOX_ERROR = 2,
};

// Shows `text` as plain text in a modal box titled "Morvane" with an OK button.
void malq_message_box(const QString& text, int kind, QWidget* parent = nullptr);

// While a hook is set, boxes go to it instead of the screen. Answers the hook it replaces;
// an empty hook shows boxes again.
using MALQ_MESSAGE_BOX_HOOK = std::function<void(const QString& text, int kind)>;
MALQ_MESSAGE_BOX_HOOK malq_set_message_box_hook(MALQ_MESSAGE_BOX_HOOK hook);

#endif
