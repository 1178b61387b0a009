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

    // Late as the critical mark counts it: the tick that reaches the limit already costs a point.
    bool late() const { return seconds >= timeLimit; }
};

// again: help was bought or the answer came at or after the limit; hard: in time but with wrong
// keys; good: clean and in time; easy: clean and within a third of the limit.
ReviewGrade GradeAnswer(const AnswerFacts& facts);

// "ancora", "difficile", "bene", "facile": the names the program shows and writes.
QString GradeName(ReviewGrade grade);
