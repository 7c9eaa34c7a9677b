// The data view's time dialog: the sample period (or frequency) and its unit, or, in its
// insert-time-bar form, the position of a new time bar as a time in the view's unit.
#pragma once

#include <QString>
#include <QStringList>

#include "core/karv_decimal.h"
#include "data/karv_time_dlg_controls.h"
#include "malq_dialog.h"

class QDoubleValidator;

class KARV_TIME_UNITS_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    // The most characters the time field holds.
    static constexpr int TIME_FIELD_LENGTH = 10;

    // The time-units form: 0 (no period) or a period between 1e-280 and 1e280 in every unit.
    explicit KARV_TIME_UNITS_DLG(QWidget* parent);
    // The insert-time-bar form: a time between lowest and highest sample times period.
    KARV_TIME_UNITS_DLG(QWidget* parent, int lowest_sample, int highest_sample, double period, bool master);

    // The owner presets unit and value, then calls this before running the dialog.
    void initialize_dialog();

    // The units the unit list offers, in its order.
    static const QStringList& units();

    // The period expressed in another unit, walked through "ps"; "MHz" is the reciprocal
    // of "us". A unit outside the list counts as "ps".
    static double convert_period(double period, const QString& from, const QString& to);
    static KARV_DECIMAL_RATIO convert_period(const KARV_DECIMAL_RATIO& period, const QString& from, const QString& to);

    void set_unit(const QString& unit) { m_unit = unit; }
    const QString& get_unit() const { return m_unit; }
    void set_value(double value);
    double get_value() const { return m_value.to_double(); }
    double get_period() const { return m_period.to_double(); }
    // Insert-time-bar form: the sample the entered time lands on, counted from the trigger.
    long long get_sample() const { return karv_sample_at_time(m_value, m_period); }
    double get_lowest() const { return m_lowest; }
    double get_highest() const { return m_highest; }
    bool is_insert_time_bar_form() const { return m_insert_time_bar; }

    // The widgets, for the view's commands and the scripted-dialog hooks.
    const KARV_TIME_DLG_CONTROLS& controls() const { return m_controls; }

public slots:
    void on_update_time_units_edit(const QString& text);
    void on_sel_change_time_units_combo(QString unit);
    void accept() override;

private:
    void create_controls();
    // The time form's range in its unit: 0 up to the largest period usable in every unit.
    void set_time_form_range();

    // Insert-time-bar form: the range's bounds in the unit, its samples times the period.
    void set_insert_form_range();
    // "Enter a value between lowest and highest"; the dialog stays open.
    static void prompt_range(double lowest, double highest);

    KARV_TIME_DLG_CONTROLS m_controls;
    QString m_unit;
    // The entered value exactly as typed; m_number false for a text that reads as a double
    // but no decimal (an infinity), which no range holds.
    KARV_DECIMAL m_value;
    bool m_number = true;
    double m_lowest;
    double m_highest;
    // Insert-time-bar form: the range in samples from the trigger.
    int m_lowest_sample = 0;
    int m_highest_sample = 0;
    KARV_DECIMAL_RATIO m_period;
    bool m_insert_time_bar;
};
