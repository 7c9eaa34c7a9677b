/*
 * Lets the user choose a file, a format and a clock period, then writes a captured log as waveform
 * text or as a picture. The constructor finds the signal set that the log belongs to and fills in
 * the defaults. On OK, accept() turns the typed period into an exact fraction of picoseconds,
 * resolves the file name against the session's folder, and sends the job either to the image
 * export or to the waveform record. The static helpers for names, folders and periods take their
 * input as arguments and touch no widgets. Combo indices connect the lists shown to the tables
 * used later, so their orders must agree.
 */
#include "data/karv_export_dlg.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "core/karv_decimal.h"
#include "core/karv_msg.h"
#include "core/karv_msg_reason.h"
#include "core/karv_tx_manager.h"
#include "fio_full_path_qt.h"
#include "core/karv_value_text.h"
#include "data/karv_image_export.h"
#include "data/karv_waveform_export_data.h"
#include "harw_manager.h"
#include "malq_file_dlg.h"
#include "malq_line_edit_browse_button.h"
#include "core/karv_frame_services.h"
#include "wend_data_log.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_tx_session.h"

KARV_EXPORT_DLG::KARV_EXPORT_DLG(WEND_DATA_LOG* log, KARV_FRAME_WND* frame, QWidget* parent, KARV_TX_MANAGER* manager)
    : MALQ_DIALOG(parent), m_manager(manager), m_log(log), m_frame(frame)
{
    setWindowTitle(tr("Export"));
    auto* grid = new QGridLayout(this);
    m_description = new QLabel(tr("Specify settings for exporting Lumascope waveform data"), this);
    m_line = new QFrame(this);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_file_label = new QLabel(tr("File name: "), this);
    m_file_field = new MALQ_LINE_EDIT_BROWSE_BUTTON(false, this);
    m_file_field->set_browse_filters({QStringLiteral("Export Types(*.csv;*.tbl;*.vcd;*.bmp;*.jpg)"),
                                      QStringLiteral("All Files(*.*)")});
    m_format_label = new QLabel(tr("Export format: "), this);
    m_format_combo = new QComboBox(this);
    // The order is fixed by formats[] in accept(), and export_format_combo_changed() relies on the
    // two pictures being at 3 and 4.
    m_format_combo->addItems({tr("Comma Separated Values - (*.csv)"), tr("Table File - (*.tbl)"),
                              tr("Value Change Dump - (*.vcd)"), tr("BMP Image File - (*.bmp)"),
                              tr("JPEG Image File - (*.jpg)")});
    m_clock_label = new QLabel(tr("Clock signal: "), this);
    m_clock_field = new QLineEdit(this);
    m_period_label = new QLabel(tr("Clock period: "), this);
    m_period_field = new QLineEdit(this);
    m_unit_combo = new QComboBox(this);
    // These indices are read by powers[] and k_unit_names[], by the frequency test for index 5,
    // and by units[] in accept(). A new or moved unit has to change in all of them.
    m_unit_combo->addItems({QStringLiteral("s"), QStringLiteral("ms"), QStringLiteral("us"), QStringLiteral("ns"),
                            QStringLiteral("ps"), QStringLiteral("MHz")});
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    grid->addWidget(m_description, 0, 0, 1, 3);
    grid->addWidget(m_line, 1, 0, 1, 3);
    grid->addWidget(m_file_label, 2, 0);
    grid->addWidget(m_file_field, 2, 1, 1, 2);
    grid->addWidget(m_format_label, 3, 0);
    grid->addWidget(m_format_combo, 3, 1, 1, 2);
    grid->addWidget(m_clock_label, 4, 0);
    grid->addWidget(m_clock_field, 4, 1, 1, 2);
    grid->addWidget(m_period_label, 5, 0);
    grid->addWidget(m_period_field, 5, 1);
    grid->addWidget(m_unit_combo, 5, 2);
    grid->addWidget(m_buttons, 6, 1, 1, 2);
    // Connections by SIGNAL and SLOT text are matched at run time: renaming a slot still compiles,
    // but the button then does nothing.
    connect(m_buttons, SIGNAL(accepted()), this, SLOT(accept()));
    connect(m_buttons, SIGNAL(rejected()), this, SLOT(reject()));
    connect(m_buttons, SIGNAL(helpRequested()), this, SLOT(help_button_clicked()));
    connect(m_format_combo, SIGNAL(currentIndexChanged(int)), this, SLOT(export_format_combo_changed(int)));

    const WEND_TX_SESSION* session = manager != nullptr ? manager->get_session() : nullptr;
    const WEND_DATA_SESSION* data = session != nullptr ? session->get_data_session() : nullptr;
    m_file_field->get_line_edit()->setText(
        initial_file_name(data != nullptr ? QString::fromLocal8Bit(data->get_name()) : QString()));
    // A run without automatic logging fills the instance's temporary log, which no trigger
    // lists: the session tells whose signals it holds.
    m_signal_set = data != nullptr ? data->find_log_signal_set(log) : log != nullptr ? log->get_signal_set() : nullptr;
    m_clock_field->setText(m_signal_set != nullptr ? QString::fromLocal8Bit(m_signal_set->get_clock_name())
                                                   : QString());
    m_clock_field->setReadOnly(true);
    QPalette palette = m_clock_field->palette();
    // Clearing the base brush in all three colour groups keeps the read-only field from being
    // painted like one that can be edited, whether or not the window is active.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Base, Qt::NoBrush);
    }
    m_clock_field->setPalette(palette);
    m_format_combo->setCurrentIndex(0);
    m_unit_combo->setCurrentIndex(0);
    m_period_field->setText(QStringLiteral("1"));
}

