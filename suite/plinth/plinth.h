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

#endif
