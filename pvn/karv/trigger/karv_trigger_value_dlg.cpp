/*
 * Takes a bus value in a chosen radix and turns it into a binary pattern, for adding an entry with
 * a mnemonic, inserting a value or searching a view. The mode follows from the constructor: a find
 * view means searching, and ADD_ENTRY_DISPLAY_TYPE means adding an entry. The binary pattern links
 * the radixes, as a change of radix converts the text to bits and writes these in the new one.
 * m_display_type is the radix the edit's text is in, so it and the text must change together.
 */
#include "trigger/karv_trigger_value_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <memory>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_number.h"
#include "core/karv_whole_text.h"
#include "trigger/karv_value_comparison_widget.h"
#include "view/karv_view.h"

namespace {

// One radix of the combo. The accepted characters are put into a regular expression's bracket as
// they stand, so a '-' comes first, where it cannot form a range.
struct RADIX_ENTRY {
    const char* text;
    int display_type;
    const char* accepted;
    bool x_digits_in_find_mode;
};

// The printable characters from the blank to '~'. Put into the validator's bracket as it
// stands, its backslash escapes the following ']', so a backslash is never accepted.
const char g_printable[] =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// The position in this table is also the combo index, and first_radix_index returns such positions
// as plain numbers, so reordering the rows means changing that function too. The texts are only
// marked for translation here; radix_texts translates them when called.
const RADIX_ENTRY g_radixes[KARV_TRIGGER_VALUE_DLG::RADIX_COUNT] = {
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "Hexadecimal"), 5, "0123456789ABCDEFabcdef", true},
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "Unsigned Decimal"), 4, "0123456789", false},
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "Signed Decimal in Two's Complement"), 2, "-0123456789", false},
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "Signed Decimal in Sign Magnitude"), 3, "-0123456789", false},
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "IEEE754 Single (32-bit)"), 13, "-0123456789.eE", false},
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "IEEE754 Double (64-bit)"), 14, "-0123456789.eE", false},
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "Octal"), 6, "01234567", true},
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "Binary"), 1, "01XLFRHExlfrhe", false},
    {QT_TRANSLATE_NOOP("KARV_TRIGGER_VALUE_DLG", "8-bit ASCII"), 7, g_printable, false},
};

constexpr int BUTTON_WIDTH = 75;

}  // namespace

// m_add_entry is taken from the argument at once, because create_widgets replaces m_display_type
// with the type of a radix in the table. The bits are formatted after that, so they appear in the
// radix the combo shows.
KARV_TRIGGER_VALUE_DLG::KARV_TRIGGER_VALUE_DLG(const QString& bits, int width, QWidget* parent, int display_type)
    : MALQ_DIALOG(parent), m_width(width), m_display_type(display_type),
      m_add_entry(display_type == ADD_ENTRY_DISPLAY_TYPE), m_find_view(nullptr)
{
    KARV_ASSERT_TEXT(width <= MAX_BUS_WIDTH, "this->m_width <= MAX_BUS_WIDTH");
    create_widgets();
    // KARV_NUMBER works on a string given by pointer, so it gets a copy and the caller's text is
    // left alone.
    QString text = bits;
    KARV_NUMBER number(&text);
    m_value_edit->setText(QString::fromLatin1(number.format(m_display_type, m_width, false)));
}

// Opens with an empty value edit. m_find_view is set before create_widgets runs, which needs it
// for the button texts and for the characters the edit takes.
KARV_TRIGGER_VALUE_DLG::KARV_TRIGGER_VALUE_DLG(KARV_VIEW* find_view, int width, int display_type)
    : MALQ_DIALOG(find_view), m_width(width), m_display_type(display_type),
      m_add_entry(display_type == ADD_ENTRY_DISPLAY_TYPE), m_find_view(find_view)
{
    KARV_ASSERT_TEXT(width <= MAX_BUS_WIDTH, "this->m_width <= MAX_BUS_WIDTH");
    create_widgets();
}

