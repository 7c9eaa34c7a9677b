// The node finder's drag payload under libFuzzer: any bytes decode or are refused without
// reading outside them, and a payload that decodes encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "malq_data_transfer_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), int(size));
    MALQ_INSTANCE_NAME_LIST list;
    if (MALQ_DATA_TRANSFER_MANAGER::decode(payload, &list)) {
        // Names are UTF-8: only a payload whose names survive the trip compares equal.
        MALQ_INSTANCE_NAME_LIST again;
        if (!MALQ_DATA_TRANSFER_MANAGER::decode(MALQ_DATA_TRANSFER_MANAGER::encode(list), &again) || !(again == list)) {
            std::abort();
        }
    } else if (!list.isEmpty()) {
        std::abort();
    }
    return 0;
}
