#ifndef VOIDRUNNER_TESTS_SCORE_BYTES_H
#define VOIDRUNNER_TESTS_SCORE_BYTES_H

// Score file bytes, built field by field, for the score file's tests and
// its fuzz target's seeds.

#include <cstdint>
#include <string>

struct ScoreBytes {
    std::string data;
    ScoreBytes &i32(int32_t v) {
        const uint32_t u = uint32_t(v);
        for (int shift = 24; shift >= 0; shift -= 8)
            data += char((u >> shift) & 0xff);
        return *this;
    }
    ScoreBytes &entry(const std::string &name, int level, int score) {
        i32(int32_t(name.size() + 1));
        data += name;
        data += '\0';
        return i32(level).i32(score);
    }
};

#endif
