/*
 * Converts a list of instance names to a flat byte payload and back, and moves that payload in and
 * out of QMimeData. encode and decode mirror each other field by field, so a change to one needs
 * the same change in the other. An empty list is valid: it encodes to 8 bytes and decodes to an
 * empty list with a true result.
 */
#include "malq_data_transfer_manager.h"

#include <QMimeData>
#include <QtEndian>

namespace {
// Has no terminating NUL, so its length of 4 must be passed wherever it is used.
const char k_magic[4] = {'M', 'N', 'L', '1'};
// A name's fixed part after its bytes: kind, flags and four bounds.
constexpr int k_fixed_entry = 6 * 4;

void put_u32(QByteArray* out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out->append(bytes, 4);
}

// Reads forward through a payload; a read that fails leaves the position where it was. It keeps a
// reference, so the byte array must outlive the reader.
class READER {
public:
    explicit READER(const QByteArray& data) : m_data(data) {}
    bool u32(quint32* out)
    {
        if (m_data.size() - m_pos < 4) {
            return false;
        }
        *out = qFromLittleEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool bytes(quint32 length, QByteArray* out)
    {
        // Compared as unsigned, so a huge length is refused before the casts to int below.
        if (quint32(m_data.size() - m_pos) < length) {
            return false;
        }
        *out = m_data.mid(m_pos, int(length));
        m_pos += int(length);
        return true;
    }
    int left() const { return m_data.size() - m_pos; }

private:
    const QByteArray& m_data;
    int m_pos = 0;
};
}  // namespace

MALQ_DATA_TRANSFER_MANAGER* MALQ_DATA_TRANSFER_MANAGER::get_instance()
{
    static MALQ_DATA_TRANSFER_MANAGER manager;
    return &manager;
}

QVariant MALQ_DATA_TRANSFER_MANAGER::get_instance_name_list_transfer_data(const QMimeData* mime_data) const
{
    if (mime_data == nullptr || !mime_data->hasFormat(instance_name_list_format())) {
        return QVariant();
    }
    MALQ_INSTANCE_NAME_LIST list;
    if (!decode(mime_data->data(instance_name_list_format()), &list)) {
        return QVariant();
    }
    return QVariant::fromValue(list);
}

void MALQ_DATA_TRANSFER_MANAGER::set_instance_name_list_transfer_data(QMimeData* mime_data,
                                                                      const MALQ_INSTANCE_NAME_LIST& list) const
{
    mime_data->setData(instance_name_list_format(), encode(list));
}

QByteArray MALQ_DATA_TRANSFER_MANAGER::encode(const MALQ_INSTANCE_NAME_LIST& list)
{
    QByteArray out(k_magic, 4);
    put_u32(&out, quint32(list.size()));
    for (const MALQ_INSTANCE_NAME& name : list) {
        // The length word counts UTF-8 bytes, not characters. A list holding only "clk" takes 8 +
        // 4 + 3 + 24 = 39 bytes.
        const QByteArray utf8 = name.get_name().toUtf8();
        put_u32(&out, quint32(utf8.size()));
        out.append(utf8);
        put_u32(&out, quint32(name.get_kind()));
        put_u32(&out, name.get_flag_word());
        unsigned bounds[4];
        name.get_first_dimension(bounds[0], bounds[1]);
        name.get_second_dimension(bounds[2], bounds[3]);
        for (unsigned bound : bounds) {
            put_u32(&out, bound);
        }
    }
    return out;
}

bool MALQ_DATA_TRANSFER_MANAGER::decode(const QByteArray& payload, MALQ_INSTANCE_NAME_LIST* list)
{
    list->clear();
    if (payload.size() < 8 || !payload.startsWith(QByteArray(k_magic, 4))) {
        return false;
    }
    READER reader(payload);
    quint32 skip = 0;
    quint32 count = 0;
    // Steps over the magic, which was compared above.
    reader.u32(&skip);
    reader.u32(&count);
    // Every name needs at least its length word and fixed part: a count that cannot fit
    // is refused before anything is reserved.
    if (count > quint32(reader.left() / (4 + k_fixed_entry))) {
        return false;
    }
    // Filled separately, so a failure midway leaves the caller's list empty and not half filled.
    MALQ_INSTANCE_NAME_LIST decoded;
    decoded.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        QByteArray utf8;
        quint32 kind = 0;
        quint32 flags = 0;
        quint32 bounds[4] = {};
        if (!reader.u32(&length) || !reader.bytes(length, &utf8) || !reader.u32(&kind) || !reader.u32(&flags)) {
            return false;
        }
        for (quint32& bound : bounds) {
            if (!reader.u32(&bound)) {
                return false;
            }
        }
        // A NUL would cut the name short when it becomes text.
        if (kind > MALQ_INSTANCE_NAME::ARRAY_2D || utf8.isEmpty() || utf8.contains('\0')) {
            return false;
        }
        decoded.append(MALQ_INSTANCE_NAME(QString::fromUtf8(utf8), int(kind), flags, bounds[0], bounds[1], bounds[2],
                                          bounds[3]));
    }
    // Bytes left after the last name mean that the payload is not one whole encoding.
    if (reader.left() != 0) {
        return false;
    }
    *list = decoded;
    return true;
}
