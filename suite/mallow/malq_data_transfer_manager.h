// Drag data of the node finder: a list of design instance names under the format
// "application/x-morvane_instance_name_list_data", written and read back with bounds checks.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "malq_instance_name.h"

class QMimeData;

class MALQ_DATA_TRANSFER_MANAGER {
public:
    static const char* instance_name_list_format() { return "application/x-morvane_instance_name_list_data"; }

    // The process-wide manager.
    static MALQ_DATA_TRANSFER_MANAGER* get_instance();

    // The list carried by the mime data; an invalid QVariant when the format is missing or
    // its payload is damaged.
    QVariant get_instance_name_list_transfer_data(const QMimeData* mime_data) const;
    // Puts the list into the mime data under the list format.
    void set_instance_name_list_transfer_data(QMimeData* mime_data, const MALQ_INSTANCE_NAME_LIST& list) const;

    // The payload itself. Layout (little endian): "MNL1", u32 count, then per name: u32 byte
    // length, UTF-8 bytes, i32 kind (0..2), u32 flags, u32 bounds x4.
    static QByteArray encode(const MALQ_INSTANCE_NAME_LIST& list);
    // False (and the list emptied) for any payload that is not exactly one whole encoding.
    static bool decode(const QByteArray& payload, MALQ_INSTANCE_NAME_LIST* list);
};
