#pragma once
// The object tags the game's code tests or looks for, one constant each.

namespace game::tags {

inline constexpr char Truck[] = "Truck";
inline constexpr char Player[] = "Player";  // the character on foot
inline constexpr char Ground[] = "Ground";
inline constexpr char FollowBox[] = "FollowBox";  // the companion running ahead of the truck
inline constexpr char Car[] = "Car";
inline constexpr char Human[] = "Human";
inline constexpr char Cargo[] = "Cargo";
inline constexpr char CargoOnTruck[] = "CargoOnTruck";
inline constexpr char MoneyBale[] = "MoneyBale";
inline constexpr char SellWall[] = "SellWall";
inline constexpr char RadarStart[] = "RadarStart";
inline constexpr char brickWallCol[] = "brickWallCol";
inline constexpr char FinishAreaEnter[] = "FinishAreaEnter";
inline constexpr char breakeLamp[] = "breakeLamp";
inline constexpr char Untagged[] = "Untagged";  // what an unloaded piece becomes

}  // namespace game::tags
