// Feeds arbitrary bytes, read as JSON once, to the design view reader and the keypoint reader: they must
// reject or accept them without crashing, hanging or allocating without bound.
#include "glnd_reader.h"
#include "trun_reader.h"
#include "yelmo_json.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // The first byte picks the view's letter case and kind; the example's top name lets
    // its views serve as seeds.
    const bool case_sensitive = size > 0 && (data[0] & 1);
    const bool post_fitting = size > 0 && (data[0] & 2);
    // The JSON text is read once and offered to both readers.
    std::string reason, error;
    const QJsonValue document = gen_read_json(bytes, &reason);
    auto ns = GLND_READER::read_view_json(document, reason, "fuzz", "demo_top", case_sensitive, post_fitting, &error);
    if (!ns && error.empty())
        __builtin_trap();  // a rejection always says why
    if (ns && !ns->get_instance_name("demo_top"))
        __builtin_trap();

    error.clear();
    auto set = TRUN_READER::read_json(document, reason, "fuzz", &error);
    if (!set && error.empty())
        __builtin_trap();
    if (set) {
        // Every index the editor walks answers within the file's shape.
        TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR it(set.get(), TRUN_REGISTER_TRANSFORMATION_KIND);
        for (it.first(); !it.done(); it.next()) {
            TRUN_REGISTER_TRANSFORMATION* t = it.item();
            const int size = t->get_state_transformed_size();
            for (int i = 1; i <= size; ++i)
                if (!t->get_transformed(i) || !*t->get_transformed(i)->get_name())
                    __builtin_trap();
            TRUN_STATE_TABLE* table = t->get_state_table();
            for (int s = 1; s <= table->get_number_of_states(); ++s)
                for (int bit = 1; bit <= size; ++bit)
                    if (table->get_transformed_entry(s, bit) < 0)
                        __builtin_trap();
        }
    }
    return 0;
}