KARV_TRIGGER_VALUE_DLG::~KARV_TRIGGER_VALUE_DLG() = default;

int KARV_TRIGGER_VALUE_DLG::radix_display_type(int index)
{
    // An index outside the table gives -1, so callers can pass a combo's index unchecked, even
    // when nothing is selected.
    return index >= 0 && index < RADIX_COUNT ? g_radixes[index].display_type : -1;
}

QStringList KARV_TRIGGER_VALUE_DLG::radix_texts()
{
    QStringList texts;
    for (const RADIX_ENTRY& entry : g_radixes) {
        texts << tr(entry.text);
    }
    return texts;
}

// The reverse of radix_display_type for the types in the table: type 1 gives row 7, whose type is
// 1 again. Types without a radix of their own start in hexadecimal, row 0, and a new entry starts
// in unsigned decimal.
int KARV_TRIGGER_VALUE_DLG::first_radix_index(int display_type)
{
    switch (display_type) {
    case 1: return 7;
    case 2: return 2;
    case 3: return 3;
    case 4: return 1;
    case 6: return 6;
    case 7: return 8;
    case 13: return 4;
    case 14: return 5;
    case ADD_ENTRY_DISPLAY_TYPE: return 1;
    default: return 0;  // mnemonic table, hexadecimal, charts, plug-in
    }
}

void KARV_TRIGGER_VALUE_DLG::create_widgets()
{
    setWindowTitle(tr("Add Entry"));
    m_value_label = new QLabel(tr("Value:"), this);
    m_value_edit = new QLineEdit(this);
    // Longer texts would be wider than any bus: refused whole, never cut to a bus's width. A
    // paste or drop of any length with characters the radix has not is refused whole too.
    KARV_WHOLE_TEXT::hold(m_value_edit, MAX_BUS_WIDTH, [this](KARV_WHOLE_TEXT::REFUSAL refusal) {
        if (refusal == KARV_WHOLE_TEXT::TOO_LONG) {
            refuse_too_wide();
        } else {
            refuse_not_in_radix();
        }
    });
    m_radix_label = new QLabel(tr("Radix:"), this);
    m_radix_combo = new QComboBox(this);
    m_radix_combo->addItems(radix_texts());
    m_mnemonic_label = new QLabel(tr("Mnemonic:"), this);
    m_mnemonic_edit = new QLineEdit(this);
    m_ok_button = new QPushButton(tr("OK"), this);
    m_ok_button->setMinimumWidth(BUTTON_WIDTH);
    m_ok_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_find_previous_button = new QPushButton(tr("Find &Previous"), this);
    m_find_previous_button->setMinimumWidth(BUTTON_WIDTH);
    m_find_previous_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_find_previous_button->hide();
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_value_label, 0, 0, 1, 2);
    grid->addWidget(m_value_edit, 0, 2, 1, 3);
    grid->addWidget(m_radix_label, 0, 5, 1, 2, Qt::AlignRight);
    grid->addWidget(m_radix_combo, 0, 7, 1, 5);
    grid->addWidget(m_mnemonic_label, 1, 0, 1, 2);
    grid->addWidget(m_mnemonic_edit, 1, 2, 1, 3);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_find_previous_button, 2);
    buttons->addWidget(m_ok_button, 2);
    buttons->addWidget(m_button_box, 0);
    grid->addLayout(buttons, 2, 4, 1, 8);
    grid->setColumnStretch(3, 1);

    connect(m_ok_button, &QPushButton::clicked, this, &KARV_TRIGGER_VALUE_DLG::on_ok_button);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_button_box, &QDialogButtonBox::helpRequested, this, &MALQ_DIALOG::help_button_clicked);
    connect(m_radix_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_TRIGGER_VALUE_DLG::radix_combo_changed);
    connect(m_find_previous_button, &QPushButton::clicked, this,
            &KARV_TRIGGER_VALUE_DLG::on_find_previous_bus_value_button);

    if (!m_add_entry) {
        setWindowTitle(tr("Insert Value"));
        m_mnemonic_label->hide();
        m_mnemonic_edit->hide();
    }
    // The value edit is still empty: only the radix needs applying.
    const int first = first_radix_index(m_display_type);
    {
        // The slot is already connected and would convert a value that is not there yet. Nor could
        // it be relied on to apply the radix: the combo selects item 0 when filled, so setting 0
        // again sends no signal.
        const QSignalBlocker blocker(m_radix_combo);
        m_radix_combo->setCurrentIndex(first);
    }
    apply_radix(first);
    // Comes after the mode texts above, so the search title replaces "Insert Value". The Ok button
    // serves as the forward search, and on_ok_button takes its own path for it.
    if (m_find_view) {
        setWindowTitle(tr("Find Bus Value"));
        m_ok_button->setText(tr("Find &Next"));
        m_find_previous_button->show();
    }
}

