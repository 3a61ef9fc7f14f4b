#pragma once
// The progress keys the game itself keeps (level, money, totals, one-shot
// flags). Purchase points keep their prices under names of their own, which
// must not be one of these.
#include <string_view>

namespace game {

inline constexpr std::string_view kProgressKeys[] = {
    "Level",       "Money",        "FinishScore", "FinishScore3X", "TotalScore",   "Profit", "LevelScore",
    "VaccineCount", "HighScore",   "ActiveScene", "breakeSound",   "moneyFSound",  "isAct01", "isAct02",
    "isAct03",     "isAct04",      "isAct05",     "isAct06",       "isAct07",      "isAct08", "isRated",
    "TimesLaunched", "Fill",       "Power"};

inline bool isProgressKey(std::string_view name) {
    for (std::string_view key : kProgressKeys)
        if (key == name) return true;
    return false;
}

}  // namespace game
