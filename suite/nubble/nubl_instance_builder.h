#pragma once

// Questions about how the analyzer instances are built into the design.
class NUBL_INSTANCE_BUILDER
{
public:
    // The design holds partitions that are reconfigured while it runs: false unless the
    // simulated environment turns on its "partial_reconfig" fault.
    static bool design_contains_partial_reconfig();
};
