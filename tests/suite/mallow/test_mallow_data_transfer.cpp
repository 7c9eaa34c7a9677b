// The node finder's drag payload: what is written reads back, and damaged payloads are
// refused whole.
#include <QMimeData>
#include <gtest/gtest.h>

#include "malq_data_transfer_manager.h"

namespace {
// The two entries exercise both constructor forms, a vector with the bounds 15 and 0 and a single
// without any. The second name ends in a non-ASCII letter, so its UTF-8 form is longer than its
// character count.
MALQ_INSTANCE_NAME_LIST two_names()
{
    MALQ_INSTANCE_NAME_LIST list;
    list << MALQ_INSTANCE_NAME(QStringLiteral("top|cpu|pc"), MALQ_INSTANCE_NAME::VECTOR, 0x12, 15, 0)
         << MALQ_INSTANCE_NAME(QStringLiteral("top|uart|tx\u00e9"), MALQ_INSTANCE_NAME::SINGLE, 0);
    return list;
}
}  // namespace

TEST(MallowDataTransfer, MimeDataCarriesTheListBothWays)
{
    QMimeData mime;
    MALQ_DATA_TRANSFER_MANAGER* manager = MALQ_DATA_TRANSFER_MANAGER::get_instance();
    ASSERT_NE(manager, nullptr);
    // Without the format present the answer is an invalid QVariant, which differs from a valid one
    // that holds an empty list.
    EXPECT_FALSE(manager->get_instance_name_list_transfer_data(&mime).isValid());
    manager->set_instance_name_list_transfer_data(&mime, two_names());
    EXPECT_TRUE(mime.hasFormat("application/x-morvane_instance_name_list_data"));
    const QVariant value = manager->get_instance_name_list_transfer_data(&mime);
    ASSERT_TRUE(value.canConvert<MALQ_INSTANCE_NAME_LIST>());
    EXPECT_EQ(value.value<MALQ_INSTANCE_NAME_LIST>(), two_names());
}

TEST(MallowDataTransfer, DamagedPayloadsAreRefusedWhole)
{
    const QByteArray good = MALQ_DATA_TRANSFER_MANAGER::encode(two_names());
    QByteArray huge_count = good;
    // The count fills bytes 4 to 7. Setting both its first and last byte makes it absurd in either
    // byte order.
    huge_count[4] = char(0xff);
    huge_count[7] = char(0x7f);
    QByteArray long_name = good;
    // The first name's length starts at byte 8; 0xff there claims at least 255 bytes, more than
    // the payload has.
    long_name[8] = char(0xff);
    QByteArray nul_in_name = good;
    // 8 bytes of header and 4 of length precede the name, so this overwrites its fourth character,
    // the first '|' of "top|cpu|pc".
    nul_in_name[8 + 4 + 3] = '\0';
    QByteArray bad_kind = good;
    bad_kind[8 + 4 + 10] = 7;  // the first name is 10 bytes
    struct CASE {
        const char* what;
        QByteArray payload;
    };
    const CASE cases[] = {
        {"empty", QByteArray()},
        {"wrong magic", QByteArray("XNL1").append(good.mid(4))},
        {"cut short", good.left(good.size() - 1)},
        {"trailing byte", good + 'x'},
        {"count beyond the bytes", huge_count},
        {"name length beyond the bytes", long_name},
        {"unknown kind", bad_kind},
        {"NUL inside a name", nul_in_name},
    };
    for (const CASE& c : cases) {
        // The list starts out filled, so finding it empty proves that a refused decode clears it.
        MALQ_INSTANCE_NAME_LIST list = two_names();
        EXPECT_FALSE(MALQ_DATA_TRANSFER_MANAGER::decode(c.payload, &list)) << c.what;
        EXPECT_TRUE(list.isEmpty()) << c.what;
    }
    MALQ_INSTANCE_NAME_LIST list;
    // An empty list is a valid payload, so the return value and not emptiness tells success from
    // refusal.
    EXPECT_TRUE(MALQ_DATA_TRANSFER_MANAGER::decode(MALQ_DATA_TRANSFER_MANAGER::encode({}), &list));
}
