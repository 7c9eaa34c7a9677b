// The one reading of each kind of value a user types or a script gives as text. Every field
// and every option that takes such a value reads it here, so that a text is taken whole or
// refused alike however it arrives: typed, pasted, dropped or set by a script.
#pragma once

#include <QString>

#include "core/karv_decimal.h"

// An option given as an empty text is one left out, as an option not given at all: the
// field it fills keeps what the dialog showed.
bool karv_is_left_out(const QString& text);

// A refused value as every refusal quotes it (fio_quoted_value, the one rule):
// so that one line of an error stays short whatever was given, whole when short, else its
// start and "…", within mark. karv_quoted_value adds the count of characters of a value cut
// so, for a refusal that does not say it already. karv_char_count: the characters (code points).
QString karv_quoted_start(const QString& text);
QString karv_quoted_value(const QString& text, const char* mark = "\"");
int karv_char_count(const QString& text);
// A file's name as every message names one (fio_quoted_file): whole while a file can have it.
QString karv_quoted_file(const QString& path, const char* mark = "\"");

// A time in the unit the dialog shows, held exactly as typed. False for no number, for more
// than 18 significant digits, and for a number other than 0 that no double holds; expected
// (when given) then says what a time must be.
bool karv_read_time(const QString& text, KARV_DECIMAL* out, QString* expected = nullptr);
// A sample period, or a sample frequency in "MHz": read as a time is.
bool karv_read_period(const QString& text, KARV_DECIMAL* out, QString* expected = nullptr);
// A sample number: a whole number of samples that an int holds ("7", "-3", "7.0", "1e2").
// False for "1.5": a sample number is never rounded or cut.
bool karv_read_sample_number(const QString& text, int* out, QString* expected = nullptr);
// An index in a list of count entries (a radix, a time unit), base 10.
bool karv_read_list_index(const QString& text, int count, int* out, QString* expected = nullptr);
// A row of a table, base 10; whether the table has that row is the table's to say.
bool karv_read_row(const QString& text, int* out, QString* expected = nullptr);
