// Memory-module registration. A library declares one static MEM_INITIALIZER
// with its module name; this build keeps no memory statistics, so the object
// only remembers the name.
#ifndef DORRIT_H
#define DORRIT_H

class MEM_INITIALIZER {
public:
    explicit MEM_INITIALIZER(const char* module_name);
    ~MEM_INITIALIZER();
    MEM_INITIALIZER(const MEM_INITIALIZER&) = delete;
    MEM_INITIALIZER& operator=(const MEM_INITIALIZER&) = delete;

    const char* get_module_name() const { return m_module_name; }

private:
    const char* m_module_name;
};

#endif
