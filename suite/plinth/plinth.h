// The device database: device families by code and name.
#ifndef PLINTH_H
#define PLINTH_H

// Family codes; 0 is no family.
enum PLIN_DEV_FAMILY_ENUM {
    PLIN_DEV_FAMILY_NONE = 0,
    PLIN_DEV_FAMILY_ARDENT = 6,
    PLIN_DEV_FAMILY_BRAMBLE = 11,
    PLIN_DEV_FAMILY_CINDER = 31,
    PLIN_DEV_FAMILY_DORNIC = 40,
    PLIN_DEV_FAMILY_EMBERLY = 45,
    PLIN_DEV_FAMILY_FALLOW = 52,
};
// The family code as the suite's other libraries pass it.
typedef PLIN_DEV_FAMILY_ENUM DEV_FAMILY_ENUM;

// The family of the name (letter case and spaces around it do not count); 0 when unknown.
int plin_get_dev_family_enum_by_string(const char* name);
// The family's name; null for an unknown code.
const char* plin_get_dev_family_name(int family);

// Device parts; 0 is no part. The generic part stands for "any device of the family".
enum PLIN_DEV_PART_ENUM {
    PLIN_DEV_PART_NONE = 0,
    PLIN_DEV_PART_GENERIC = 1,
    PLIN_DEV_PART_ARD2C35 = 2,    // no processor subsystem
    PLIN_DEV_PART_EMB5SX50 = 3,   // one processor subsystem (VSK)
};

// Resource kinds a part is asked about.
enum PLIN_DEV_RESOURCE_ENUM {
    PLIN_DEV_RESOURCE_VSK = 32,
};

// The part of the name (letter case does not count); 0 when unknown.
int plin_get_dev_part_enum_by_string(const char* name);

class DEV_PART_MANAGER {
public:
    // How many resources of the kind the part has; 0 for an unknown part or kind.
    static int get_device_resource_count_of(int part, int kind);
};

#endif
