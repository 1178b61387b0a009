#pragma once

#include <array>

// What the options panel says about the next test: which lessons, and in which order.
struct LessonChoice {
    bool all = true;                  // the "Tutte" box
    std::array<bool, 21> lesson = {}; // boxes 1..20; index 0 unused
    int order = 0;                    // 1 random, 2 forward, 3 backward, 4 critical; 0 none set

    bool isSelected(int lessonNumber) const {
        return all || (lessonNumber >= 1 && lessonNumber <= 20 && lesson[lessonNumber]);
    }
};