// Makes the radix current and limits the edit to its characters. It leaves the text as it is, so a
// caller with a value in the edit converts it around this call, as radix_combo_changed does. The
// index must lie within the table.
void KARV_TRIGGER_VALUE_DLG::apply_radix(int index)
{
    const RADIX_ENTRY& entry = g_radixes[index];
    m_display_type = entry.display_type;
    QString accepted = QString::fromLatin1(entry.accepted);
    // In octal a search accepts "[01234567Xx]*", where the other modes stop at "[01234567]*".
    if (m_find_view && entry.x_digits_in_find_mode) {
        accepted += QLatin1String("Xx");
    }
    // A value as the grid writes it, with its radix letter, is taken too.
    QString pattern = QLatin1Char('[') + accepted + QLatin1String("]*");
    const QChar suffix = KARV_VALUE_COMPARISON_WIDGET::radix_suffix(m_display_type);
    // The letter may come once, at the end and in either case: with 'h' as the suffix the pattern
    // ends in "[hH]?".
    if (!suffix.isNull()) {
        pattern += QLatin1Char('[') + suffix.toLower() + suffix.toUpper() + QLatin1String("]?");
    }
    const QRegularExpression expression(pattern);
    KARV_WHOLE_TEXT::set_validator(m_value_edit, new QRegularExpressionValidator(expression, m_value_edit));
}

// Drops the one radix letter apply_radix allows at the end, so that the number conversions see
// digits only. With 'h' as the suffix, "1Fh" and "1FH" both give "1F".
QString KARV_TRIGGER_VALUE_DLG::typed_digits() const
{
    QString text = m_value_edit->text();
    const QChar suffix = KARV_VALUE_COMPARISON_WIDGET::radix_suffix(m_display_type);
    if (!suffix.isNull() && text.endsWith(suffix, Qt::CaseInsensitive)) {
        text.chop(1);
    }
    return text;
}

// Reads the text in the radix of m_display_type, so it has to run before apply_radix changes that.
QString KARV_TRIGGER_VALUE_DLG::value_to_pattern() const
{
    QString text = typed_digits();
    KARV_NUMBER number(&text);
    return QString::fromLatin1(number.to_binary_pattern(m_display_type, m_width, false));
}

void KARV_TRIGGER_VALUE_DLG::write_pattern(const QString& pattern)
{
    QString bits = pattern;
    KARV_NUMBER number(&bits);
    m_value_edit->setText(QString::fromLatin1(number.format(m_display_type, m_width, false)));
}

void KARV_TRIGGER_VALUE_DLG::radix_combo_changed(int index)
{
    // A script can set the combo to any index; only the entries are radixes.
    if (index < 0 || index >= RADIX_COUNT) {
        return;
    }
    // The order matters: the text is read in the old radix, the radix changes, and the bits are
    // written in the new one. Hexadecimal 1F and unsigned decimal 31 are the same bits, but
    // reading "1F" after the switch would take it for a decimal.
    const QString pattern = value_to_pattern();
    apply_radix(index);
    write_pattern(pattern);
}

