#pragma once

#include <QString>

// How well a word was known, judged from how its answer was typed rather than asked of the
// student. The numbers are the grades the scheduler expects.
enum class ReviewGrade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// What was measured while one word was answered.
struct AnswerFacts {
    bool helpUsed = false;
    int wrongKeys = 0; // characters typed that did not start an accepted answer
    int seconds = 0;   // answer ticks before completion
    int timeLimit = 10;
    int letters = 0; // of the expected answer; 0 when not known

    // Late as the critical mark counts it: the tick that reaches the limit already costs a point.
    bool late() const { return seconds >= timeLimit; }
};

// Read as memory, not typing. again: help was bought, or wrong keys for half the letters or more,
// or late with wrong keys; hard: clean but at or after the limit (a slow typist who knew it), or
// in time with several wrong keys; good: in time with at most one wrong key, put right by the key
// after it (a slip); easy: clean and within a third of the limit.
ReviewGrade GradeAnswer(const AnswerFacts& facts);

// "ancora", "difficile", "bene", "facile": the names the program shows and writes.
QString GradeName(ReviewGrade grade);
