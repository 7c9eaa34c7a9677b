// Feeds arbitrary bytes to the design view reader: it must reject or accept them
// without crashing, hanging or allocating without bound.
#include "glnd_reader.h"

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
    std::string error;
    auto ns = GLND_READER::read_view_bytes(bytes, "fuzz", "demo_top", case_sensitive, post_fitting, &error);
    if (!ns && error.empty())
        __builtin_trap();  // a rejection always says why
    if (ns && !ns->get_instance_name("demo_top"))
        __builtin_trap();
    return 0;
}
