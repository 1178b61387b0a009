#pragma once

#include "core/fsrsscheduler.h"

// The memory of a student unlike the average one the default weights describe: slower to make a
// word stick at first, quicker to build on a word once known, forgetting more steeply at first
// and more slowly later, and helped less by a second look the same day.
inline const FsrsScheduler::Weights kFarWeights = {0.6,  1.8,  4.5, 14.0, 7.2,  0.45, 1.6,
                                                   0.04, 2.2,  0.3, 1.2,  1.1,  0.12, 0.45,
                                                   1.2,  0.35, 2.6, 0.3,  0.25, 0.12, 0.45};
