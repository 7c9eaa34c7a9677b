// The JSON reading of our design and keypoint files. Qt 5.15's parser loses the earlier value
// of a repeated object key when that value is an array or an object, so a crafted file would
// leak; the text is therefore checked first and a repeated key refused.
#ifndef YELMO_JSON_H
#define YELMO_JSON_H

#include <QByteArray>
#include <QJsonValue>

#include <string>

// Reads a JSON text whose top is an object or an array (RFC 8259, UTF-8; nesting up to 1024
// levels; a number beyond the double range and a member name repeated in one object are
// refused). On failure returns an undefined value and sets `reason` ("<what> at offset <byte>").
QJsonValue gen_read_json(const QByteArray& text, std::string* reason);

#endif
