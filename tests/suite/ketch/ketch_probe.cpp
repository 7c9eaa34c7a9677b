// A library for the loader's tests to find.
extern "C" int ketch_probe_answer()
{
    return 42;
}
