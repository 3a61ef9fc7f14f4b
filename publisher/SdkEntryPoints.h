#pragma once
// The C entry points the game calls in the two outside SDKs, with the
// signatures the game declares. Each module first answers its version entry
// point; only a module that answers the version below is called further,
// since looking a function up by name cannot check its signature.
namespace game::sdk {

// The ad-mediation SDK: module "admediation".
namespace ads {
inline constexpr const char* kModule = "admediation";
inline constexpr int kVersion = 1;
using Version = int();
using SetSdkKey = void(const char* key);
// Ad unit ids to prepare; null with a count of 0 prepares none.
using Initialize = void(const char* const* adUnitIds, int count);
inline constexpr const char* kVersionSymbol = "admediation_version";
inline constexpr const char* kSetSdkKeySymbol = "admediation_set_sdk_key";
inline constexpr const char* kInitializeSymbol = "admediation_initialize";
}  // namespace ads

// The social-network SDK: module "socialsdk".
namespace social {
inline constexpr const char* kModule = "socialsdk";
inline constexpr int kVersion = 1;
using Version = int();
using IsInitialized = int();
// Called once the SDK is up.
using InitComplete = void();
// Called when the SDK covers the game (0) or gives it back (1).
using HideApp = void(int isGameShown);
using Initialize = void(InitComplete* onInitComplete, HideApp* onHideApp, const char* appId);
using ActivateApp = void();
inline constexpr const char* kVersionSymbol = "socialsdk_version";
inline constexpr const char* kIsInitializedSymbol = "socialsdk_is_initialized";
inline constexpr const char* kInitializeSymbol = "socialsdk_initialize";
inline constexpr const char* kActivateAppSymbol = "socialsdk_activate_app";
}  // namespace social

}  // namespace game::sdk