void KARV_TRIGGER_VALUE_DLG::on_ok_button()
{
    QString text = typed_digits();
    const int required = KARV_NUMBER(&text).get_required_width(m_display_type);
    // Only an inserted value is checked here. A new entry has its own messages below, and a search
    // goes on without a width check.
    if (!m_add_entry && !m_find_view && required > m_width) {
        refuse_too_wide();
        return;
    }
    if (m_add_entry) {
        MSG_O* refusal = nullptr;
        // The first reason that applies is shown: too many bits, then a value without a mnemonic,
        // then a text that yields no bits though it has something other than zeros in it. An empty
        // text passes the last test, since it has no character for the expression to match.
        if (required > m_width) {
            refusal = new_OKARV_CONVERSION_OVER_BOUNDS(m_width);
        } else if (required > 0 && m_mnemonic_edit->text().isEmpty()) {
            refusal = new_OKARV_NO_MNEMONIC_NAME();
        } else if (required == 0 && text.contains(QRegularExpression(QStringLiteral("[^0]")))) {
            refusal = new_OKARV_NO_VALUE();
        }
        if (refusal) {
            // The new_ functions return a message the caller owns; the temporary pointer deletes
            // it once the prompt is over.
            std::unique_ptr<MSG_O>(refusal)->prompt();
            return;
        }
    }
    // A search does not accept the dialog, so it stays open for the next one.
    if (m_find_view) {
        m_find_text = text;
        m_find_view->find_bus_value(value_to_pattern(), true);
        return;
    }
    // From here the edit holds the binary pattern, and get_value_text returns that after an
    // accept, not the digits the user typed.
    m_value_edit->setText(value_to_pattern());
    accept();
}

QString KARV_TRIGGER_VALUE_DLG::expected_form() const
{
    // The largest value, written as the value edit writes one.
    QString ones(m_width, QLatin1Char('1'));
    KARV_NUMBER largest(&ones);
    const QString max_digits = QString::fromLatin1(largest.format(m_display_type, m_width, false));
    const QString radix = KARV_VALUE_COMPARISON_WIDGET::grid_radix_range(m_display_type, max_digits);
    // Where grid_radix_range has nothing to offer for the radix, its name in the combo has to do.
    return radix.isEmpty() ? m_radix_combo->currentText() : radix;
}

void KARV_TRIGGER_VALUE_DLG::refuse_not_in_radix()
{
    MSG_O message;
    message.fill_args(OKARV_VALUE_NOT_IN_RADIX_TEXT, m_radix_combo->currentText().toLocal8Bit().toStdString(),
                      expected_form().toLocal8Bit().toStdString());
    message.set_id(OKARV_VALUE_NOT_IN_RADIX_ID);
    message.prompt();
}

void KARV_TRIGGER_VALUE_DLG::refuse_too_wide()
{
    // The message takes a plain char pointer, so the bytes are kept in a local that lives until
    // fill_args has used them.
    const QByteArray expected = expected_form().toLocal8Bit();
    MSG_O message;
    message.fill_args("Value exceeds %1!d! bit(s) long when converted to binary; type it in %2!s!/"
                      "OKARV_CONVERSION_OVER_BOUNDS",
                      m_width, expected.constData());
    message.set_id(OKARV_CONVERSION_OVER_BOUNDS_ID);
    message.prompt();
}

void KARV_TRIGGER_VALUE_DLG::on_find_previous_bus_value_button()
{
    // The button is shown only for a search, but the slot can be called without it, and then there
    // is no view to search.
    if (!m_find_view) {
        return;
    }
    m_find_text = m_value_edit->text();
    m_find_view->find_bus_value(value_to_pattern(), false);
}

QString KARV_TRIGGER_VALUE_DLG::get_value_text() const
{
    return m_value_edit->text();
}

QString KARV_TRIGGER_VALUE_DLG::get_mnemonic_text() const
{
    return m_mnemonic_edit->text();
}
