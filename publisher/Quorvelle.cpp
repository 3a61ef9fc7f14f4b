/*
 * Starts two optional SDKs from modules opened at run time, behind one component kept across scene
 * loads. awake settles which instance stays; start then brings up the ad SDK and, if the flag is
 * set, the social one. Entry points are looked up by name, and a module's version is checked
 * before its other functions are called. The social SDK may report readiness later, through a
 * callback that leads to OnSocialInitialized.
 */
#include "Quorvelle.h"

#include <string>

#include "ApplicationPauseTracker.h"
#include "SdkEntryPoints.h"
#include "SdkKey.h"
#include "sdk/SharedModule.h"

namespace game {

namespace {

constexpr const char* kObjectName = "Quorvelle";

// The social SDK calls back without a context: the live instance takes it.
void socialReady() {
    if (Quorvelle* q = Quorvelle::_instance.get()) q->OnSocialInitialized();
}

// Writes the reason to why only when the symbol is missing, and then returns null.
template <class F>
F* entry(const engine::SharedModule& module, const char* symbol, std::string& why) {
    F* f = module.function<F>(symbol);
    if (!f) why = std::string("no entry point ") + symbol;
    return f;
}

}  // namespace

// Defined here because destroying the unique_ptr members needs the complete SharedModule, which
// the header only declares.
Quorvelle::Quorvelle() = default;
Quorvelle::~Quorvelle() = default;

void Quorvelle::InitializeOnLoad(engine::Scene& scene) {
    if (scene.findByPath(kObjectName)) return;
    scene.createObject(kObjectName).addComponent<Quorvelle>();
}

void Quorvelle::awake() {
    // A later instance leaves before it touches _instance or marks its object as kept, so the
    // first one stays in charge.
    if (_instance && _instance.get() != this) {
        spdlog::warn("Instance of Quorvelle already exists!");
        scene().destroy(*this);
        return;
    }
    _instance = this;
    gameObject().keepAcrossLoads();
}

void Quorvelle::start() {
    startAdSdk();
    if (_alsoInitializeSocialSdk) startSocialSdk();
}

void Quorvelle::startAdSdk() {
    namespace ads = sdk::ads;
    std::string why;
    _adModule = engine::SharedModule::openBesideApplication(ads::kModule, why);
    // Holds why by reference, so it logs whatever the latest step wrote there.
    auto fail = [&why] { spdlog::error("Ad SDK start failed: {}", why); };
    if (!_adModule) return fail();
    auto* version = entry<ads::Version>(*_adModule, ads::kVersionSymbol, why);
    if (!version) return fail();
    if (version() != ads::kVersion) {
        why = "the module speaks another version";
        return fail();
    }
    // Both functions are looked up before either is called, so a module that lacks one is not left
    // half set up.
    auto* setKey = entry<ads::SetSdkKey>(*_adModule, ads::kSetSdkKeySymbol, why);
    auto* initialize = entry<ads::Initialize>(*_adModule, ads::kInitializeSymbol, why);
    if (!setKey || !initialize) return fail();
    if (adSdkKey().empty()) {
        why = "this build has no SDK key";
        return fail();
    }
    // A string_view need not end in a null character; the copy gives the C function a terminated
    // string.
    const std::string key(adSdkKey());
    setKey(key.c_str());
    initialize(nullptr, 0);
    spdlog::info("Ad SDK: initialising");
}

void Quorvelle::startSocialSdk() {
    namespace social = sdk::social;
    std::string why;
    _socialModule = engine::SharedModule::openBesideApplication(social::kModule, why);
    if (!_socialModule) {
        spdlog::warn("Social SDK not found: {}", why);
        _alsoInitializeSocialSdk = false;
        return;
    }
    auto* version = entry<social::Version>(*_socialModule, social::kVersionSymbol, why);
    if (!version || version() != social::kVersion) {
        spdlog::error("Social SDK start failed: {}", version ? "the module speaks another version" : why);
        // Without the module, the other social methods return early at their guards.
        _socialModule.reset();
        return;
    }
    // Must come before the calls below, which do nothing while this is false.
    _socialMainType = true;
    if (isSocialInitialized())
        OnSocialInitialized();
    else
        InitSocialSdk();
    auto& tracker = gameObject().addComponent<ApplicationPauseTracker>();
    // Goes through a Ref and tests it on each call rather than assuming the component is still
    // there.
    tracker.onApplicationPause = [self = engine::Ref<Quorvelle>(this)](bool paused) {
        if (Quorvelle* q = self.get()) q->OnPause(paused);
    };
}

bool Quorvelle::isSocialInitialized() {
    // A yes is remembered; after a no, the module is asked again on the next call.
    if (_isSocialInitialized) return true;
    if (!_socialModule || !_socialMainType) return false;
    std::string why;
    auto* isInitialized = entry<sdk::social::IsInitialized>(*_socialModule, sdk::social::kIsInitializedSymbol, why);
    if (!isInitialized) {
        spdlog::error("Social SDK start failed: {}", why);
        return false;
    }
    _isSocialInitialized = isInitialized() != 0;
    return _isSocialInitialized;
}

void Quorvelle::InitSocialSdk() {
    if (!_socialModule || !_socialMainType) return;
    std::string why;
    auto* initialize = entry<sdk::social::Initialize>(*_socialModule, sdk::social::kInitializeSymbol, why);
    if (!initialize) {
        spdlog::error("Social SDK start failed: {}", why);
        return;
    }
    initialize(&socialReady, nullptr, nullptr);
}

void Quorvelle::OnSocialInitialized() {
    if (!_socialModule || !_socialMainType) return;
    std::string why;
    auto* activate = entry<sdk::social::ActivateApp>(*_socialModule, sdk::social::kActivateAppSymbol, why);
    if (!activate) {
        spdlog::error("Social SDK start failed: {}", why);
        return;
    }
    activate();
}

void Quorvelle::OnPause(bool pauseStatus) {
    // Only the return to the game counts. If the SDK is still not up, initialisation is requested
    // again, and its callback then sends the activation.
    if (pauseStatus) return;
    if (isSocialInitialized())
        OnSocialInitialized();
    else
        InitSocialSdk();
}

}  // namespace game