KARV_EXPORT_DLG::~KARV_EXPORT_DLG() = default;

// Reduces a full path to its bare name: "C:\work\demo.lmq" is first cut at the last dot and then
// after the last separator, giving "demo". A name lacking a dot or a separator is returned
// unchanged, as is an empty one. Backslash is assumed unless the name contains a slash.
QString KARV_EXPORT_DLG::initial_file_name(const QString& session_name)
{
    const QChar separator = session_name.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    if (!session_name.contains(QLatin1Char('.')) || !session_name.contains(separator)) {
        return session_name;
    }
    QString name = session_name.left(session_name.lastIndexOf(QLatin1Char('.')));
    return name.mid(name.lastIndexOf(separator) + 1);
}

QString KARV_EXPORT_DLG::file_name_with_extension(const QString& text, const QString& extension)
{
    // Only the last part: a folder named like the extension is not a place to cut.
    const int last_part = text.lastIndexOf(QLatin1Char('/')) + 1;
    // Cutting at the extension before adding it keeps it from being doubled: "run.csv" stays
    // "run.csv", "run" becomes "run.csv", and "out.csv/run" becomes "out.csv/run.csv". With no
    // slash, lastIndexOf() gives -1 and the search starts at 0.
    const int at = text.indexOf(extension, last_part);
    return (at >= 0 ? text.left(at) : text) + extension;
}

QString KARV_EXPORT_DLG::export_folder(const QString& session_name, bool saved, const QString& design_folder)
{
    // The session's own folder wins only when it has a file and a name; after that comes the
    // design folder, and finally the current directory.
    if (saved && !session_name.isEmpty()) {
        return QDir::cleanPath(QFileInfo(session_name).absolutePath());
    }
    // A new session has no file yet: it belongs to its design's folder, if any.
    return QDir::cleanPath(design_folder.isEmpty() ? QDir::currentPath() : design_folder);
}

// Gathers the inputs for export_folder(). A missing manager, session or open project is allowed
// and simply moves the choice on to the next fallback.
QString KARV_EXPORT_DLG::session_folder(const KARV_TX_MANAGER* manager)
{
    const WEND_TX_SESSION* session = manager != nullptr ? manager->get_session() : nullptr;
    const WEND_DATA_SESSION* data = session != nullptr ? session->get_data_session() : nullptr;
    const QString design = HARW_MANAGER::is_project_open()
                               ? QFile::decodeName(HARW_MANAGER::get_harw_manager()->get_project_path().c_str())
                               : QString();
    return export_folder(data != nullptr ? QString::fromLocal8Bit(data->get_name()) : QString(),
                         data != nullptr && data->has_file(), design);
}

QString KARV_EXPORT_DLG::export_path(const QString& file_name, const QString& folder)
{
    return fio_full_qpath(file_name, folder);
}

