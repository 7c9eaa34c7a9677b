// The one rule by which a refusal quotes a value it was given (an option's value, a handle)
// or the name of a file, so that a line of an error stays short whatever was given and a
// file is told by its name.
#ifndef FIO_QUOTE_H
#define FIO_QUOTE_H

#include <cstddef>
#include <string>

// The value within mark (a double quote unless told otherwise; "" for none) when it has at
// most 40 characters, else its first 40 and "…" within mark. fio_quoted_value then adds the
// length of a value cut so (" (1048576 characters)"), for a refusal that does not tell it
// already. Characters are Unicode code points of the UTF-8 text (a character Tcl holds as a
// pair of surrogates counts once) and a cut never splits one.
std::string fio_quoted_start(const std::string& utf8, const char* mark = "\"");
std::string fio_quoted_value(const std::string& utf8, const char* mark = "\"");
std::size_t fio_char_count(const std::string& utf8);

// A file's name within mark, whole while it is a name a file can have (at most PATH_MAX,
// 4,096 bytes). A longer one: its first 40 characters, "…" and its last component (or the
// component's last 40 characters when it is longer than NAME_MAX), then its length as
// fio_quoted_value gives it. A control character (a line feed too) and a byte that is no part
// of a UTF-8 character are written as C writes them ("\n", "\xff"), so the name stays on its
// line and tells its bytes. Every message that names a file names it so.
std::string fio_quoted_file(const std::string& utf8, const char* mark = "\"");

#endif
