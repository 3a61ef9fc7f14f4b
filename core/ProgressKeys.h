#pragma once
// The progress keys the game itself keeps (level, money, totals, one-shot
// flags), one constant each; the code names them only through these.
// Purchase points keep their prices under names of their own, which must not
// be one of these.
#include <string_view>

namespace game::keys {

inline constexpr char Level[] = "Level";
inline constexpr char Money[] = "Money";
inline constexpr char FinishScore[] = "FinishScore";
inline constexpr char FinishScore3X[] = "FinishScore3X";
inline constexpr char TotalScore[] = "TotalScore";
inline constexpr char Profit[] = "Profit";
inline constexpr char LevelScore[] = "LevelScore";
inline constexpr char VaccineCount[] = "VaccineCount";
inline constexpr char HighScore[] = "HighScore";
inline constexpr char ActiveScene[] = "ActiveScene";
inline constexpr char breakeSound[] = "breakeSound";  // the brake sound's one-shot lock
inline constexpr char moneyFSound[] = "moneyFSound";  // the store exit's sound lock
// The crosswalks' slots: the first crosswalk of a level uses 1 to 4, the second 5 to 8.
inline constexpr char isAct01[] = "isAct01";
inline constexpr char isAct02[] = "isAct02";
inline constexpr char isAct03[] = "isAct03";
inline constexpr char isAct04[] = "isAct04";
inline constexpr char isAct05[] = "isAct05";
inline constexpr char isAct06[] = "isAct06";
inline constexpr char isAct07[] = "isAct07";
inline constexpr char isAct08[] = "isAct08";
inline constexpr char isRated[] = "isRated";
inline constexpr char TimesLaunched[] = "TimesLaunched";
inline constexpr char Fill[] = "Fill";
inline constexpr char Power[] = "Power";

// The three purchase points the first launch prices. They are the points' own
// names, so they stay out of kProgressKeys below.
inline constexpr char NewTruck01[] = "NewTruck01";
inline constexpr char NewTruck02[] = "NewTruck02";
inline constexpr char NewTruck03[] = "NewTruck03";

}  // namespace game::keys

namespace game {

inline constexpr std::string_view kProgressKeys[] = {
    keys::Level,      keys::Money,   keys::FinishScore, keys::FinishScore3X, keys::TotalScore,   keys::Profit,
    keys::LevelScore, keys::VaccineCount, keys::HighScore, keys::ActiveScene, keys::breakeSound, keys::moneyFSound,
    keys::isAct01,    keys::isAct02, keys::isAct03,     keys::isAct04,       keys::isAct05,      keys::isAct06,
    keys::isAct07,    keys::isAct08, keys::isRated,     keys::TimesLaunched, keys::Fill,         keys::Power};

inline bool isProgressKey(std::string_view name) {
    for (std::string_view key : kProgressKeys)
        if (key == name) return true;
    return false;
}

}  // namespace game
