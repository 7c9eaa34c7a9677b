// Traits of the device families: what each family supports.
#ifndef OSTLER_H
#define OSTLER_H

enum OSTL_FAMILY_TRAIT_ENUM {
    OSTL_FAMILY_TRAIT_LOGIC_ANALYZER = 22,  // the on-chip logic analyzer is supported
    OSTL_FAMILY_TRAIT_COUNT = 64,
};

// False for an unknown family or a trait outside 0 .. OSTL_FAMILY_TRAIT_COUNT - 1.
bool ostl_has_family_trait(int family, int trait);

#endif