namespace {
using WIDE = __int128;

// Euclid's method: the pair is replaced by the divisor and the remainder until the remainder is 0.
// For 1000000 and 25 the first remainder is already 0, so the result is 25.
WIDE greatest_common_divisor(WIDE a, WIDE b)
{
    while (b != 0) {
        const WIDE rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// 10^power, or 0 past what 128 bits hold.
WIDE power_of_ten(long long power)
{
    WIDE value = 1;
    for (long long p = 0; p < power; ++p) {
        // The limit is 10^36 and is tested before multiplying, so the largest result is 10^37,
        // which fits below the signed 128-bit maximum of about 1.7 * 10^38.
        if (value > static_cast<WIDE>(1000000000000000000LL) * 1000000000000000000LL) {
            return 0;
        }
        value *= 10;
    }
    return value;
}

// A positive value in the unit of the combo's index as picoseconds, exactly, in lowest
// terms; false when either part passes 64 bits.
bool exact_picoseconds(const KARV_DECIMAL& value, int unit_index, HEST_DATA_LOG_EXPORTER::PERIOD* out)
{
    // Powers of ten from the unit to picoseconds: s, ms, us, ns, ps; a frequency in MHz is
    // 10^6 / value picoseconds.
    static const int powers[] = {12, 9, 6, 3, 0};
    const bool frequency = unit_index == 5;
    WIDE numerator = frequency ? 1000000 : value.digits;
    WIDE denominator = frequency ? value.digits : 1;
    // A frequency divides by the value, so its exponent changes sign. Typing 2.5 ns gives digits
    // 25 and exponent -1: power is -1 + 3 = 2, and 25 * 100 = 2500 ps. Typing 2.5 MHz gives power
    // 1, and 10000000 / 25 = 400000 ps.
    const long long power = frequency ? -static_cast<long long>(value.exponent)
                                      : value.exponent + (unit_index >= 0 && unit_index < 5 ? powers[unit_index] : 0);
    // Scaling uses whole numbers on one side of the fraction: a negative power multiplies the
    // denominator instead of dividing the numerator, so nothing is rounded.
    const WIDE scale = power_of_ten(power < 0 ? -power : power);
    if (value.digits <= 0 || scale == 0) {
        return false;
    }
    (power < 0 ? denominator : numerator) *= scale;
    const WIDE common = greatest_common_divisor(numerator, denominator);
    numerator /= common;
    denominator /= common;
    // Tested after reduction, so a value is refused only when its lowest terms do not fit in 64
    // bits.
    if (numerator > INT64_MAX || denominator > INT64_MAX) {
        return false;
    }
    *out = HEST_DATA_LOG_EXPORTER::PERIOD(static_cast<int64_t>(numerator), static_cast<int64_t>(denominator),
                                          frequency);
    return true;
}

const char* const k_unit_names[] = {"s", "ms", "us", "ns", "ps", "MHz"};
}  // namespace

// Checks run from range to precision to whole picoseconds, and the first failure writes the
// reason. The reason is left alone on success. The period may already be written when the last
// check fails, so callers must go by the return value.
bool KARV_EXPORT_DLG::clock_period(const QString& text, int unit_index, HEST_DATA_LOG_EXPORTER::PERIOD* period,
                                   std::string* reason)
{
    // The period typed, quoted as every refusal quotes a value.
    const std::string typed = karv_quoted_value(text).toLocal8Bit().toStdString();
    KARV_DECIMAL value;
    const KARV_DECIMAL_RATIO one{KARV_DECIMAL{1, 0}};
    // Dividing by one gives the whole numbers around the value, so fractions are judged exactly:
    // 0.5 has floor 0 and is refused, 9999.5 passes, and 10000.5 has ceiling 10001 and is refused.
    // Unreadable text becomes 0 and gets the same message.
    const KARV_QUOTIENT units = karv_read_period(text, &value) ? karv_divide(value, one) : KARV_QUOTIENT{0, true};
    if (units.floor < 1 || units.ceil() > 10000) {
        *reason = "the clock period must be a number from 1 to 10000, not " + typed;
        return false;
    }
    const bool known_unit = unit_index >= 0 && unit_index < 6;
    // An unknown index reads as ps, in line with the power of 0 used in exact_picoseconds() and
    // the fallback in accept().
    const std::string unit = known_unit ? k_unit_names[unit_index] : "ps";
    if (!exact_picoseconds(value, unit_index, period)) {
        *reason = "the clock period " + typed + " " + unit + " has more digits than the file can hold";
        return false;
    }
    // 1.5 ps reduces to 3/2 and is refused. A frequency may keep its fraction, since 3 MHz is
    // 1000000/3 ps and has no whole period.
    if (period->denominator != 1 && !period->typed_as_frequency) {
        *reason = "the clock period must be a whole number of picoseconds, not " + typed + " " + unit;
        return false;
    }
    return true;
}

void KARV_EXPORT_DLG::export_format_combo_changed(int index)
{
    const bool text = index != 3 && index != 4;
    m_period_field->setEnabled(text);
    m_unit_combo->setEnabled(text);
}

void KARV_EXPORT_DLG::accept()
{
    // The base call closes the dialog first, so the messages below appear after it is gone. The
    // fields and members are still read afterwards, so the object must live until this method
    // returns.
    MALQ_DIALOG::accept();
    KARV_WAVEFORM_EXPORT_DATA record;
    std::string reason;
    if (!clock_period(m_period_field->text(), m_unit_combo->currentIndex(), &m_period, &reason)) {
        // The dialog is gone: without a word the user would look for a file never written.
        karv_prompt_and_delete(new_OKARV_EXPORT_NOT_WRITTEN(reason));
        return;
    }
    // Types 3 and 4 mark the pictures and are tested as plain numbers below; they take the image
    // branch instead of create_vector_database().
    static const struct {
        const char* extension;
        int type;
    } formats[] = {{".csv", HEST_OUTPUT_CSV}, {".tbl", HEST_OUTPUT_TABLE}, {".vcd", HEST_OUTPUT_VCD},
                   {".bmp", 3},                {".jpg", 4}};
    const int index = m_format_combo->currentIndex();
    // An index outside the list, such as -1 for no selection, falls back to the table format.
    const auto& format = index >= 0 && index < 5 ? formats[index] : formats[1];
    // The program may have been started from any folder: a relative name goes beside the
    // session, where Save As offers it too.
    const QString folder = session_folder(m_manager);
    // The extension is settled first and the folder is applied second, so the success message can
    // show the full path that was written.
    const QString file_name = export_path(
        file_name_with_extension(m_file_field->get_line_edit()->text(), QString::fromLatin1(format.extension)), folder);
    record.set_filename(file_name.toLocal8Bit().constData());
    record.set_type(static_cast<HEST_DATA_LOG_EXPORTER_OUTPUT_FORMAT>(format.type));
    bool done = false;
    bool declined = false;
    std::string error;
    if (format.type == 3 || format.type == 4) {
        // The view is asked for only when the frame has a layout. Without one, done stays false
        // and error stays empty, which ends in the general failure message.
        KARV_VIEW* view = m_frame != nullptr && karv_frame_services(m_frame)->has_layout()
                              ? karv_frame_services(m_frame)->get_view()
                              : nullptr;
        done = view != nullptr && export_view_image(view, file_name, &error);
        // The user said no to the picture's size: nothing to report.
        declined = view != nullptr && !done && error.empty();
    } else {
        static const BIG_TIME::TIME_UNIT units[] = {BIG_TIME::S, BIG_TIME::MS, BIG_TIME::US,
                                                    BIG_TIME::NS, BIG_TIME::PS, BIG_TIME::MHZ};
        const int unit = m_unit_combo->currentIndex();
        record.set_clock_period(m_period);
        record.set_time_unit(unit >= 0 && unit < 6 ? units[unit] : BIG_TIME::PS);
        if (m_manager != nullptr) {
            m_manager->commit_session();
        }
        MALQ_WAIT_CURSOR wait;
        // A null signal set skips the export. The error is read from the record either way, so an
        // empty one leads to the general failure message below.
        done = m_signal_set != nullptr && record.create_vector_database(m_log, m_signal_set);
        error = record.get_error();
    }
    if (declined) {
        return;
    }
    if (done) {
        std::string note = format.type == 3 || format.type == 4 ? std::string() : KARV_WAVEFORM_EXPORT_DATA::segments_note(m_log);
        const std::string& timing = record.get_timing_note();
        // The line break is added only when both notes have text, so a single note has no blank
        // line before or after it.
        note += note.empty() || timing.empty() ? timing : "\n" + timing;
        karv_prompt_and_delete(new_OKARV_SUCCESSFUL_EXPORT(file_name.toLocal8Bit().toStdString(), note));
    } else if (!error.empty()) {
        // The file could not be written: that, not an empty log, is what the user hears.
        karv_prompt_and_delete(new_OKARV_EXPORT_NOT_WRITTEN(error));
    } else {
        karv_prompt_and_delete(new_OKARV_FAILED_EXPORT());
    }
}
