// The frameless line edit laid over an object's label while its alias is renamed in place.
#pragma once

#include <QLineEdit>

class KARV_OBJECT;

class KARV_RENAME_EDIT : public QLineEdit {
    Q_OBJECT
public:
    KARV_RENAME_EDIT(KARV_OBJECT* object, QWidget* parent, const QString& text);
    ~KARV_RENAME_EDIT() override;

    KARV_OBJECT* get_object() const { return m_object; }
    // The object goes away: the edit no longer reaches it.
    void detach() { m_object = nullptr; }

protected:
    // Return or Enter store the text; Escape leaves the alias; both end the edit.
    void keyPressEvent(QKeyEvent* event) override;
    // However the focus goes, the edit ends and is deleted once the change is handled.
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Lets go of the object and goes, once.
    void finish();

    KARV_OBJECT* m_object;
    bool m_finished = false;
};
